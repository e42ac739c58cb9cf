// SPDX-License-Identifier: GPL-2.0-or-later
// Drawing tiles of the clean sheet into the two-colour level picture, and the
// two selection marks into the shown sheet.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_state.h"
#include "picture/bitmap.h"

namespace tuilage {

// The colour a sheet pixel takes in the level picture: black when its
// luminance (0.299 R + 0.587 G + 0.114 B) is below 128, else white; so white
// stays white and black and red become black.
inline Rgb reduceToBlackWhite(Rgb sheetPixel) {
    const unsigned luminance = 299 * redOf(sheetPixel) + 587 * greenOf(sheetPixel) + 114 * blueOf(sheetPixel);
    return luminance < 128 * 1000 ? clBlack : clWhite;
}

// What a copy brings for a source pixel outside the sheet (a tile number
// outside 0..255, a small or emptied sheet): a black-and-white checkerboard,
// fixed to the level picture's pixels, which no tile of a sheet drawn in
// flat black and white can be mistaken for at a glance.
Rgb outsideSheetPixel(int levelX, int levelY);

// Copies the sheet rectangle src onto level at (dstLeft, dstTop), reduced to
// black and white; cut at the level picture's edges. Returns the level
// rectangle actually changed (empty when nothing was).
Rect copyToLevel(const Bitmap& sheet, const Rect& src, Bitmap& level, int dstLeft, int dstTop);

// The level picture before any cell is drawn: 512 x 256, all white, the
// pixels of the stored blank level, made rather than decoded.
Bitmap blankLevel();

// The 8 x 8 square of tile into cell (column, row).
Rect drawCell(const Bitmap& sheet, Bitmap& level, int column, int row, std::int32_t tile);

// The level picture at one bit a pixel, as encodeBilevelPng takes it: 64
// bytes a row, first pixel in the high bit, white 1. Starts all white.
struct PackedLevel {
    static constexpr int stride = levelWidthPixels / 8;
    std::vector<std::uint8_t> bytes =
        std::vector<std::uint8_t>(std::size_t{stride} * levelHeightPixels, 0xFF);
};

// Many cells drawn from one sheet, as drawCell draws them: the tiles 0..255
// reduced to black and white once, then copied as they are. The sheet must
// outlive the drawer and stay unchanged while it draws.
class CellDrawer {
public:
    explicit CellDrawer(const Bitmap& sheet);
    Rect draw(Bitmap& level, int column, int row, std::int32_t tile) const;
    // The same square into the packed picture; a cell off the level draws nothing.
    void draw(PackedLevel& level, int column, int row, std::int32_t tile) const;

private:
    bool reduced(const Rect& src) const;

    const Bitmap& sheet_;
    int reducedWidth_ = 0;
    int reducedHeight_ = 0;
    // The reduced top-left of the sheet, one bit a pixel as in PackedLevel.
    std::vector<std::uint8_t> bits_;
};

// The block of sheet tiles from first to second with its top-left tile on
// cell (column, row); nothing when second lies left of or above first.
Rect drawArea(const Bitmap& sheet, Bitmap& level, int column, int row, const TileSelection& first,
              const TileSelection& second);

// The green mark of the first selection (top and left edges of its tile) and
// the blue mark of the second (right and bottom edges), 14 pixels each.
void drawFirstMark(Bitmap& shownSheet, const TileSelection& first);
void drawSecondMark(Bitmap& shownSheet, const TileSelection& second);

}  // namespace tuilage
