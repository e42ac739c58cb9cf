// SPDX-License-Identifier: GPL-2.0-or-later
// The window's costly paths, each in wall time with its repaints, beside its
// floor: a listing appended to a full text area, a paint drag, a level file
// loaded. Run under a real X server (QT_QPA_PLATFORM=xcb) for the figures that
// reach a screen; the drag with its repaints refuses to run anywhere else.
#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <QApplication>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QWindow>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "editor/error_box.h"
#include "editor/file_dialogs.h"
#include "editor/form1.h"
#include "editor/memo.h"
#include "editor/picture_view.h"
#include "listing/listings.h"
#include "platform/error.h"

namespace {

using namespace tuilage;
using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); }

// Answers with whatever name the benchmark holds at the time.
class FixedDialog : public FileDialog {
public:
    explicit FixedDialog(const std::string* name) : name_(name) {}
    bool run() override { return true; }
    std::string fileName() const override { return *name_; }

private:
    const std::string* name_;
};

class NoBox : public ErrorBox {
public:
    void show(const std::string& text) override { throw Error(text); }
};

void waitExposed(QWidget& widget) {
    widget.show();
    for (int i = 0; i < 1000 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    QCoreApplication::processEvents();
}

// Every pending event handled and every request sent to the X server answered,
// so that a repaint's pixels have left the program when the clock stops.
void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        xcb_connection_t* connection = x11->connection();
        std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
    }
}

const std::string noFile;

std::unique_ptr<TForm1> shownForm(const std::string* levelFile = &noFile) {
    auto form = std::make_unique<TForm1>();
    form->setDialogs(std::make_unique<FixedDialog>(&noFile), std::make_unique<FixedDialog>(levelFile),
                     std::make_unique<FixedDialog>(&noFile));
    form->setErrorBox(std::make_unique<NoBox>());
    waitExposed(*form);
    return form;
}

std::string tileListingText(TForm1& form) { return tileListing(form.image3()->picture().shown()); }

