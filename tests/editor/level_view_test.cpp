// SPDX-License-Identifier: GPL-2.0-or-later
// The level view: painting with either button, the label, dragging beyond the
// view, the "Aire" stamp, the listed flag, the pointer held until release.
#include "editor_fixture.h"

namespace tuilage::test {
namespace {

// Pointer events go to the level view, and the outcome is checked in the cell numbers of the level
// state, the pixels of the level picture and the text of the label. Picks made in the sheet decide
// what a later press paints, in cells of 8 by 8 pixels. A tile's number is its row times 16 plus
// its column, so tile (3, 2) is 35. Expected pictures start as a copy of blank, taken before any
// painting, with each painted tile then drawn in.
class LevelViewTest : public WindowTest {
protected:
    void SetUp() override {
        // The base set-up comes first because form is used right after it, and blank is copied
        // last so that it shows the level picture with the test sheet already in use.
        WindowTest::SetUp();
        useSheet(sheet);
        blank = form->image2()->picture().shown();
    }

    // The level picture expected from blank once tile has been drawn at (column, row).
    static void drawExpected(Bitmap& level, int column, int row, int tileColumn, int tileRow) {
        // Tile (3, 2) drawn at cell (12, 6) takes sheet pixels from (24, 16) on to level pixels
        // from (96, 48) on. The colours pass through levelColourOf because the level does not show
        // all of the sheet's own: red becomes black.
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
                level.setPixel(column * 8 + x, row * 8 + y,
                               levelColourOf(testSheetPixel(tileColumn * 8 + x, tileRow * 8 + y)));
    }

    const Bitmap& level() const { return form->image2()->picture().shown(); }
    QWidget* view() const { return form->image2(); }

    const Bitmap sheet = testSheet();
    Bitmap blank;
};

TEST_F(LevelViewTest, LeftClickPaintsTheFirstSelectionIntoTheCellUnderThePointer) {
    pick(Qt::LeftButton, 3, 2);
    form->image2()->takeRequestedUpdates();
    clickOn(view(), Qt::LeftButton, QPoint(100, 50));

    EXPECT_EQ(label1(), QStringLiteral("12,6"));
    CellMap expectedMap;
    expectedMap.set(12, 6, 35);
    EXPECT_EQ(form->level().LevelMap, expectedMap);
    Bitmap expected = blank;
    drawExpected(expected, 12, 6, 3, 2);
    EXPECT_EQ(level(), expected);
    // Only the cell that changed is repainted.
    EXPECT_EQ(form->image2()->takeRequestedUpdates(), QRegion(96, 48, 8, 8));
    EXPECT_EQ(form->level().PaintButton, paintNone);
}

TEST_F(LevelViewTest, RedSheetPixelsShowBlackAndWhiteStaysWhite) {
    pick(Qt::LeftButton, 1, 0);
    clickOn(view(), Qt::LeftButton, QPoint(0, 0));
    int red = 0, white = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            // Tile (1, 0) starts at sheet pixel (8, 0) and is painted in cell (0, 0), so the level
            // side needs no offset.
            const Rgb source = sheet.readPixel(8 + x, y);
            if (source == clRed) {
                ++red;
                EXPECT_EQ(level().readPixel(x, y), clBlack);
            } else if (source == clWhite) {
                ++white;
                EXPECT_EQ(level().readPixel(x, y), clWhite);
            }
        }
    }
    // Without these counts the test would pass on a tile holding neither colour.
    EXPECT_GT(red, 0);
    EXPECT_GT(white, 0);
}

TEST_F(LevelViewTest, RightClickPaintsTheSecondSelectionAndMiddleOnlyMovesTheLabel) {
    pick(Qt::LeftButton, 1, 0);
    pick(Qt::RightButton, 7, 9);
    clickOn(view(), Qt::RightButton, QPoint(17, 9));
    EXPECT_EQ(label1(), QStringLiteral("2,1"));
    EXPECT_EQ(form->level().getCell(2, 1), 9 * 16 + 7);
    Bitmap expected = blank;
    drawExpected(expected, 2, 1, 7, 9);
    EXPECT_EQ(level(), expected);

    const CellMap before = form->level().LevelMap;
    // Cell (37, 25) lies inside the map, so it is the button and not the bounds that keeps it
    // unpainted.
    clickOn(view(), Qt::MiddleButton, QPoint(300, 200));
    EXPECT_EQ(label1(), QStringLiteral("37,25"));
    EXPECT_EQ(form->level().LevelMap, before);
    EXPECT_EQ(level(), expected);
    EXPECT_EQ(form->level().PaintButton, paintNone);
}

