// SPDX-License-Identifier: GPL-2.0-or-later
// A level picture read back to its level: cut into its 2048 cells, each cell
// matched with the tile a sheet draws the same, or the distinct cells made a sheet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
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

// How a level picture's pixel is read: set when it is pure black, as the tile
// listing reads a sheet; or set when it is dark, as the level picture draws a
// sheet's pixel (reduceToBlackWhite), so that a tile pasted from a sheet in its
// colours (red) reads as the level picture shows it.
enum class CellReading { pureBlack, asDrawn };

// The cells of a level picture row by row (cell (c, r) at r * 64 + c), read
// so; pixels the picture lacks (a picture smaller than 512 x 256) read as white.
std::vector<CellPattern> levelPictureCells(const Bitmap& picture,
                                           CellReading reading = CellReading::pureBlack);
// Both readings of the picture's cells, from one pass over it.
struct PictureCells {
    std::vector<CellPattern> pureBlack;
    std::vector<CellPattern> asDrawn;
};
PictureCells levelPictureCellsBothWays(const Bitmap& picture);

// Tiles 0 to 255 as the drawer draws them into the level picture, which is
// how they look in a picture made by drawing a level.
std::array<CellPattern, 256> tileLooks(const CellDrawer& drawer);

struct MatchedCells {
    CellMap map;
    // The cells that look like no tile, row by row: (column, row).
    std::vector<std::pair<int, int>> unmatched;
    // The cells whose colours matched a tile read as drawn, row by row.
    std::vector<std::pair<int, int>> matchedAsDrawn;
};
// Each cell the first tile (0 first) of the same look; a cell of none is
// listed and left 0.
MatchedCells matchCells(std::span<const CellPattern> cells, const std::array<CellPattern, 256>& tiles);
// The same for a picture's cells read both ways (levelPictureCells): a cell
// drawn in other colours than black and white takes the tile it looks like
// as drawn when there is one, and otherwise the one it is in pure black.
MatchedCells matchCells(std::span<const CellPattern> cells, std::span<const CellPattern> drawn,
                        std::span<const CellPattern> tiles);

// How many of a sheet's tiles (their looks, 0 first) keep their numbers when
// level pictures add tiles to it: up to the last that is not blank, tile 0 at
// least. The blank tiles after it are free.
int keptTiles(std::span<const CellPattern> looks);

// Level pictures numbered by one sheet, picture by picture: the sheet's tiles
// 0 to kept - 1 keep their numbers, and each cell that looks like none of them
// (read both ways, as matchCells does) is a new tile, numbered from kept on in
// the order the new cells first appear, row by row. Numbers may pass 255.
class SharedSheet {
public:
    SharedSheet(std::span<const CellPattern> looks, int kept);
    // The picture's level, numbered so; its new cells join the sheet.
    MatchedCells add(std::span<const CellPattern> cells, std::span<const CellPattern> drawn);
    int kept() const { return static_cast<int>(kept_.size()); }
    // The new cells, in the order of their numbers.
    const std::vector<CellPattern>& added() const { return added_; }
    std::size_t tileCount() const { return kept_.size() + added_.size(); }

private:
    std::vector<CellPattern> kept_;
    std::vector<CellPattern> added_;
    std::map<CellPattern, std::int32_t> addedNumbers_;
};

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
// Draws patterns in black and white over sheet's tiles first, first + 1, ...
// up to tile 255; each tile's 8 x 8 pixels made white first.
void drawPatterns(Bitmap& sheet, std::span<const CellPattern> patterns, int first);

}  // namespace tuilage
