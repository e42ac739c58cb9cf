// SPDX-License-Identifier: GPL-2.0-or-later
// Undo and redo of the level: a stroke, a stamp drag and a stopped load are
// one step each, put back pixel for pixel; the history's length; the lock
// once the level listing is made.
#include <QAction>
#include <QTextDocument>
#include <QUndoStack>

#include "editor_fixture.h"

namespace tuilage::test {
namespace {

// The picture as the view should show it: every pixel opaque.
QImage opaqueImage(const Bitmap& picture) {
    QImage image(picture.width(), picture.height(), QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) image.setPixel(x, y, 0xFF000000u | picture.readPixel(x, y));
    return image;
}

struct Level {
    CellMap map;
    Bitmap picture;
    bool operator==(const Level&) const = default;
};

class UndoTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        useSheet(testSheet());
        form->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
        // The keys go to the window as they would from a focused button.
        child("Button1")->setFocus();
    }

    Level level() const { return {form->level().LevelMap, form->image2()->picture().shown()}; }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers) {
        QTest::keyClick(QApplication::focusWidget(), k, modifiers);
    }
    void undoKey() { key(Qt::Key_Z, Qt::ControlModifier); }
    void redoKeys(int which) {
        which == 0 ? key(Qt::Key_Y, Qt::ControlModifier)
                   : key(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    }
    // Focus on the text area, as a click on it gives.
    Memo* typeIn() {
        Memo* memo = form->memo1();
        memo->setFocus();
        memo->moveCursor(QTextCursor::End);
        return memo;
    }
    void stroke(Qt::MouseButton button, QPoint from, QPoint to) {
        press(form->image2(), button, from);
        for (int i = 1; i <= 8; ++i) move(form->image2(), from + (to - from) * i / 8);
        release(form->image2(), button, to);
    }
};

TEST_F(UndoTest, AStrokeAndAStampDragAreOneStepEachAndComeBackExactly) {
    const Level blank = level();
    pick(Qt::LeftButton, 3, 2);
    pick(Qt::RightButton, 5, 4);
    stroke(Qt::LeftButton, QPoint(4, 4), QPoint(300, 200));
    const Level afterStroke = level();
    ASSERT_FALSE(afterStroke == blank);
    setArea(true);
    stroke(Qt::LeftButton, QPoint(100, 20), QPoint(180, 60));
    const Level afterStamp = level();
    ASSERT_FALSE(afterStamp == afterStroke);
    EXPECT_EQ(form->undoStack()->count(), 2);

    undoKey();
    EXPECT_TRUE(level() == afterStroke);
    undoKey();
    EXPECT_TRUE(level() == blank);
    // The view shows what the picture holds again.
    EXPECT_EQ(opaqueImage(form->image2()->picture().shown()),
              form->image2()->grab().toImage().convertToFormat(QImage::Format_RGB32));
    undoKey();  // nothing left: no change
    EXPECT_TRUE(level() == blank);

    redoKeys(0);
    EXPECT_TRUE(level() == afterStroke);
    redoKeys(1);
    EXPECT_TRUE(level() == afterStamp);

    // A new change drops what could be redone.
    undoKey();
    clickOn(form->image2(), Qt::RightButton, QPoint(500, 250));
    redoKeys(0);
    EXPECT_EQ(form->level().getCell(62, 31), 0);
    EXPECT_FALSE(form->undoStack()->canRedo());
}

TEST_F(UndoTest, ALoadStoppedByABadFieldIsOneStepAndASheetLoadIsNone) {
    pick(Qt::LeftButton, 3, 2);
    stroke(Qt::LeftButton, QPoint(0, 0), QPoint(511, 255));
    const Level painted = level();
    const std::string file = path("partial.txt");
    writeBytes(file, std::string(192, '1') + "\r\n" + std::string(60, '2') + "zz\r\n");
    openDialog->answers = {file};
    click("Button4");
    ASSERT_EQ(errors->texts.size(), 1u);
    EXPECT_EQ(form->level().getCell(0, 0), 111);
    EXPECT_EQ(form->level().getCell(19, 1), 222);

    const std::string sheet = path("sheet.bmp");
    writeBytes(sheet, bmpFile(Bitmap(128, 128, clBlack)));
    pictureDialog->answers = {sheet};
    click("Button1");
    EXPECT_EQ(form->undoStack()->count(), 2);

    undoKey();
    EXPECT_TRUE(level() == painted);
    undoKey();
    EXPECT_EQ(level().map, CellMap{});
    EXPECT_EQ(level().picture, Bitmap(512, 256, clWhite));
}

