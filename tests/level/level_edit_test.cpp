// SPDX-License-Identifier: GPL-2.0-or-later
// A level edit keeps exactly the cells a step changed and puts either side
// back, numbers and pixels alike.
#include "level/level_edit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "level/level_picture.h"

namespace tuilage {
namespace {

struct LevelPair {
    CellMap map;
    Bitmap picture = Bitmap(levelWidthPixels, levelHeightPixels, clWhite);
    bool operator==(const LevelPair&) const = default;
};

// A recorder told of every cell at the start: the whole-level comparison.
LevelEditRecorder wholeLevel(const LevelPair& level) {
    LevelEditRecorder recorder;
    recorder.begin(level.picture);
    recorder.aboutToChange(0, 0, levelColumns, levelRows, level.map, level.picture);
    return recorder;
}

TEST(LevelEditTest, KeepsOnlyChangedCellsAndUndoesAndRedoesThemExactly) {
    LevelPair before;
    before.map.set(5, 5, 300);
    before.picture.setPixel(5 * 8 + 1, 5 * 8 + 2, clBlack);
    LevelEditRecorder recorder = wholeLevel(before);
    LevelPair after = before;
    // A number change, a pixel-only change, a colour that is neither black nor white.
    after.map.set(0, 0, 17);
    after.picture.setPixel(63 * 8 + 7, 31 * 8 + 7, clBlack);
    after.picture.setPixel(10 * 8, 3 * 8, clRed);
    // Colours a hair from white and from black must be kept as they are, too.
    after.picture.setPixel(20 * 8 + 3, 7 * 8, rgb(255, 255, 254));
    after.picture.setPixel(21 * 8 + 7, 7 * 8 + 7, rgb(0, 0, 1));
    after.map.set(5, 5, -5);

    const LevelEdit edit = recorder.finish(after.map, after.picture);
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

TEST(LevelEditTest, ASameStateGivesAnEmptyEdit) {
    LevelPair level;
    EXPECT_TRUE(wholeLevel(level).finish(level.map, level.picture).empty());

    LevelEditRecorder recorder;
    EXPECT_TRUE(recorder.finish(level.map, level.picture).empty());
    recorder.begin(level.picture);
    EXPECT_TRUE(recorder.recording());
    // Told of, drawn over with what it held: nothing to keep.
    recorder.aboutToChange(3, 4, level.map, level.picture);
    level.map.set(3, 4, 0);
    EXPECT_TRUE(recorder.finish(level.map, level.picture).empty());
    EXPECT_FALSE(recorder.recording());
}

// The recorder told of each cell before it is drawn gives the edit that the
// whole-level comparison gives, and undo puts every number and pixel back.
TEST(LevelEditTest, TheRecorderKeepsEachCellAsItWasWhenFirstToldOf) {
    LevelPair before;
    before.map.set(5, 5, 300);
    before.picture.setPixel(5 * 8 + 1, 5 * 8 + 2, clBlack);
    before.picture.setPixel(62 * 8 + 4, 30 * 8 + 4, rgb(1, 2, 3));
    LevelPair state = before;

    LevelEditRecorder everyCell = wholeLevel(state);
    LevelEditRecorder recorder;
    recorder.begin(state.picture);
    // A cell drawn twice in the step: its first state is the one kept.
    recorder.aboutToChange(5, 5, state.map, state.picture);
    state.map.set(5, 5, 7);
    state.picture.setPixel(5 * 8 + 1, 5 * 8 + 2, clWhite);
    recorder.aboutToChange(5, 5, state.map, state.picture);
    state.map.set(5, 5, 8);
    // A block that runs off the grid on both sides: only its cells on the grid count.
    recorder.aboutToChange(-2, 29, 70, 5, state.map, state.picture);
    for (int column = 0; column < levelColumns; ++column) {
        for (int row = 29; row < levelRows; ++row) state.map.set(column, row, column + row);
    }
    state.picture.setPixel(62 * 8 + 4, 30 * 8 + 4, clRed);
    state.picture.setPixel(0, 31 * 8 + 7, rgb(255, 255, 254));
    // Told of, then left as it was.
    recorder.aboutToChange(10, 10, state.map, state.picture);
    // Off the grid: ignored.
    recorder.aboutToChange(-1, 0, state.map, state.picture);
    recorder.aboutToChange(64, 0, state.map, state.picture);

    const LevelPair after = state;
    const LevelEdit edit = recorder.finish(state.map, state.picture);
    const LevelEdit compared = everyCell.finish(after.map, after.picture);
    ASSERT_EQ(edit.changes().size(), compared.changes().size());
    for (const CellChange& change : compared.changes()) {
        const auto same = std::find_if(
            edit.changes().begin(), edit.changes().end(),
            [&](const CellChange& c) { return c.column == change.column && c.row == change.row; });
        ASSERT_NE(same, edit.changes().end()) << change.column << "," << change.row;
        EXPECT_EQ(same->before, change.before);
        EXPECT_EQ(same->after, change.after);
        EXPECT_TRUE(same->pixelsBefore == change.pixelsBefore);
        EXPECT_TRUE(same->pixelsAfter == change.pixelsAfter);
    }

    edit.undo(state.map, state.picture);
    EXPECT_TRUE(state == before);
    edit.redo(state.map, state.picture);
    EXPECT_TRUE(state == after);
}

}  // namespace
}  // namespace tuilage