QString latin1(const std::string& text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString tenListings(const std::string& listing) {
    QString text;
    for (int i = 0; i < 10; ++i) text += latin1(listing);
    return text;
}

// "transphormer l'image" on a Memo1 that already holds ten listings, shown.
void BM_TileListingIntoFullMemo(benchmark::State& state) {
    auto form = shownForm();
    const QString full = tenListings(tileListingText(*form));
    for (auto _ : state) {
        state.PauseTiming();
        form->memo1()->setPlainText(full);
        settle();
        state.ResumeTiming();
        form->Button2Click();
        settle();
    }
    state.counters["lines"] = static_cast<double>(form->memo1()->lineCount());
}
BENCHMARK(BM_TileListingIntoFullMemo)->Unit(benchmark::kMillisecond)->UseRealTime();

// Its floor: one insertText of the same listing into a bare QPlainTextEdit
// that takes every setting from Memo1 itself: font, size, wrapping, scroll bars.
void BM_FloorInsertTextIntoBareEdit(benchmark::State& state) {
    auto form = shownForm();
    const Memo& memo = *form->memo1();
    const QString text = latin1(tileListingText(*form));
    const QString full = tenListings(tileListingText(*form));
    QPlainTextEdit edit;
    edit.setFont(memo.font());
    edit.setLineWrapMode(memo.lineWrapMode());
    edit.setHorizontalScrollBarPolicy(memo.horizontalScrollBarPolicy());
    edit.setVerticalScrollBarPolicy(memo.verticalScrollBarPolicy());
    edit.resize(memo.size());
    waitExposed(edit);
    if (edit.font() != memo.font() || edit.size() != memo.size()) {
        state.SkipWithError("the bare edit does not have Memo1's font and size");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        edit.setPlainText(full);
        settle();
        state.ResumeTiming();
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        settle();
    }
    state.counters["lines"] = static_cast<double>(edit.document()->blockCount());
}
BENCHMARK(BM_FloorInsertTextIntoBareEdit)->Unit(benchmark::kMillisecond)->UseRealTime();

// The pointer path of a long drag: 10,000 movements over the level view, x and y in view pixels.
QPoint dragPoint(int i) { return QPoint((i * 3) % 512, (i / 170 * 5) % 256); }
constexpr int dragMovements = 10000;
// Each painted movement waits for the X server: fewer of them make a round.
constexpr int paintedDragMovements = 2000;

// The handler alone, timed on the wall clock; the repaints it asks for are
// done between rounds, off the clock. Every movement must ask for no more
// than the cell it drew.
void BM_DragThroughImage2MouseMove(benchmark::State& state) {
    auto form = shownForm();
    form->level().PaintButton = paintLeft;
    form->level().FirstSelection = {3, 2, 35};
    PictureView* view = form->image2();
    view->takeRequestedUpdates();
    std::int64_t movements = 0, overRepainted = 0;
    double totalUs = 0;
    for (auto _ : state) {
        double roundUs = 0;
        for (int i = 0; i < dragMovements; ++i) {
            const QPoint p = dragPoint(i);
            const Clock::time_point start = Clock::now();
            form->Image2MouseMove(p.x(), p.y());
            roundUs += microseconds(Clock::now() - start);
            const QRect cell(p.x() / 8 * 8, p.y() / 8 * 8, 8, 8);
            if (!cell.contains(view->takeRequestedUpdates().boundingRect())) ++overRepainted;
        }
        state.SetIterationTime(roundUs / 1e6);
        totalUs += roundUs;
        movements += dragMovements;
        settle();
    }
    state.counters["per_movement_us"] = totalUs / static_cast<double>(movements);
    state.counters["over_repainted_movements"] = static_cast<double>(overRepainted);
    if (overRepainted != 0) state.SkipWithError("a movement asked to repaint more than the cell it drew");
}
BENCHMARK(BM_DragThroughImage2MouseMove)->Unit(benchmark::kMillisecond)->UseManualTime();

bool onRealX(benchmark::State& state) {
    if (QGuiApplication::platformName() == QLatin1String("xcb")) return true;
    state.SkipWithError("needs a real X server: run with QT_QPA_PLATFORM=xcb");
    return false;
}

// The same drag as mouse events through the window, each movement's repaint
// done and sent to the X server before the next: what the user's pointer costs.
void BM_DragAsWindowEventsWithPaint(benchmark::State& state) {
    if (!onRealX(state)) return;
    auto form = shownForm();
    form->level().FirstSelection = {3, 2, 35};
    QWindow* window = form->windowHandle();
    PictureView* view = form->image2();
    const QPoint origin = view->mapTo(form.get(), QPoint(0, 0));
    std::int64_t movements = 0;
    double paintedPixels = 0;
    view->takePaintedRegion();
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons, Qt::MouseButton button, QPoint p) {
        QMouseEvent event(type, QPointF(p), QPointF(window->mapToGlobal(p)), button, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &event);
    };
    double totalUs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, origin);
        for (int i = 0; i < paintedDragMovements; ++i) {
            send(QEvent::MouseMove, Qt::LeftButton, Qt::NoButton, origin + dragPoint(i));
            settle();
            // The view's painted region is a union: taken after each movement, it sums.
            for (const QRect& r : view->takePaintedRegion())
                paintedPixels += static_cast<double>(r.width()) * r.height();
        }
        send(QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, origin);
        settle();
        totalUs += microseconds(Clock::now() - start);
        movements += paintedDragMovements;
        state.PauseTiming();
        view->takeRequestedUpdates();
        state.ResumeTiming();
    }
    state.counters["per_movement_us"] = totalUs / static_cast<double>(movements);
    state.counters["painted_px_per_movement"] = paintedPixels / static_cast<double>(movements);
    if (paintedPixels == 0) state.SkipWithError("the drag painted nothing");
}
BENCHMARK(BM_DragAsWindowEventsWithPaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// A bare widget that paints a cached image where it is asked to, as little as
// a picture view can do.
class BareView : public QWidget {
public:
    BareView() : image_(512, 256, QImage::Format_RGB32) { image_.fill(Qt::white); }
    double paintedPixels = 0;

protected:
    void paintEvent(QPaintEvent* event) override {
        QPainter painter(this);
        for (const QRect& r : event->region()) {
            painter.drawImage(r.topLeft(), image_, r);
            paintedPixels += static_cast<double>(r.width()) * r.height();
        }
    }

private:
    QImage image_;
};

// The floor of the drag: the same cells repainted in a bare widget, each sent
// to the X server before the next. The widget sits where Image2 sits in a
// window of Form1's size, as the cost of a window's flush grows with it.
void BM_FloorBareWidgetRepaint(benchmark::State& state) {
    if (!onRealX(state)) return;
    QWidget window;
    QRect place;
    {
        auto form = shownForm();
        window.resize(form->size());
        place = QRect(form->image2()->mapTo(form.get(), QPoint(0, 0)), form->image2()->size());
    }
    auto* bare = new BareView;
    bare->setParent(&window);
    bare->setGeometry(place);
    BareView& view = *bare;
    waitExposed(window);
    view.paintedPixels = 0;
    std::int64_t movements = 0;
    double totalUs = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int i = 0; i < paintedDragMovements; ++i) {
            const QPoint p = dragPoint(i);
            view.update(QRect(p.x() / 8 * 8, p.y() / 8 * 8, 8, 8));
            settle();
        }
        totalUs += microseconds(Clock::now() - start);
        movements += paintedDragMovements;
    }
    state.counters["per_movement_us"] = totalUs / static_cast<double>(movements);
    state.counters["painted_px_per_movement"] = view.paintedPixels / static_cast<double>(movements);
}
BENCHMARK(BM_FloorBareWidgetRepaint)->Unit(benchmark::kMillisecond)->UseRealTime();

