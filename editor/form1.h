// The main window: the controls of the stored layout, the level state beside
// them, and the event handlers that are the program's commands.
#pragma once

#include <QWidget>
#include <memory>

#include "level/level_state.h"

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

protected:
    bool event(QEvent* event) override;

private:
    template <typename Handler>
    void guarded(Handler&& handler);
    void setLabel1(const QString& text);
    void fitFrame();

    std::unique_ptr<Ui::TForm1> ui;
    LevelState state_;
    std::unique_ptr<FileDialog> OpenPictureDialog1;
    std::unique_ptr<FileDialog> OpenDialog1;
    std::unique_ptr<FileDialog> SaveDialog1;
    std::unique_ptr<ErrorBox> errorBox_;
    bool frameFitted_ = false;
};

}  // namespace tuilage
