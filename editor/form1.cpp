// SPDX-License-Identifier: GPL-2.0-or-later
// The main window's construction from the stored layout, the wiring of its
// events through the one error handler, and the commands themselves.
#include "editor/form1.h"

#include <QAction>
#include <QCheckBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUndoStack>
#include <QUrl>
#include <algorithm>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include "editor/editor_texts.h"
#include "editor/error_box.h"
#include "editor/file_dialogs.h"
#include "editor/level_undo.h"
#include "editor/memo.h"
#include "editor/picture_view.h"
#include "files/file_name.h"
#include "files/save_signals.h"
#include "level/level_file.h"
#include "level/level_picture.h"
#include "listing/listings.h"
#include "picture/decoders.h"
#include "picture/picture.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "resources/embedded.h"
#include "ui_tuilage.h"

namespace tuilage {

namespace {

// The window's outer place and size; uic applies only the size of a form.
constexpr int formLeft = 189;
constexpr int formTop = 209;
constexpr int formOuterWidth = 1164;
constexpr int formOuterHeight = 852;
// Designer fonts are in points; the window's fonts are given in pixels.
constexpr int formFontPixels = 11;
constexpr int memoFontPixels = 8;
// Image1 shows a 128 x 128 sheet over 256 x 256: 16 view pixels per tile.
constexpr int pickPixelsPerTile = 16;

Rect unite(const Rect& a, const Rect& b) {
    if (a.width() <= 0 || a.height() <= 0) return b;
    if (b.width() <= 0 || b.height() <= 0) return a;
    return Rect{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
                std::max(a.bottom, b.bottom)};
}

Rect tileRect(const TileSelection& selection) {
    return Rect{selection.column * tileSize, selection.row * tileSize, selection.column * tileSize + tileSize,
                selection.row * tileSize + tileSize};
}

// Repaints what a command drew once it ends, also when it ends with an error.
class PendingRepaint {
public:
    explicit PendingRepaint(PictureView& view) : view_(view) {}
    ~PendingRepaint() { view_.changed(area_); }
    void add(const Rect& drawn) { area_ = unite(area_, drawn); }

private:
    PictureView& view_;
    Rect area_;
};

// The local files among urls, as the 8-bit names the loaders take.
std::vector<std::string> localFiles(const QList<QUrl>& urls) {
    std::vector<std::string> paths;
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) paths.push_back(QFile::encodeName(url.toLocalFile()).toStdString());
    }
    return paths;
}

bool offersFiles(const QMimeData* data) { return data && !localFiles(data->urls()).empty(); }

}  // namespace

