// SPDX-License-Identifier: GPL-2.0-or-later
// The real window with scripted file dialogs and a recording error box, and
// helpers that send mouse events through the window as the system would.
#pragma once

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWindow>
#include <deque>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "editor/error_box.h"
#include "editor/file_dialogs.h"
#include "editor/form1.h"
#include "editor/memo.h"
#include "editor/picture_view.h"
#include "picture/bitmap.h"
#include "picture/picture.h"
#include "support/files.h"
#include "support/picture_files.h"

namespace tuilage::test {

// Answers queued by the test: a name to confirm, or nullopt to cancel; or
// memory running out while the dialog is shown.
class ScriptedDialog : public FileDialog {
public:
    bool run() override {
        ++runs;
        if (outOfMemory) throw std::bad_alloc();
        std::optional<std::string> answer;
        if (!answers.empty()) {
            answer = answers.front();
            answers.pop_front();
        }
        if (!answer) return false;
        name = *answer;
        return true;
    }
    std::string fileName() const override { return name; }

    std::deque<std::optional<std::string>> answers;
    std::string name;
    int runs = 0;
    bool outOfMemory = false;
};

class RecordingErrorBox : public ErrorBox {
public:
    void show(const std::string& text) override { texts.push_back(text); }
    std::vector<std::string> texts;
};

// A sheet in black, white and red where every tile but the blank tile 0 has
// its own pattern.
inline Rgb testSheetPixel(int x, int y) {
    const int tile = (y / 8) * 16 + x / 8;
    if (tile == 0) return clWhite;
    switch ((tile * 31 + (x % 8) * 7 + (y % 8) * 13) % 5) {
        case 0:
            return clBlack;
        case 1:
            return clRed;
        default:
            return clWhite;
    }
}

inline Bitmap testSheet() {
    Bitmap sheet(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) sheet.setPixel(x, y, testSheetPixel(x, y));
    return sheet;
}

// What a sheet pixel of the test sheet looks like in the level picture.
inline Rgb levelColourOf(Rgb sheetPixel) { return sheetPixel == clWhite ? clWhite : clBlack; }

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        form = std::make_unique<TForm1>();
        auto picture = std::make_unique<ScriptedDialog>();
        auto open = std::make_unique<ScriptedDialog>();
        auto save = std::make_unique<ScriptedDialog>();
        auto box = std::make_unique<RecordingErrorBox>();
        pictureDialog = picture.get();
        openDialog = open.get();
        saveDialog = save.get();
        errors = box.get();
        form->setDialogs(std::move(picture), std::move(open), std::move(save));
        form->setErrorBox(std::move(box));
        form->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(form.get()));
        ASSERT_TRUE(dir.isValid());
    }

    void TearDown() override {
        // The test's mouse state is global: leave no button held for the next test.
        for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton, Qt::MiddleButton}) {
            if (held & b) release(form->image2(), b, QPoint(600, 300));
        }
    }

    template <typename T = QWidget>
    T* child(const char* name) const {
        return form->findChild<T*>(QString::fromLatin1(name));
    }
    QString label1() const { return child<QLabel>("Label1")->text(); }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    void setArea(bool on) { child<QCheckBox>("CheckBox1")->setChecked(on); }

    // Mouse events enter through the window, so Qt routes them (grab, tracking).
    QPoint at(QWidget* widget, QPoint p) const { return widget->mapTo(form.get(), p); }
    void press(QWidget* widget, Qt::MouseButton button, QPoint p) {
        held |= button;
        QTest::mousePress(form->windowHandle(), button, Qt::NoModifier, at(widget, p));
    }
    void move(QWidget* widget, QPoint p) { QTest::mouseMove(form->windowHandle(), at(widget, p)); }
    void release(QWidget* widget, Qt::MouseButton button, QPoint p) {
        held &= ~Qt::MouseButtons(button);
        QTest::mouseRelease(form->windowHandle(), button, Qt::NoModifier, at(widget, p));
    }
    void clickOn(QWidget* widget, Qt::MouseButton button, QPoint p) {
        press(widget, button, p);
        release(widget, button, p);
    }

    // A pick on Image1 at the middle of the sheet tile (column, row).
    void pick(Qt::MouseButton button, int column, int row) {
        clickOn(form->image1(), button, QPoint(column * 16 + 8, row * 16 + 8));
    }

    void useSheet(const Bitmap& sheet) {
        form->image1()->setPicture(Picture(sheet));
        form->image3()->setPicture(Picture(sheet));
    }

    std::string path(const char* name) const { return dir.filePath(QString::fromLatin1(name)).toStdString(); }

public:
    std::unique_ptr<TForm1> form;
    ScriptedDialog* pictureDialog = nullptr;
    ScriptedDialog* openDialog = nullptr;
    ScriptedDialog* saveDialog = nullptr;
    RecordingErrorBox* errors = nullptr;
    QTemporaryDir dir;
    Qt::MouseButtons held;
};

}  // namespace tuilage::test
