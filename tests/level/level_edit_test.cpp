// A level edit keeps exactly the cells a step changed and puts either side
// back, numbers and pixels alike.
#include "level/level_edit.h"

#include <gtest/gtest.h>

#include "level/level_picture.h"

namespace tuilage {
namespace {

struct LevelPair {
    CellMap map;
    Bitmap picture = Bitmap(levelWidthPixels, levelHeightPixels, clWhite);
    bool operator==(const LevelPair&) const = default;
};

TEST(LevelEditTest, KeepsOnlyChangedCellsAndUndoesAndRedoesThemExactly) {
    LevelPair before;
    before.map.set(5, 5, 300);
    before.picture.setPixel(5 * 8 + 1, 5 * 8 + 2, clBlack);
    LevelPair after = before;
    // A number change, a pixel-only change, a colour that is neither black nor white.
    after.map.set(0, 0, 17);
    after.picture.setPixel(63 * 8 + 7, 31 * 8 + 7, clBlack);
    after.picture.setPixel(10 * 8, 3 * 8, clRed);
    // Colours a hair from white and from black must be kept as they are, too.
    after.picture.setPixel(20 * 8 + 3, 7 * 8, rgb(255, 255, 254));
    after.picture.setPixel(21 * 8 + 7, 7 * 8 + 7, rgb(0, 0, 1));
    after.map.set(5, 5, -5);

    const LevelEdit edit = LevelEdit::between(before.map, before.picture, after.map, after.picture);
    ASSERT_EQ(edit.changes().size(), 6u);

    LevelPair state = after;
    const Rect undone = edit.undo(state.map, state.picture);
    EXPECT_TRUE(state == before);
    EXPECT_EQ(undone.left, 0);
    EXPECT_EQ(undone.top, 0);
    EXPECT_EQ(undone.right, 64 * 8);
    EXPECT_EQ(undone.bottom, 32 * 8);
    edit.redo(state.map, state.picture);
    EXPECT_TRUE(state == after);
}

TEST(LevelEditTest, ASameStateGivesAnEmptyEditAndTheRecorderReusesItsSnapshot) {
    LevelPair level;
    EXPECT_TRUE(LevelEdit::between(level.map, level.picture, level.map, level.picture).empty());

    LevelEditRecorder recorder;
    EXPECT_TRUE(recorder.finish(level.map, level.picture).empty());
    recorder.begin(level.map, level.picture);
    EXPECT_TRUE(recorder.recording());
    level.map.set(3, 4, 9);
    const LevelEdit edit = recorder.finish(level.map, level.picture);
    EXPECT_FALSE(recorder.recording());
    ASSERT_EQ(edit.changes().size(), 1u);
    EXPECT_EQ(edit.changes()[0].column, 3);
    EXPECT_EQ(edit.changes()[0].row, 4);
    EXPECT_EQ(edit.changes()[0].before, 0);
    EXPECT_EQ(edit.changes()[0].after, 9);
}

}  // namespace
}  // namespace tuilage