TForm1::TForm1(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TForm1>()) {
    // The stored font is a Windows one; these keep its narrow widths elsewhere.
    if (QFont::substitutes(QStringLiteral("MS Sans Serif")).isEmpty()) {
        QFont::insertSubstitutions(
            QStringLiteral("MS Sans Serif"),
            {QStringLiteral("Microsoft Sans Serif"), QStringLiteral("Liberation Sans"),
             QStringLiteral("Arimo"), QStringLiteral("Nimbus Sans"), QStringLiteral("Helvetica")});
    }
    ui->setupUi(this);
    setObjectName(QStringLiteral("Form1"));
    move(formLeft, formTop);

    QFont formFont = font();
    formFont.setPixelSize(formFontPixels);
    setFont(formFont);
    QFont memoFont = ui->Memo1->font();
    memoFont.setPixelSize(memoFontPixels);
    ui->Memo1->setFont(memoFont);
    ui->Label1->adjustSize();

    const Picture sheet = decodePicture("bmp", defaultSheetBmp());
    ui->Image1->setPicture(sheet);
    ui->Image3->setPicture(sheet);
    ui->Image2->setPicture(Picture(blankLevel()));

    OpenPictureDialog1 = std::make_unique<QtFileDialog>(QtFileDialog::Kind::openPicture, this);
    OpenDialog1 = std::make_unique<QtFileDialog>(QtFileDialog::Kind::open, this);
    SaveDialog1 = std::make_unique<QtFileDialog>(QtFileDialog::Kind::save, this);
    errorBox_ = std::make_unique<QtErrorBox>(this);

    connect(ui->Button1, &QPushButton::clicked, this, [this] { guarded([this] { Button1Click(); }); });
    connect(ui->Button2, &QPushButton::clicked, this, [this] { guarded([this] { Button2Click(); }); });
    connect(ui->Button3, &QPushButton::clicked, this, [this] { guarded([this] { Button3Click(); }); });
    connect(ui->Button4, &QPushButton::clicked, this, [this] { guarded([this] { Button4Click(); }); });
    connect(ui->Button5, &QPushButton::clicked, this, [this] { guarded([this] { Button5Click(); }); });
    connect(ui->Image1, &PictureView::pressed, this, [this](Qt::MouseButton button, int x, int y) {
        guarded([&] { Image1MouseDown(button, x, y); });
    });
    connect(ui->Image2, &PictureView::pressed, this, [this](Qt::MouseButton button, int x, int y) {
        guarded([&] { Image2MouseDown(button, x, y); });
    });
    connect(ui->Image2, &PictureView::moved, this,
            [this](int x, int y) { guarded([&] { Image2MouseMove(x, y); }); });
    connect(ui->Image2, &PictureView::released, this,
            [this](Qt::MouseButton button, int x, int y) { guarded([&] { Image2MouseUp(button, x, y); }); });
    connect(ui->Image2, &PictureView::pointerLost, this,
            [this] { guarded([this] { Image2PointerLost(); }); });

    undoStack_ = new QUndoStack(this);
    undoStack_->setUndoLimit(undoLimit);
    undoAction_ = new QAction(this);
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_ = new QAction(this);
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(undoAction_, &QAction::triggered, this, [this] { guarded([this] { undoLevel(); }); });
    connect(redoAction_, &QAction::triggered, this, [this] { guarded([this] { redoLevel(); }); });
    // A click on a picture takes the focus from the text area, so that Ctrl+Z
    // then undoes the level rather than the typing.
    ui->Image1->setFocusPolicy(Qt::ClickFocus);
    ui->Image2->setFocusPolicy(Qt::ClickFocus);

    setAcceptDrops(true);
    connect(ui->Memo1, &Memo::urlsDropped, this, &TForm1::takeDroppedUrls);
    ui->Image1->setToolTipText([](int x, int y) {
        const int column = x / pickPixelsPerTile, row = y / pickPixelsPerTile;
        return PictureView::Tip{
            QString::fromUtf8(text::sheetTip).arg(tileNumber(column, row)).arg(column).arg(row),
            QRect(column * pickPixelsPerTile, row * pickPixelsPerTile, pickPixelsPerTile, pickPixelsPerTile)};
    });
    ui->Image2->setToolTipText([this](int x, int y) {
        const int column = x / tileSize, row = y / tileSize;
        return PictureView::Tip{
            QString::fromUtf8(text::levelTip).arg(column).arg(row).arg(state_.getCell(column, row)),
            QRect(column * tileSize, row * tileSize, tileSize, tileSize)};
    });

    guarded([this] { FormCreate(); });
}

TForm1::~TForm1() = default;

void TForm1::setDialogs(std::unique_ptr<FileDialog> openPicture, std::unique_ptr<FileDialog> open,
                        std::unique_ptr<FileDialog> save) {
    OpenPictureDialog1 = std::move(openPicture);
    OpenDialog1 = std::move(open);
    SaveDialog1 = std::move(save);
}

void TForm1::setErrorBox(std::unique_ptr<ErrorBox> box) { errorBox_ = std::move(box); }

PictureView* TForm1::image1() const { return ui->Image1; }
PictureView* TForm1::image2() const { return ui->Image2; }
PictureView* TForm1::image3() const { return ui->Image3; }
Memo* TForm1::memo1() const { return ui->Memo1; }

// The one place where a failed command's error is shown; the program goes on.
template <typename Handler>
void TForm1::guarded(Handler&& handler) {
    try {
        handler();
    } catch (const Error& error) {
        errorBox_->show(withFullStop(error.message()));
    } catch (const std::bad_alloc&) {
        // A picture too big for the memory left ends the command, not the program.
        errorBox_->show(withFullStop(text::outOfMemory));
    }
}

void TForm1::setLabel1(const QString& text, int knownWidth) {
    label1Cell_.reset();
    if (ui->Label1->text() == text) return;
    ui->Label1->setText(text);
    // Fitting the label is most of a drag movement's cost; a text of the same
    // width, as most new coordinates are, keeps the size it has.
    const int width = knownWidth >= 0 ? knownWidth : ui->Label1->fontMetrics().horizontalAdvance(text);
    if (width == label1TextWidth_) return;
    label1TextWidth_ = width;
    ui->Label1->adjustSize();
}

void TForm1::Button1Click() {
    if (!OpenPictureDialog1->run()) return;
    loadSheet(OpenPictureDialog1->fileName());
}

