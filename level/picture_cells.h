// SPDX-License-Identifier: GPL-2.0-or-later
// A level picture read back to its level: cut into its 2048 cells, each cell
// matched with the tile a sheet draws the same, or the distinct cells made a sheet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "level/level_picture.h"
#include "level/level_state.h"
#include "picture/bitmap.h"

namespace tuilage {

// The 64 pixels of a cell or a tile: one byte a pixel row, top row first, the
// leftmost pixel in the high bit, a set bit black (the tile listing's bytes).
using CellPattern = std::array<std::uint8_t, tileSize>;
inline constexpr CellPattern blankPattern{};

// The cells of a level picture row by row (cell (c, r) at r * 64 + c), a pixel
// set when it is pure black as the tile listing reads it; pixels the picture
// lacks (a picture smaller than 512 x 256) read as white.
std::vector<CellPattern> levelPictureCells(const Bitmap& picture);

// Tiles 0 to 255 as the drawer draws them into the level picture, which is
// how they look in a picture made by drawing a level.
std::array<CellPattern, 256> tileLooks(const CellDrawer& drawer);

struct MatchedCells {
    CellMap map;
    // The cells that look like no tile, row by row: (column, row).
    std::vector<std::pair<int, int>> unmatched;
};
// Each cell the first tile (0 first) of the same look; a cell of none is
// listed and left 0.
MatchedCells matchCells(std::span<const CellPattern> cells, const std::array<CellPattern, 256>& tiles);

struct CollectedCells {
    CellMap map;
    // The blank cell first, then the other distinct cells in the order they
    // first appear, row by row; each cell of map holds its pattern's place
    // here. May hold more than a sheet's 256.
    std::vector<CellPattern> tiles;
    bool blankSeen = false;  // whether some cell is blank
};
CollectedCells collectCells(std::span<const CellPattern> cells);

// A 128 x 128 black-and-white sheet of the first 256 patterns, tile i at
// sheet column i % 16 and row i / 16; tiles past the last pattern white.
Bitmap patternSheet(std::span<const CellPattern> tiles);

}  // namespace tuilage