// Two full level files whose every cell differs, so that each load changes
// all 2048 cells; random values, three digits each.
struct LevelFiles {
    QTemporaryDir dir;
    std::string a = dir.filePath(QStringLiteral("a.txt")).toStdString();
    std::string b = dir.filePath(QStringLiteral("b.txt")).toStdString();
    QString textOfA, textOfB;

    LevelFiles() {
        std::mt19937 random(7);
        std::ofstream outA(a, std::ios::binary), outB(b, std::ios::binary);
        std::string lines, linesOfB;
        for (int row = 0; row < 32; ++row) {
            for (int column = 0; column < 64; ++column) {
                const unsigned v = random() % 256, w = (v + 1 + random() % 255) % 256;
                const auto field = [](unsigned n) {
                    const std::string s = std::to_string(n);
                    return std::string(3 - s.size(), '0') + s;
                };
                outA << field(v);
                outB << field(w);
                lines += field(v);
                linesOfB += field(w);
            }
            outA << "\r\n";
            outB << "\r\n";
            lines += '\n';
            linesOfB += '\n';
        }
        textOfA = QString::fromLatin1(lines.data(), static_cast<qsizetype>(lines.size()));
        textOfB = QString::fromLatin1(linesOfB.data(), static_cast<qsizetype>(linesOfB.size()));
    }
};

int changedCells(const CellMap& before, const CellMap& after) {
    int changed = 0;
    for (std::size_t i = 0; i < before.elements().size(); ++i)
        changed += before.elements()[i] != after.elements()[i];
    return changed;
}

// "Charger niveau" of a full level file, the text area filled and the level
// view repainted, until the pixels have reached the X server.
void BM_LoadFullLevelFile(benchmark::State& state) {
    LevelFiles files;
    std::string current = files.b;
    auto form = shownForm(&current);
    form->Button4Click();
    settle();
    std::int64_t loads = 0, changed = 0;
    double paintedPixels = 0;
    form->image2()->takePaintedRegion();
    for (auto _ : state) {
        state.PauseTiming();
        current = current == files.a ? files.b : files.a;
        const CellMap before = form->level().LevelMap;
        state.ResumeTiming();
        form->Button4Click();
        settle();
        state.PauseTiming();
        changed += changedCells(before, form->level().LevelMap);
        for (const QRect& r : form->image2()->takePaintedRegion())
            paintedPixels += static_cast<double>(r.width()) * r.height();
        ++loads;
        state.ResumeTiming();
    }
    state.counters["cells_changed_per_load"] = static_cast<double>(changed) / static_cast<double>(loads);
    state.counters["painted_px_per_load"] = paintedPixels / static_cast<double>(loads);
    if (changed != loads * levelCells) state.SkipWithError("a load did not change every cell");
}
BENCHMARK(BM_LoadFullLevelFile)->Unit(benchmark::kMicrosecond)->UseRealTime();

// Its floor: the same 32 lines put with setPlainText into Memo1, which holds
// the other file's lines as it does in the load, and the whole level view
// repainted, until the pixels have reached the X server.
void BM_FloorSetPlainTextAndLevelRepaint(benchmark::State& state) {
    LevelFiles files;
    auto form = shownForm();
    Memo& memo = *form->memo1();
    PictureView& view = *form->image2();
    double paintedPixels = 0;
    std::int64_t loads = 0;
    view.takePaintedRegion();
    const QString* text = &files.textOfB;
    memo.setPlainText(*text);
    settle();
    for (auto _ : state) {
        text = text == &files.textOfA ? &files.textOfB : &files.textOfA;
        memo.setPlainText(*text);
        view.update();
        settle();
        state.PauseTiming();
        for (const QRect& r : view.takePaintedRegion())
            paintedPixels += static_cast<double>(r.width()) * r.height();
        ++loads;
        state.ResumeTiming();
    }
    state.counters["painted_px_per_load"] = paintedPixels / static_cast<double>(loads);
}
BENCHMARK(BM_FloorSetPlainTextAndLevelRepaint)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
