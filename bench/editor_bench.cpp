// The window's costly paths against their floors: a listing appended to a
// full text area, a long paint drag, and a whole level file loaded.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QWindow>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include "editor/error_box.h"
#include "editor/file_dialogs.h"
#include "editor/form1.h"
#include "editor/memo.h"
#include "editor/picture_view.h"
#include "level/listings.h"
#include "platform/error.h"

namespace {

using namespace tuilage;

class FixedDialog : public FileDialog {
public:
    explicit FixedDialog(std::string name) : name_(std::move(name)) {}
    bool run() override { return true; }
    std::string fileName() const override { return name_; }

private:
    std::string name_;
};

class NoBox : public ErrorBox {
public:
    void show(const std::string& text) override { throw Error(text); }
};

void waitExposed(QWidget& widget) {
    widget.show();
    for (int i = 0; i < 1000 && !(widget.windowHandle() && widget.windowHandle()->isExposed()); ++i) {
        QCoreApplication::processEvents();
    }
    QCoreApplication::processEvents();
}

std::unique_ptr<TForm1> shownForm(const std::string& levelFile = {}) {
    auto form = std::make_unique<TForm1>();
    form->setDialogs(std::make_unique<FixedDialog>(""), std::make_unique<FixedDialog>(levelFile),
                     std::make_unique<FixedDialog>(""));
    form->setErrorBox(std::make_unique<NoBox>());
    waitExposed(*form);
    return form;
}

std::string tileListingText(TForm1& form) { return tileListing(form.image3()->picture().shown()); }

QString tenListings(const std::string& listing) {
    QString text;
    for (int i = 0; i < 10; ++i)
        text += QString::fromLatin1(listing.data(), static_cast<qsizetype>(listing.size()));
    return text;
}

// "transphormer l'image" on a Memo1 that already holds ten listings.
void BM_TileListingIntoFullMemo(benchmark::State& state) {
    auto form = shownForm();
    const QString full = tenListings(tileListingText(*form));
    for (auto _ : state) {
        state.PauseTiming();
        form->memo1()->setPlainText(full);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        form->Button2Click();
        QCoreApplication::processEvents();
    }
    state.counters["lines"] = static_cast<double>(form->memo1()->lineCount());
}
BENCHMARK(BM_TileListingIntoFullMemo)->Unit(benchmark::kMillisecond);

// The floor: one insertText of the same text into a bare QPlainTextEdit.
void BM_FloorInsertTextIntoBareEdit(benchmark::State& state) {
    auto form = shownForm();
    const std::string listing = tileListingText(*form);
    const QString text = QString::fromLatin1(listing.data(), static_cast<qsizetype>(listing.size()));
    const QString full = tenListings(listing);
    QPlainTextEdit edit;
    edit.setLineWrapMode(QPlainTextEdit::NoWrap);
    edit.resize(710, 425);
    waitExposed(edit);
    for (auto _ : state) {
        state.PauseTiming();
        edit.setPlainText(full);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        QTextCursor cursor(edit.document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_FloorInsertTextIntoBareEdit)->Unit(benchmark::kMillisecond);

// For contrast: the listing appended line by line, 2304 edits.
void BM_LineByLineAppendIntoBareEdit(benchmark::State& state) {
    auto form = shownForm();
    const std::string listing = tileListingText(*form);
    const QStringList lines = QString::fromLatin1(listing.data(), static_cast<qsizetype>(listing.size()))
                                  .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    const QString full = tenListings(listing);
    QPlainTextEdit edit;
    edit.resize(710, 425);
    waitExposed(edit);
    for (auto _ : state) {
        state.PauseTiming();
        edit.setPlainText(full);
        QCoreApplication::processEvents();
        state.ResumeTiming();
        for (const QString& line : lines) edit.appendPlainText(line);
        QCoreApplication::processEvents();
    }
}
BENCHMARK(BM_LineByLineAppendIntoBareEdit)->Unit(benchmark::kMillisecond);

// A left drag of 10,000 movements over the level view, in the handler; the
// view must be asked to repaint no more than the cell each movement drew.
void BM_DragThroughImage2MouseMove(benchmark::State& state) {
    auto form = shownForm();
    form->level().PaintButton = paintLeft;
    form->level().FirstSelection = {3, 2, 35};
    PictureView* view = form->image2();
    view->takeRequestedUpdates();
    std::int64_t movements = 0, overRepainted = 0;
    for (auto _ : state) {
        for (int i = 0; i < 10000; ++i) {
            const int x = (i * 3) % 512, y = (i / 170 * 5) % 256;
            form->Image2MouseMove(x, y);
            const QRect cell(x / 8 * 8, y / 8 * 8, 8, 8);
            const QRegion asked = view->takeRequestedUpdates();
            if (!cell.contains(asked.boundingRect())) ++overRepainted;
        }
        movements += 10000;
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["per_movement_us"] = benchmark::Counter(
        static_cast<double>(movements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["over_repainted_movements"] = static_cast<double>(overRepainted);
    if (overRepainted != 0) state.SkipWithError("a movement asked to repaint more than the cell it drew");
}
BENCHMARK(BM_DragThroughImage2MouseMove)->Unit(benchmark::kMillisecond);

// The same drag as events through the window, with the repaints done: what
// the user's pointer costs end to end. The painted area is counted.
void BM_DragAsWindowEventsWithPaint(benchmark::State& state) {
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
    for (auto _ : state) {
        send(QEvent::MouseButtonPress, Qt::LeftButton, Qt::LeftButton, origin);
        for (int i = 0; i < 10000; ++i) {
            send(QEvent::MouseMove, Qt::LeftButton, Qt::NoButton,
                 origin + QPoint((i * 3) % 512, (i / 170 * 5) % 256));
            QCoreApplication::processEvents();
            for (const QRect& r : view->takePaintedRegion())
                paintedPixels += static_cast<double>(r.width()) * r.height();
        }
        send(QEvent::MouseButtonRelease, Qt::NoButton, Qt::LeftButton, origin);
        movements += 10000;
        view->takeRequestedUpdates();
    }
    state.counters["per_movement_us"] = benchmark::Counter(
        static_cast<double>(movements), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["painted_px_per_movement"] = paintedPixels / static_cast<double>(movements);
}
BENCHMARK(BM_DragAsWindowEventsWithPaint)->Unit(benchmark::kMillisecond);

// "Charger niveau" of a full level file: the text area filled, 2048 cells
// read, drawn and stored.
void BM_LoadFullLevelFile(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string file = dir.filePath(QStringLiteral("level.txt")).toStdString();
    {
        std::mt19937 random(7);
        std::ofstream out(file, std::ios::binary);
        for (int row = 0; row < 32; ++row) {
            for (int column = 0; column < 64; ++column) {
                const std::string v = std::to_string(random() % 256);
                out << std::string(3 - v.size(), '0') << v;
            }
            out << "\r\n";
        }
    }
    auto form = shownForm(file);
    for (auto _ : state) {
        form->Button4Click();
        state.PauseTiming();
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["cells"] = static_cast<double>(form->level().LevelMap.elements().size());
}
BENCHMARK(BM_LoadFullLevelFile)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
