// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: the controls of the stored layout, the level state beside
// them, and the event handlers that are the program's commands.
#pragma once

#include <QPoint>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_edit.h"
#include "level/level_state.h"

class QAction;
class QUndoStack;
class QUrl;

namespace Ui {
class TForm1;
}

namespace tuilage {

class ErrorBox;
class FileDialog;
class Memo;
class PictureView;

class TForm1 : public QWidget {
    Q_OBJECT

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // Replace the Qt dialogs and the message box (tests script them).
    void setDialogs(std::unique_ptr<FileDialog> openPicture, std::unique_ptr<FileDialog> open,
                    std::unique_ptr<FileDialog> save);
    void setErrorBox(std::unique_ptr<ErrorBox> box);

    LevelState& level() { return state_; }
    const LevelState& level() const { return state_; }

    PictureView* image1() const;
    PictureView* image2() const;
    PictureView* image3() const;
    Memo* memo1() const;

    // The commands, in the order the window declares them. Each may raise
    // tuilage::Error; the window's events run them through the error box.
    void Button1Click();
    void Button2Click();
    void Image1MouseDown(Qt::MouseButton button, int x, int y);
    void Image2MouseDown(Qt::MouseButton button, int x, int y);
    void Button3Click();
    void FormCreate();
    void Image2MouseMove(int x, int y);
    void Image2MouseUp(Qt::MouseButton button, int x, int y);
    void Button4Click();
    void Button5Click();
    // A button held on the level view lost its release (another window took the pointer).
    void Image2PointerLost();

    // Files named at start or dropped on the window, in order: a picture is
    // loaded as Button1Click loads it, any other file as Button4Click does;
    // each failure is shown in the error box before the next file.
    void openFiles(const std::vector<std::string>& paths);
    // Whether path ends in one of the picture dialog's extensions, any case.
    static bool isPictureFile(std::string_view path);

    // The level's steps: strokes, stamps and loads; at least this many kept.
    static constexpr int undoLimit = 500;
    QUndoStack* undoStack() const { return undoStack_; }
    QAction* undoAction() const { return undoAction_; }
    QAction* redoAction() const { return redoAction_; }
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z; nothing once the level listing is made.
    void undoLevel();
    void redoLevel();

protected:
    bool event(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    template <typename Handler>
    void guarded(Handler&& handler);
    // knownWidth: the text's width in Label1's font when already measured, else -1.
    void setLabel1(const QString& text, int knownWidth = -1);
    void fitFrame();
    void loadSheet(const std::string& path);
    void loadLevel(const std::string& path);
    // A step starts with the state it changes and ends as one undo command.
    void beginStep();
    void endStep();
    void applyEdit(const LevelEdit& edit, bool redo);
    void takeDroppedUrls(const QList<QUrl>& urls);

    std::unique_ptr<Ui::TForm1> ui;
    LevelState state_;
    std::unique_ptr<FileDialog> OpenPictureDialog1;
    std::unique_ptr<FileDialog> OpenDialog1;
    std::unique_ptr<FileDialog> SaveDialog1;
    std::unique_ptr<ErrorBox> errorBox_;
    bool frameFitted_ = false;
    QUndoStack* undoStack_ = nullptr;
    QAction* undoAction_ = nullptr;
    QAction* redoAction_ = nullptr;
    LevelEditRecorder recorder_;
    // The width of Label1's text when it was last fitted; -1: never fitted.
    int label1TextWidth_ = -1;
    // The cell whose "column,row" Label1 shows; none when it shows anything
    // else (any cell, (-1, -1) too, is one a captured drag can reach).
    std::optional<QPoint> label1Cell_;
    // The width of each cell's "column,row" in Label1's font; -1 until measured.
    std::array<int, levelCells> cellTextWidths_ = [] {
        std::array<int, levelCells> widths{};
        widths.fill(-1);
        return widths;
    }();
};

}  // namespace tuilage