void TForm1::loadSheet(const std::string& path) {
    // Moved into Image1, then copied into Image3: no temporary sheet beside the
    // two. A FIFO or a device is refused at once: the window never waits on one.
    ui->Image1->setPicture(loadPicture(path, FileKinds::regularOnly));
    ui->Image3->setPictureOf(*ui->Image1);
}

void TForm1::Button2Click() { ui->Memo1->appendText(tileListing(ui->Image3->convertToBitmap())); }

void TForm1::Image1MouseDown(Qt::MouseButton button, int x, int y) {
    const int column = x / pickPixelsPerTile;
    const int row = y / pickPixelsPerTile;
    if (button == Qt::LeftButton) {
        LevelState::Select(state_.FirstSelection, column, row);
    } else {
        LevelState::Select(state_.SecondSelection, column, row);
    }
    ui->Image1->setPictureOf(*ui->Image3);
    Bitmap& shown = ui->Image1->convertToBitmap();
    drawFirstMark(shown, state_.FirstSelection);
    drawSecondMark(shown, state_.SecondSelection);
    // The fresh copy is already shown; only the marks' tiles are new.
    ui->Image1->changed(tileRect(state_.FirstSelection));
    ui->Image1->changed(tileRect(state_.SecondSelection));
}

void TForm1::Image2MouseDown(Qt::MouseButton button, int x, int y) {
    if (state_.LevelListed) return;
    state_.PaintButton = button == Qt::LeftButton    ? paintLeft
                         : button == Qt::RightButton ? paintRight
                                                     : paintNone;
    Image2MouseMove(x, y);
}

void TForm1::Button3Click() {
    // The level is final from here on: no step is kept or taken back.
    endStep();
    undoStack_->clear();
    state_.LevelListed = true;
    ui->Memo1->appendText(levelListing(state_.LevelMap));
}

void TForm1::FormCreate() { state_.Reset(); }

void TForm1::Image2MouseMove(int x, int y) {
    const int column = x / tileSize;
    const int row = y / tileSize;
    // Most movements stay in the cell already shown: no text to build or compare.
    if (label1Cell_ != QPoint(column, row)) {
        const QString text = QString::number(column) + QLatin1Char(',') + QString::number(row);
        // A cell's text is measured once: shaping it is most of a new cell's cost.
        const bool onGrid = column >= 0 && column < levelColumns && row >= 0 && row < levelRows;
        int* width =
            onGrid ? &cellTextWidths_[static_cast<std::size_t>(CellMap::index(column, row))] : nullptr;
        if (width && *width < 0) *width = ui->Label1->fontMetrics().horizontalAdvance(text);
        setLabel1(text, width ? *width : -1);
        label1Cell_ = QPoint(column, row);
    }
    const bool area = ui->CheckBox1->isChecked();
    const std::uint8_t paint = state_.PaintButton;
    const bool paintsCell = !area && (paint == paintLeft || paint == paintRight);
    const bool stamps = area && paint == paintLeft;
    // The step starts with what the first drawing of the stroke changes.
    if ((paintsCell || stamps) && !recorder_.recording()) beginStep();
    if (paintsCell) {
        const TileSelection& selection = paint == paintLeft ? state_.FirstSelection : state_.SecondSelection;
        recorder_.aboutToChange(column, row, state_.LevelMap, ui->Image2->picture().shown());
        ui->Image2->changed(copyToLevel(ui->Image3->convertToBitmap(), tileRect(selection),
                                        ui->Image2->convertToBitmap(), column * tileSize, row * tileSize));
        state_.paintCell(column, row, selection);
    } else if (stamps) {
        const TileSelection& first = state_.FirstSelection;
        const TileSelection& second = state_.SecondSelection;
        if (second.column >= first.column && second.row >= first.row) {
            recorder_.aboutToChange(column, row, std::int64_t{second.column} - first.column + 1,
                                    std::int64_t{second.row} - first.row + 1, state_.LevelMap,
                                    ui->Image2->picture().shown());
        }
        ui->Image2->changed(drawArea(ui->Image3->convertToBitmap(), ui->Image2->convertToBitmap(), column,
                                     row, state_.FirstSelection, state_.SecondSelection));
        state_.stampArea(column, row);
    }
}

void TForm1::Image2MouseUp(Qt::MouseButton, int, int) {
    state_.PaintButton = paintNone;
    endStep();
}

void TForm1::Image2PointerLost() {
    state_.PaintButton = paintNone;
    endStep();
}

void TForm1::Button4Click() {
    if (!OpenDialog1->run()) return;
    loadLevel(OpenDialog1->fileName());
}

