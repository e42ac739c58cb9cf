// SPDX-License-Identifier: GPL-2.0-or-later
// Tiles of the clean sheet drawn into the black-and-white level picture, and
// the selection marks drawn into the shown sheet.
#include "level/level_picture.h"

#include <algorithm>
#include <cstddef>

namespace tuilage {

// The parity of the coordinate sum picks the colour: (0, 0) is black, (1, 0) white, (1, 1) black
// again. As the coordinates are the level's, neighbouring squares continue one pattern without a
// seam.
Rgb outsideSheetPixel(int levelX, int levelY) { return ((levelX + levelY) & 1) == 0 ? clBlack : clWhite; }

// The target rectangle is cut to the level first, and what remains is mapped back to the sheet. If
// it lies wholly on the sheet, whole rows are copied; otherwise each pixel is tested by itself.
Rect copyToLevel(const Bitmap& sheet, const Rect& src, Bitmap& level, int dstLeft, int dstTop) {
    // 64-bit edges: a tile number read from a file can put the source far away.
    const std::int64_t x0 = std::max<std::int64_t>(dstLeft, 0);
    const std::int64_t y0 = std::max<std::int64_t>(dstTop, 0);
    // Right and bottom edges are exclusive: dstLeft 508 with a source 8 wide gives 516, cut to
    // 512, so four columns remain.
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{dstLeft} + src.width(), level.width());
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{dstTop} + src.height(), level.height());
    // Nothing is left after the cut; returning here also keeps the narrowing to int below within
    // the level's own range.
    if (x1 <= x0 || y1 <= y0) return {};
    const Rect changed{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1),
                       static_cast<int>(y1)};
    // The source start moves by as much as was cut from the target: with dstLeft -3, x0 is 0 and
    // reading begins at src.left + 3.
    const std::int64_t sx0 = src.left + (x0 - dstLeft), sy0 = src.top + (y0 - dstTop);
    // Only the part left after the cut is tested, so source pixels that fall off the level don't
    // force the slower path.
    if (sx0 >= 0 && sy0 >= 0 && sx0 + (x1 - x0) <= sheet.width() && sy0 + (y1 - y0) <= sheet.height()) {
        // The whole source inside the sheet, as for every tile number 0..255: row by row.
        const auto count = static_cast<std::size_t>(x1 - x0);
        for (std::int64_t y = y0; y < y1; ++y) {
            const Rgb* in = sheet.row(static_cast<int>(sy0 + (y - y0))) + sx0;
            Rgb* out = level.row(static_cast<int>(y)) + x0;
            for (std::size_t i = 0; i < count; ++i) out[i] = reduceToBlackWhite(in[i]);
        }
        return changed;
    }
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::int64_t sy = src.top + (y - dstTop);
        Rgb* out = level.row(static_cast<int>(y));
        for (std::int64_t x = x0; x < x1; ++x) {
            const std::int64_t sx = src.left + (x - dstLeft);
            // Tested for each pixel, so a source lying partly on the sheet still brings its real
            // pixels, and the checkerboard fills just the rest.
            const bool inside = sx >= 0 && sy >= 0 && sx < sheet.width() && sy < sheet.height();
            out[x] = inside ? reduceToBlackWhite(sheet.readPixel(static_cast<int>(sx), static_cast<int>(sy)))
                            : outsideSheetPixel(static_cast<int>(x), static_cast<int>(y));
        }
    }
    return changed;
}

namespace {

// Bytes a row of CellDrawer's reduced tiles takes, one bit a pixel.
constexpr int bitsStride = sheetPixels / 8;

// The sheet square of a tile number; far outside the sheet for numbers beyond 0..255.
Rect cellSource(std::int32_t tile) {
    // Tile 37 is column 5, row 2, so its square starts at (40, 16). Tile -1 truncates to row 0,
    // column -1, and starts at x = -8, off the sheet.
    const int left = sheetColumnOf(tile) * tileSize;
    const int top = sheetRowOf(tile) * tileSize;
    return Rect{left, top, left + tileSize, top + tileSize};
}

}  // namespace

Bitmap blankLevel() { return Bitmap(levelWidthPixels, levelHeightPixels, clWhite); }

Rect drawCell(const Bitmap& sheet, Bitmap& level, int column, int row, std::int32_t tile) {
    return copyToLevel(sheet, cellSource(tile), level, column * tileSize, row * tileSize);
}

