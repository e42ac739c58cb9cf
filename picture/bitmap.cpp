// SPDX-License-Identifier: GPL-2.0-or-later
// The pixel operations: rectangle copy cut at both pictures' edges, pen lines.
#include "picture/bitmap.h"

#include <algorithm>
#include <cstdlib>

namespace tuilage {

Bitmap::Bitmap(int width, int height, Rgb fill)
    : width_(std::clamp(width, 0, maxSide)),
      height_(std::clamp(height, 0, maxSide)),
      pixels_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), fill) {}

void Bitmap::copyRect(const Bitmap& src, const Rect& srcRect, int dstLeft, int dstTop) {
    // Clip in 64 bits: the rectangle's edges come from tile numbers a file may set.
    std::int64_t sx0 = srcRect.left, sy0 = srcRect.top, sx1 = srcRect.right, sy1 = srcRect.bottom;
    std::int64_t dx0 = dstLeft, dy0 = dstTop;
    if (sx0 < 0) {
        dx0 -= sx0;
        sx0 = 0;
    }
    if (sy0 < 0) {
        dy0 -= sy0;
        sy0 = 0;
    }
    if (dx0 < 0) {
        sx0 -= dx0;
        dx0 = 0;
    }
    if (dy0 < 0) {
        sy0 -= dy0;
        dy0 = 0;
    }
    sx1 = std::min<std::int64_t>({sx1, src.width_, sx0 + (width_ - dx0)});
    sy1 = std::min<std::int64_t>({sy1, src.height_, sy0 + (height_ - dy0)});
    if (sx1 <= sx0 || sy1 <= sy0) return;
    const auto count = static_cast<std::size_t>(sx1 - sx0);
    for (std::int64_t y = sy0; y < sy1; ++y) {
        const Rgb* from = src.row(static_cast<int>(y)) + sx0;
        Rgb* to = row(static_cast<int>(dy0 + (y - sy0))) + dx0;
        std::copy_n(from, count, to);
    }
}

void Bitmap::drawLine(int x0, int y0, int x1, int y1, Rgb pen) {
    // Bresenham over every point but the last, as the platform draws its pen lines.
    const int dx = std::abs(x1 - x0), sx = x0 < x1 ? 1 : -1;
    const int dy = -std::abs(y1 - y0), sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    int x = x0, y = y0;
    while (x != x1 || y != y1) {
        setPixel(x, y, pen);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

}  // namespace tuilage