void TForm1::loadLevel(const std::string& path) {
    Memo& memo = *ui->Memo1;
    // The lines replace the text at once; only a file that cannot be read
    // leaves the text area empty, without a layout of the emptied text first.
    try {
        memo.loadFromFile(path);
    } catch (...) {
        memo.clearLines();
        throw;
    }
    setLabel1(QString::fromLatin1(memo.line(1)));

    // The load is one step, also when a bad field stops it.
    endStep();
    beginStep();
    struct EndStep {
        TForm1& form;
        ~EndStep() { form.endStep(); }
    } endStepAtEnd{*this};
    // The clean sheet is taken as a bitmap (an icon or metafile emptied) only
    // when the first cell is drawn.
    std::optional<CellDrawer> drawer;
    Bitmap& level = ui->Image2->convertToBitmap();
    PendingRepaint repaint(*ui->Image2);
    std::string line;
    int lineIndex = -1;
    loadLevelCells(
        [&](int i) -> std::string_view {
            if (i != lineIndex) {
                line = memo.line(static_cast<std::size_t>(i));
                lineIndex = i;
            }
            return line;
        },
        [&](int column, int row, std::int32_t value) {
            if (!drawer) drawer.emplace(ui->Image3->convertToBitmap());
            recorder_.aboutToChange(column, row, state_.LevelMap, level);
            repaint.add(drawer->draw(level, column, row, value));
            state_.setCell(column, row, value);
        });
}

void TForm1::Button5Click() {
    if (!SaveDialog1->run()) return;
    Memo& memo = *ui->Memo1;
    memo.clearLines();
    memo.appendLines(levelFileLines(state_.LevelMap));
    // The user's own work: on the disk before the save is over; a signal meanwhile waits for its end.
    memo.saveToFile(SaveDialog1->fileName(), Durability::synced, &signalSafeSaves);
}

void TForm1::beginStep() {
    if (state_.LevelListed) return;
    recorder_.begin(ui->Image2->picture().shown());
}

// Runs where an error may be on its way (a stopped load): it raises nothing,
// and a step without the memory to keep it is dropped, the level kept.
void TForm1::endStep() {
    if (!recorder_.recording()) return;
    try {
        LevelEdit edit = recorder_.finish(state_.LevelMap, ui->Image2->picture().shown());
        if (edit.empty() || state_.LevelListed) return;
        undoStack_->push(new LevelEditCommand(std::move(edit),
                                              [this](const LevelEdit& e, bool redo) { applyEdit(e, redo); }));
    } catch (const std::bad_alloc&) {
    }
}

void TForm1::applyEdit(const LevelEdit& edit, bool redo) {
    Bitmap& level = ui->Image2->convertToBitmap();
    ui->Image2->changed(redo ? edit.redo(state_.LevelMap, level) : edit.undo(state_.LevelMap, level));
}

void TForm1::undoLevel() {
    if (state_.LevelListed) return;
    // A stroke under way ends here and is taken back first.
    endStep();
    undoStack_->undo();
}

void TForm1::redoLevel() {
    if (state_.LevelListed) return;
    endStep();
    undoStack_->redo();
}

bool TForm1::isPictureFile(std::string_view path) {
    const std::vector<std::string> extensions = pictureExtensions();
    return std::find(extensions.begin(), extensions.end(), lowerExtension(path)) != extensions.end();
}

void TForm1::openFiles(const std::vector<std::string>& paths) {
    for (const std::string& path : paths) {
        guarded([&] { isPictureFile(path) ? loadSheet(path) : loadLevel(path); });
    }
}

void TForm1::takeDroppedUrls(const QList<QUrl>& urls) {
    // Opened once the drop is over: an error box must not run inside it.
    QTimer::singleShot(0, this, [this, paths = localFiles(urls)] { openFiles(paths); });
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (offersFiles(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (offersFiles(event->mimeData())) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!offersFiles(event->mimeData())) return;
    event->acceptProposedAction();
    takeDroppedUrls(event->mimeData()->urls());
}

bool TForm1::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::WindowBlocked:
            ui->Image2->loseHeldButtons();
            break;
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
            if (!frameFitted_) fitFrame();
            break;
        default:
            break;
    }
    return QWidget::event(event);
}

// Once the window manager has framed the window, the frame gets the stored
// outer size and place; without a frame the window itself has them.
void TForm1::fitFrame() {
    const QRect frame = frameGeometry();
    const QRect client = geometry();
    if (!isVisible() || frame.size() == client.size()) return;
    frameFitted_ = true;
    resize(formOuterWidth - (frame.width() - client.width()),
           formOuterHeight - (frame.height() - client.height()));
    move(formLeft, formTop);
}

}  // namespace tuilage