// The bit table has its full 128 x 128 size even for a smaller sheet, so a tile's place in it
// never depends on the sheet's width. Bits beyond the sheet stay 0, which would read as black; the
// reduced width and height keep them from being used.
CellDrawer::CellDrawer(const Bitmap& sheet)
    : sheet_(sheet),
      reducedWidth_(std::min(sheet.width(), sheetPixels)),
      reducedHeight_(std::min(sheet.height(), sheetPixels)),
      bits_(std::size_t{bitsStride} * sheetPixels, 0) {
    for (int y = 0; y < reducedHeight_; ++y) {
        const Rgb* in = sheet.row(y);
        std::uint8_t* out = bits_.data() + static_cast<std::size_t>(y) * bitsStride;
        for (int x = 0; x < reducedWidth_; ++x) {
            // Pixel x = 10 goes to byte 1 under mask 0x20.
            if (reduceToBlackWhite(in[x]) == clWhite)
                out[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
        }
    }
}

// The right and bottom edges are exclusive, so equality still fits. On a sheet 100 pixels wide,
// column 11 ends at 96 and passes, while column 12 ends at 104 and is left to the pixel-by-pixel
// path.
bool CellDrawer::reduced(const Rect& src) const {
    return src.left >= 0 && src.top >= 0 && src.right <= reducedWidth_ && src.bottom <= reducedHeight_;
}

Rect CellDrawer::draw(Bitmap& level, int column, int row, std::int32_t tile) const {
    const Rect src = cellSource(tile);
    const int left = column * tileSize, top = row * tileSize;
    if (!reduced(src)) return copyToLevel(sheet_, src, level, left, top);
    const std::int64_t x0 = std::max<std::int64_t>(left, 0), y0 = std::max<std::int64_t>(top, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{left} + tileSize, level.width());
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{top} + tileSize, level.height());
    if (x1 <= x0 || y1 <= y0) return {};
    for (std::int64_t y = y0; y < y1; ++y) {
        // Tile squares start at multiples of 8, so one byte holds a whole tile row: row 3 of tile
        // 37 is byte 19 * 16 + 5 = 309.
        const unsigned byte =
            bits_[static_cast<std::size_t>(src.top + (y - top)) * bitsStride + src.left / 8];
        Rgb* out = level.row(static_cast<int>(y));
        for (std::int64_t x = x0; x < x1; ++x) out[x] = (byte >> (7 - (x - left))) & 1u ? clWhite : clBlack;
    }
    return Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

void CellDrawer::draw(PackedLevel& level, int column, int row, std::int32_t tile) const {
    // Must come before the address is formed, as the packed picture is written without further
    // bounds checks.
    if (column < 0 || row < 0 || column >= levelColumns || row >= levelRows) return;
    const Rect src = cellSource(tile);
    // A cell is exactly one byte wide, so column serves directly as the byte offset: cell (5, 2)
    // starts at 2 * 8 * 64 + 5 = 1029.
    std::uint8_t* out =
        level.bytes.data() + static_cast<std::size_t>(row) * tileSize * PackedLevel::stride + column;
    if (reduced(src)) {
        const std::uint8_t* in = bits_.data() + static_cast<std::size_t>(src.top) * bitsStride + src.left / 8;
        // Whole bytes are replaced, so nothing of the cell's earlier content needs clearing.
        for (int y = 0; y < tileSize; ++y) out[y * PackedLevel::stride] = in[y * bitsStride];
        return;
    }
    // A square reaching past the reduced part: pixel by pixel, as copyToLevel does.
    for (int y = 0; y < tileSize; ++y) {
        unsigned byte = 0;
        for (int x = 0; x < tileSize; ++x) {
            const std::int64_t sx = std::int64_t{src.left} + x, sy = std::int64_t{src.top} + y;
            const bool inside = sx >= 0 && sy >= 0 && sx < sheet_.width() && sy < sheet_.height();
            // The checkerboard takes level coordinates, so both draw overloads give the same
            // pixels here; a square wholly off the sheet becomes 0x55 and 0xAA in turn.
            const Rgb c =
                inside ? reduceToBlackWhite(sheet_.readPixel(static_cast<int>(sx), static_cast<int>(sy)))
                       : outsideSheetPixel(column * tileSize + x, row * tileSize + y);
            if (c == clWhite) byte |= 0x80u >> x;
        }
        out[y * PackedLevel::stride] = static_cast<std::uint8_t>(byte);
    }
}

Rect drawArea(const Bitmap& sheet, Bitmap& level, int column, int row, const TileSelection& first,
              const TileSelection& second) {
    if (second.column < first.column || second.row < first.row) return {};
    // The second tile is included, hence the added tileSize: from (2, 1) to (4, 1) the source is
    // 24 x 8 pixels.
    const Rect src{first.column * tileSize, first.row * tileSize, second.column * tileSize + tileSize,
                   second.row * tileSize + tileSize};
    return copyToLevel(sheet, src, level, column * tileSize, row * tileSize);
}

void drawFirstMark(Bitmap& shownSheet, const TileSelection& first) {
    const int x = first.column * tileSize, y = first.row * tileSize;
    // The strokes share the corner (x, y), where the first ends and the second starts.
    shownSheet.drawLine(x + 7, y, x, y, clGreen);
    shownSheet.drawLine(x, y, x, y + 7, clGreen);
}

void drawSecondMark(Bitmap& shownSheet, const TileSelection& second) {
    const int x = second.column * tileSize, y = second.row * tileSize;
    // These strokes meet at the opposite corner, so with both selections on one tile the two marks
    // frame it together.
    shownSheet.drawLine(x + 7, y, x + 7, y + 7, clBlue);
    shownSheet.drawLine(x + 7, y + 7, x, y + 7, clBlue);
}

}  // namespace tuilage
