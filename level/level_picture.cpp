// Tiles of the clean sheet drawn into the black-and-white level picture, and
// the selection marks drawn into the shown sheet.
#include "level/level_picture.h"

#include <algorithm>

namespace tuilage {

Rgb reduceToBlackWhite(Rgb c) {
    const unsigned luminance = 299 * redOf(c) + 587 * greenOf(c) + 114 * blueOf(c);
    return luminance < 128 * 1000 ? clBlack : clWhite;
}

Rgb outsideSheetPixel(int levelX, int levelY) { return ((levelX + levelY) & 1) == 0 ? clBlack : clWhite; }

Rect copyToLevel(const Bitmap& sheet, const Rect& src, Bitmap& level, int dstLeft, int dstTop) {
    // 64-bit edges: a tile number read from a file can put the source far away.
    const std::int64_t x0 = std::max<std::int64_t>(dstLeft, 0);
    const std::int64_t y0 = std::max<std::int64_t>(dstTop, 0);
    const std::int64_t x1 = std::min<std::int64_t>(std::int64_t{dstLeft} + src.width(), level.width());
    const std::int64_t y1 = std::min<std::int64_t>(std::int64_t{dstTop} + src.height(), level.height());
    if (x1 <= x0 || y1 <= y0) return {};
    for (std::int64_t y = y0; y < y1; ++y) {
        const std::int64_t sy = src.top + (y - dstTop);
        Rgb* out = level.row(static_cast<int>(y));
        for (std::int64_t x = x0; x < x1; ++x) {
            const std::int64_t sx = src.left + (x - dstLeft);
            const bool inside = sx >= 0 && sy >= 0 && sx < sheet.width() && sy < sheet.height();
            out[x] = inside ? reduceToBlackWhite(sheet.readPixel(static_cast<int>(sx), static_cast<int>(sy)))
                            : outsideSheetPixel(static_cast<int>(x), static_cast<int>(y));
        }
    }
    return Rect{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1), static_cast<int>(y1)};
}

Rect drawCell(const Bitmap& sheet, Bitmap& level, int column, int row, std::int32_t tile) {
    const int left = sheetColumnOf(tile) * tileSize;
    const int top = sheetRowOf(tile) * tileSize;
    return copyToLevel(sheet, Rect{left, top, left + tileSize, top + tileSize}, level, column * tileSize,
                       row * tileSize);
}

Rect drawArea(const Bitmap& sheet, Bitmap& level, int column, int row, const TileSelection& first,
              const TileSelection& second) {
    if (second.column < first.column || second.row < first.row) return {};
    const Rect src{first.column * tileSize, first.row * tileSize, second.column * tileSize + tileSize,
                   second.row * tileSize + tileSize};
    return copyToLevel(sheet, src, level, column * tileSize, row * tileSize);
}

void drawFirstMark(Bitmap& shownSheet, const TileSelection& first) {
    const int x = first.column * tileSize, y = first.row * tileSize;
    shownSheet.drawLine(x + 7, y, x, y, clGreen);
    shownSheet.drawLine(x, y, x, y + 7, clGreen);
}

void drawSecondMark(Bitmap& shownSheet, const TileSelection& second) {
    const int x = second.column * tileSize, y = second.row * tileSize;
    shownSheet.drawLine(x + 7, y, x + 7, y + 7, clBlue);
    shownSheet.drawLine(x + 7, y + 7, x, y + 7, clBlue);
}

}  // namespace tuilage