TEST_F(UndoTest, TheHistoryKeepsTheLastStepsUpToItsLimit) {
    pick(Qt::LeftButton, 1, 0);
    const int steps = TForm1::undoLimit + 3;
    for (int i = 0; i < steps; ++i) {
        // Cell centres: Button4 covers the top pixels of the view's first row.
        clickOn(form->image2(), Qt::LeftButton, QPoint(i % 64 * 8 + 4, i / 64 * 8 + 4));
    }
    EXPECT_EQ(form->undoStack()->count(), TForm1::undoLimit);
    int undone = 0;
    while (form->undoStack()->canUndo()) {
        form->undoLevel();
        ++undone;
    }
    EXPECT_EQ(undone, TForm1::undoLimit);
    // The three oldest clicks are beyond the history and stay.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(form->level().getCell(i, 0), 1) << i;
    EXPECT_EQ(form->level().getCell(3, 0), 0);
}

// While the text area has the focus the three keys are its own: they take
// back and bring back the typing, never a level step.
TEST_F(UndoTest, InTheTextAreaTheThreeKeysUndoAndRedoTheTypingOnly) {
    pick(Qt::LeftButton, 3, 2);
    stroke(Qt::LeftButton, QPoint(4, 4), QPoint(100, 60));
    stroke(Qt::LeftButton, QPoint(200, 100), QPoint(300, 160));
    undoKey();  // a level step to redo and one to undo
    const Level painted = level();
    const int index = form->undoStack()->index();

    Memo* memo = typeIn();
    QTest::keyClicks(memo, QStringLiteral("abc"));
    undoKey();
    EXPECT_EQ(memo->toPlainText(), QString());
    redoKeys(0);  // Ctrl+Y
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
    undoKey();
    redoKeys(1);  // Ctrl+Shift+Z
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
    redoKeys(0);  // nothing left to redo in the text: still no level step
    EXPECT_TRUE(level() == painted);
    EXPECT_EQ(form->undoStack()->index(), index);

    // A click on the level gives the keys back to it.
    clickOn(form->image2(), Qt::MiddleButton, QPoint(500, 250));
    redoKeys(0);
    EXPECT_FALSE(level() == painted);
    EXPECT_EQ(memo->toPlainText(), QStringLiteral("abc"));
}

// The program's appends, saves and loads are not steps of the text area's
// undo: typing before and after a listing is taken back around it.
TEST_F(UndoTest, TheTextAreasUndoLeavesWhatTheProgramWrote) {
    Memo* memo = typeIn();
    QTest::keyClicks(memo, QStringLiteral("xyz"));
    QTest::keyClick(memo, Qt::Key_Home);
    QTest::keyClicks(memo, QStringLiteral("<"));
    undoKey();  // two steps typed, the second one to redo
    ASSERT_EQ(memo->toPlainText(), QStringLiteral("xyz"));

    click("Button2");
    const std::string tileListing = memo->lineList().lines().at(1);
    ASSERT_EQ(memo->lineCount(), 1u + 2304u);
    EXPECT_EQ(memo->line(0), "xyz");
    typeIn();
    redoKeys(0);
    EXPECT_EQ(memo->line(0), "<xyz");
    undoKey();
    undoKey();
    EXPECT_EQ(memo->line(0), "");
    EXPECT_EQ(memo->line(1), tileListing);
    for (int i = 0; i < 3; ++i) undoKey();  // nothing more: the listing stays
    EXPECT_EQ(memo->lineCount(), 1u + 2304u);
    EXPECT_EQ(memo->line(1), tileListing);
    redoKeys(1);
    redoKeys(0);
    EXPECT_EQ(memo->line(0), "<xyz");
    // Typing after the listing is a step too.
    typeIn();
    QTest::keyClicks(memo, QStringLiteral("!"));
    EXPECT_EQ(memo->line(2305), "!");
    undoKey();
    EXPECT_EQ(memo->lineCount(), 1u + 2304u);
    EXPECT_EQ(memo->line(0), "<xyz");

    // The level listing and the save's lines: nothing to take back after them.
    click("Button3");
    EXPECT_EQ(memo->lineCount(), 1u + 2304u + 160u);
    const std::string file = path("saved.txt");
    saveDialog->answers = {file};
    click("Button5");
    const QString saved = memo->toPlainText();
    typeIn();
    for (int i = 0; i < 3; ++i) undoKey();
    EXPECT_EQ(memo->toPlainText(), saved);
    EXPECT_EQ(memo->lineCount(), 32u);
}

TEST_F(UndoTest, AfterTheLevelListingUndoAndRedoDoNothing) {
    pick(Qt::LeftButton, 3, 2);
    clickOn(form->image2(), Qt::LeftButton, QPoint(10, 10));
    clickOn(form->image2(), Qt::LeftButton, QPoint(30, 10));
    undoKey();
    click("Button3");
    child("Button1")->setFocus();
    const Level listed = level();
    undoKey();
    redoKeys(0);
    redoKeys(1);
    form->undoLevel();
    form->redoLevel();
    EXPECT_TRUE(level() == listed);
    EXPECT_EQ(form->level().getCell(1, 1), 35);
}

}  // namespace
}  // namespace tuilage::test
