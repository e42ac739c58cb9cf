// SPDX-License-Identifier: GPL-2.0-or-later
// The level map's index, reset, selections and the block stamp with its edges.
#include "level/level_state.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

// Checks the level's number map and the state around it. CellMap keeps its cells column by column,
// at column * 32 + row, so (1, 1) is element 33, and takes any 32-bit number. Select fills a
// selection with its column, row and tile number, and stampArea then reads both selections to
// write the block between them into the map. The stamp cases run through one parameterised test
// that compares the whole map.
TEST(LevelState, MapIsColumnMajor) {
    CellMap map;
    map.set(1, 1, 11);
    map.set(1, 0, 10);
    map.set(63, 31, 99);
    EXPECT_EQ(map.elements()[33], 11);
    EXPECT_EQ(map.elements()[32], 10);
    EXPECT_EQ(map.elements()[2047], 99);
    for (const std::int32_t value : {999, -1, INT32_MIN}) {
        map.set(5, 7, value);
        EXPECT_EQ(map.get(5, 7), value);
    }
}

TEST(LevelState, WritesOutsideTheMapAreDropped) {
    CellMap map;
    const CellMap untouched = map;
    // Row 32 of column 0 would be element 32, which is cell (1, 0), so both coordinates need a
    // check of their own, not just the index.
    for (const auto& [c, r] :
         std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {64, 0}, {0, 32}, {-1, -1}, {1000, 1000}}) {
        map.set(c, r, 7);
    }
    EXPECT_EQ(map, untouched);
}

TEST(LevelState, ResetClearsTheMapButKeepsTheSelections) {
    LevelState state;
    LevelState::Select(state.FirstSelection, 2, 3);
    LevelState::Select(state.SecondSelection, 4, 5);
    // Values other than the cleared ones, so that each check after Reset shows a change.
    state.LevelMap.fill(9);
    state.PaintButton = paintLeft;
    state.LevelListed = true;
    state.Reset();
    EXPECT_EQ(state.LevelMap, CellMap());
    EXPECT_EQ(state.PaintButton, paintNone);
    EXPECT_FALSE(state.LevelListed);
    // The tile number is row * 16 + column: 3 * 16 + 2 = 50, and 5 * 16 + 4 = 84 for the second.
    EXPECT_EQ(state.FirstSelection, (TileSelection{2, 3, 50}));
    EXPECT_EQ(state.SecondSelection, (TileSelection{4, 5, 84}));
}

TEST(LevelState, SelectStoresTheTileNumberWithoutRangeCheck) {
    TileSelection s;
    LevelState::Select(s, 2, 3);
    EXPECT_EQ(s, (TileSelection{2, 3, 50}));
    LevelState::Select(s, 15, 15);
    EXPECT_EQ(s.tileNumber, 255);
    // Off the sheet the sum is still stored: -1 * 16 + 17 = 1.
    LevelState::Select(s, 17, -1);
    EXPECT_EQ(s.tileNumber, 1);
}

struct StampCase {
    const char* name;
    int c1, r1, c2, r2;                            // the two selections
    int column, row;                               // the stamp's target cell
    std::vector<std::tuple<int, int, int>> cells;  // every cell that changes, with its tile
};

// GoogleTest finds this through the argument's namespace and prints the case's name on a failure,
// so it must stay beside StampCase.
void PrintTo(const StampCase& c, std::ostream* out) { *out << c.name; }

class Stamp : public ::testing::TestWithParam<StampCase> {};

TEST_P(Stamp, SetsExactlyTheBlockInsideTheMap) {
    const StampCase& c = GetParam();
    LevelState state;
    // No case stamps tile -7, so every stamped cell differs from the filling, tile 0 included.
    state.LevelMap.fill(-7);
    LevelState::Select(state.FirstSelection, c.c1, c.r1);
    LevelState::Select(state.SecondSelection, c.c2, c.r2);
    state.stampArea(c.column, c.row);
    CellMap expected;
    expected.fill(-7);
    for (const auto& [col, row, tile] : c.cells) expected.set(col, row, tile);
    EXPECT_EQ(state.LevelMap, expected);
}

// A target off the map shifts the block rather than moving it inside: from (-1, -1) the tile at
// (1, 1), number 17, lands on (0, 0). An empty list means the map must stay as filled. The names
// become part of the test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    LevelState, Stamp,
    ::testing::Values(StampCase{"row", 2, 3, 4, 3, 10, 5, {{10, 5, 50}, {11, 5, 51}, {12, 5, 52}}},
                      StampCase{"square", 1, 1, 2, 2, 0, 0, {{0, 0, 17}, {0, 1, 33}, {1, 0, 18}, {1, 1, 34}}},
                      StampCase{"one_tile", 5, 5, 5, 5, 3, 4, {{3, 4, 85}}},
                      StampCase{"second_left", 3, 1, 2, 4, 0, 0, {}},
                      StampCase{"second_above", 1, 3, 4, 2, 0, 0, {}},
                      StampCase{"overhangs_right", 0, 0, 2, 0, 62, 0, {{62, 0, 0}, {63, 0, 1}}},
                      StampCase{"overhangs_bottom", 0, 0, 0, 2, 5, 31, {{5, 31, 0}}},
                      StampCase{"overhangs_corner", 0, 0, 15, 15, 63, 31, {{63, 31, 0}}},
                      StampCase{"starts_left_above", 0, 0, 1, 1, -1, -1, {{0, 0, 17}}},
                      StampCase{"far_outside", 0, 0, 15, 15, -100, 500, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tuilage
