// SPDX-License-Identifier: GPL-2.0-or-later
// Pixel reads, rectangle copies cut at both pictures' edges, and pen lines.
#include "picture/bitmap.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

// A picture whose every pixel tells its own place: rgb(x, y, 1).
Bitmap numbered(int w, int h) {
    Bitmap b(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) b.setPixel(x, y, rgb(x, y, 1));
    return b;
}

TEST(Bitmap, ReadsOutsideAsNotBlack) {
    const Bitmap b(4, 3, clBlack);
    EXPECT_EQ(b.readPixel(0, 0), clBlack);
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{-1, 0}, {0, -1}, {4, 0}, {0, 3}, {1 << 30, 5}}) {
        EXPECT_NE(b.readPixel(x, y), 0u) << x << "," << y;
    }
    EXPECT_NE(Bitmap().readPixel(0, 0), 0u);
}

TEST(Bitmap, CopyExcludesRightAndBottomAndCutsAtBothEdges) {
    const Bitmap src = numbered(8, 8);
    const struct {
        Rect from;
        int toX, toY;
        // Expected: the destination pixels that change, as (dx, dy) → source (sx, sy).
        int firstDx, firstDy, lastDx, lastDy, srcX, srcY;
    } cases[] = {
        {{0, 0, 2, 2}, 1, 1, 1, 1, 2, 2, 0, 0},    // plain 2 x 2, right/bottom excluded
        {{6, 6, 10, 10}, 0, 0, 0, 0, 1, 1, 6, 6},  // cut at the source's edges
        {{-2, -2, 2, 2}, 0, 0, 2, 2, 3, 3, 0, 0},  // source left of 0 shifts the destination
        {{0, 0, 4, 4}, -1, -1, 0, 0, 2, 2, 1, 1},  // cut at the destination's edges
        {{0, 0, 8, 8}, 3, 3, 3, 3, 3, 3, 0, 0},    // destination 4 x 4: only its corner
    };
    for (const auto& c : cases) {
        Bitmap dst(4, 4, clWhite);
        dst.copyRect(src, c.from, c.toX, c.toY);
        for (int y = 0; y < 4; ++y) {
            for (int x = 0; x < 4; ++x) {
                const bool inside = x >= c.firstDx && x <= c.lastDx && y >= c.firstDy && y <= c.lastDy;
                const Rgb want = inside ? rgb(c.srcX + x - c.firstDx, c.srcY + y - c.firstDy, 1) : clWhite;
                EXPECT_EQ(dst.readPixel(x, y), want)
                    << "case from " << c.from.left << "," << c.from.top << " pixel " << x << "," << y;
            }
        }
    }
}

TEST(Bitmap, CopyOfEmptyOrFarRectanglesChangesNothing) {
    const Bitmap src = numbered(8, 8);
    const Bitmap blank(4, 4, clWhite);
    for (const Rect r :
         {Rect{2, 2, 2, 5}, Rect{5, 5, 2, 2}, Rect{100, 0, 108, 8}, Rect{-50, -50, -42, -42}}) {
        Bitmap dst = blank;
        dst.copyRect(src, r, 0, 0);
        EXPECT_EQ(dst, blank);
    }
    Bitmap dst = blank;
    dst.copyRect(Bitmap(), Rect{0, 0, 8, 8}, 0, 0);
    EXPECT_EQ(dst, blank);
}

TEST(Bitmap, LineDrawsItsFirstPointAndNotItsLast) {
    Bitmap b(10, 10, clWhite);
    b.drawLine(7, 0, 0, 0, clGreen);
    for (int x = 0; x < 10; ++x) EXPECT_EQ(b.readPixel(x, 0), x >= 1 && x <= 7 ? clGreen : clWhite) << x;
    b.drawLine(0, 2, 0, 9, clBlue);
    for (int y = 1; y < 10; ++y) EXPECT_EQ(b.readPixel(0, y), y >= 2 && y <= 8 ? clBlue : clWhite) << y;
    Bitmap point(3, 3, clWhite);
    point.drawLine(1, 1, 1, 1, clBlue);
    EXPECT_EQ(point, Bitmap(3, 3, clWhite));
    Bitmap cut(3, 3, clWhite);
    cut.drawLine(-5, 1, 5, 1, clBlue);
    for (int x = 0; x < 3; ++x) EXPECT_EQ(cut.readPixel(x, 1), clBlue);
}

}  // namespace
}  // namespace tuilage