TEST_F(LevelViewTest, MovingWithNoButtonOnlyUpdatesTheLabel) {
    pick(Qt::LeftButton, 3, 2);
    move(view(), QPoint(511, 255));
    EXPECT_EQ(label1(), QStringLiteral("63,31"));
    move(view(), QPoint(8, 16));
    EXPECT_EQ(label1(), QStringLiteral("1,2"));
    EXPECT_EQ(form->level().LevelMap, CellMap{});
    EXPECT_EQ(level(), blank);
}

TEST_F(LevelViewTest, LeftDragBeyondTheViewTruncatesTowardZero) {
    pick(Qt::LeftButton, 3, 2);
    press(view(), Qt::LeftButton, QPoint(20, 20));
    // -5 / 8 truncates to 0, so a pointer up to 7 pixels left of the view still paints column 0;
    // rounding down would give -1.
    move(view(), QPoint(-5, 20));
    EXPECT_EQ(label1(), QStringLiteral("0,2"));
    EXPECT_EQ(form->level().getCell(0, 2), 35);
    form->image2()->takeRequestedUpdates();
    const Bitmap beforeOutside = level();
    // From -8 on the quotient is -1, outside the map; 600 / 8 = 75 and 300 / 8 = 37 pass its other
    // end, as the last cell is (63, 31).
    move(view(), QPoint(-8, -9));
    EXPECT_EQ(label1(), QStringLiteral("-1,-1"));
    move(view(), QPoint(600, 300));
    EXPECT_EQ(label1(), QStringLiteral("75,37"));
    release(view(), Qt::LeftButton, QPoint(600, 300));
    // Cells outside the map and pixels outside the picture are not touched.
    EXPECT_EQ(level(), beforeOutside);
    EXPECT_TRUE(form->image2()->takeRequestedUpdates().isEmpty());
    CellMap expected;
    expected.set(2, 2, 35);
    expected.set(0, 2, 35);
    EXPECT_EQ(form->level().LevelMap, expected);
    EXPECT_EQ(form->level().PaintButton, paintNone);
}

TEST_F(LevelViewTest, DragPaintsEveryCellThePointerCrosses) {
    pick(Qt::LeftButton, 4, 4);
    press(view(), Qt::LeftButton, QPoint(4, 4));
    // Steps of 8 pixels put one move in each of columns 1 to 7; the press has painted column 0.
    for (int x = 12; x < 64; x += 8) move(view(), QPoint(x, 4));
    release(view(), Qt::LeftButton, QPoint(60, 4));
    Bitmap expected = blank;
    for (int column = 0; column < 8; ++column) {
        EXPECT_EQ(form->level().getCell(column, 0), 68) << column;
        drawExpected(expected, column, 0, 4, 4);
    }
    EXPECT_EQ(form->level().getCell(8, 0), 0);
    EXPECT_EQ(level(), expected);
}

TEST_F(LevelViewTest, AreaStampLaysTheBlockBetweenTheSelections) {
    pick(Qt::LeftButton, 1, 1);
    pick(Qt::RightButton, 2, 2);
    setArea(true);
    form->image2()->takeRequestedUpdates();
    clickOn(view(), Qt::LeftButton, QPoint(3, 3));
    // The pointer's cell takes the first selection's tile and the block grows right and down from
    // it: cell (1, 0) gets 1 * 16 + 2 = 18.
    CellMap expectedMap;
    expectedMap.set(0, 0, 17);
    expectedMap.set(0, 1, 33);
    expectedMap.set(1, 0, 18);
    expectedMap.set(1, 1, 34);
    EXPECT_EQ(form->level().LevelMap, expectedMap);
    Bitmap expected = blank;
    drawExpected(expected, 0, 0, 1, 1);
    drawExpected(expected, 1, 0, 2, 1);
    drawExpected(expected, 0, 1, 1, 2);
    drawExpected(expected, 1, 1, 2, 2);
    EXPECT_EQ(level(), expected);
    EXPECT_EQ(form->image2()->takeRequestedUpdates(), QRegion(0, 0, 16, 16));

    clickOn(view(), Qt::RightButton, QPoint(100, 100));
    EXPECT_EQ(label1(), QStringLiteral("12,12"));
    EXPECT_EQ(form->level().LevelMap, expectedMap);
    EXPECT_EQ(level(), expected);
}

