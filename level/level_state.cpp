// SPDX-License-Identifier: GPL-2.0-or-later
// The level state's operations: reset, select, and the block stamp.
#include "level/level_state.h"

#include <algorithm>

namespace tuilage {

void LevelState::Reset() {
    LevelMap.fill(0);
    PaintButton = paintNone;
    LevelListed = false;
}

void LevelState::Select(TileSelection& selection, std::int32_t column, std::int32_t row) {
    selection.column = column;
    selection.row = row;
    selection.tileNumber = tileNumber(column, row);
}

void LevelState::stampArea(int column, int row) {
    const std::int64_t c1 = FirstSelection.column, r1 = FirstSelection.row;
    const std::int64_t c2 = SecondSelection.column, r2 = SecondSelection.row;
    if (c2 < c1 || r2 < r1) return;
    // Only the part of the block that lands inside the map is walked; the rest is dropped.
    const std::int64_t iFirst = std::max<std::int64_t>(0, -std::int64_t{column});
    const std::int64_t iLast = std::min<std::int64_t>(c2 - c1, std::int64_t{levelColumns} - 1 - column);
    const std::int64_t jFirst = std::max<std::int64_t>(0, -std::int64_t{row});
    const std::int64_t jLast = std::min<std::int64_t>(r2 - r1, std::int64_t{levelRows} - 1 - row);
    for (std::int64_t i = iFirst; i <= iLast; ++i) {
        for (std::int64_t j = jFirst; j <= jLast; ++j) {
            LevelMap.set(static_cast<int>(column + i), static_cast<int>(row + j),
                         static_cast<std::int32_t>((r1 + j) * sheetTiles + c1 + i));
        }
    }
}

}  // namespace tuilage