TEST_F(LevelViewTest, ReversedSelectionsStampNothing) {
    pick(Qt::LeftButton, 2, 2);
    pick(Qt::RightButton, 1, 1);
    setArea(true);
    clickOn(view(), Qt::LeftButton, QPoint(3, 3));
    // Now only the rows run backwards, 2 to 1, while the columns run 1 to 2: one reversed axis is
    // enough to stamp nothing.
    pick(Qt::LeftButton, 1, 2);
    pick(Qt::RightButton, 2, 1);
    clickOn(view(), Qt::LeftButton, QPoint(50, 50));
    EXPECT_EQ(form->level().LevelMap, CellMap{});
    EXPECT_EQ(level(), blank);
}

// Label1 shows another text (a level opened meanwhile, as a file named at
// start is): the captured drag's next cell is shown, (-1, -1) as any other.
TEST_F(LevelViewTest, TheLabelFollowsACapturedDragToMinusOneMinusOne) {
    const std::string file = path("level.txt");
    writeBytes(file, std::string(192, '0') + "\r\nsecond line\r\n");
    // The first start already shows -1,-1 before the file is opened, so a label refreshed only on
    // a change of cell would keep the file's text; the second starts from 0,2.
    for (const QPoint first : {QPoint(-8, -8), QPoint(-1, 20)}) {
        press(view(), Qt::LeftButton, QPoint(20, 20));
        move(view(), first);
        form->openFiles({file});
        ASSERT_EQ(label1(), QStringLiteral("second line"));
        move(view(), QPoint(-9, -9));
        EXPECT_EQ(label1(), QStringLiteral("-1,-1")) << first.x() << "," << first.y();
        release(view(), Qt::LeftButton, QPoint(-9, -9));
    }
}

TEST_F(LevelViewTest, AfterTheLevelListingPressesNoLongerPaint) {
    pick(Qt::LeftButton, 3, 2);
    click("Button3");
    clickOn(view(), Qt::LeftButton, QPoint(100, 50));
    EXPECT_EQ(label1(), QStringLiteral("12,6"));
    clickOn(view(), Qt::RightButton, QPoint(40, 50));
    EXPECT_EQ(label1(), QStringLiteral("5,6"));
    EXPECT_EQ(form->level().LevelMap, CellMap{});
    EXPECT_EQ(level(), blank);
    EXPECT_TRUE(form->level().LevelListed);
}

TEST_F(LevelViewTest, ARightDragReleasedOutsideTheViewStopsPainting) {
    pick(Qt::RightButton, 5, 5);
    press(view(), Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(form->level().PaintButton, paintRight);
    move(view(), QPoint(-30, 10));
    move(view(), QPoint(-100, -100));  // outside the window altogether
    release(view(), Qt::RightButton, QPoint(-100, -100));
    EXPECT_EQ(form->level().PaintButton, paintNone);

    // The press has already painted cell (1, 1), so the later moves are compared with this state
    // and not with an empty map.
    const CellMap before = form->level().LevelMap;
    const Bitmap pixels = level();
    move(view(), QPoint(200, 100));
    move(view(), QPoint(300, 120));
    EXPECT_EQ(label1(), QStringLiteral("37,15"));
    EXPECT_EQ(form->level().LevelMap, before);
    EXPECT_EQ(level(), pixels);
}

TEST_F(LevelViewTest, LosingThePointerWhileAButtonIsHeldStopsPainting) {
    // The window must be active first, as what ends the painting below is its losing that state to
    // another window.
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    pick(Qt::LeftButton, 5, 5);
    press(view(), Qt::LeftButton, QPoint(10, 10));
    EXPECT_EQ(form->level().PaintButton, paintLeft);
    QWidget other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_EQ(form->level().PaintButton, paintNone);

    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    const CellMap before = form->level().LevelMap;
    // No release has been sent yet, so this move shows that coming back to the window does not
    // resume the painting.
    move(view(), QPoint(200, 100));
    EXPECT_EQ(form->level().LevelMap, before);
    release(view(), Qt::LeftButton, QPoint(200, 100));
}

}  // namespace
}  // namespace tuilage::test
