// SPDX-License-Identifier: GPL-2.0-or-later
// Tiles drawn into the black-and-white level picture and the two selection marks.
#include "level/level_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "picture/decoders.h"
#include "resources/embedded.h"

namespace tuilage {
namespace {

// Checks how 8 by 8 tiles of a sheet, 16 to a row, reach the 512 by 256 level picture in black and
// white. The drawCell tests compare its pixels with the reduced sheet, or with the checkerboard
// where the sheet has none; drawCell then serves as the measure for CellDrawer, which must match
// it in a Bitmap and in the one-bit PackedLevel. The others cover blocks drawn by drawArea,
// cutting at the level's edges, the blank level, and the selection marks, which go onto the sheet
// and keep their colours there.
TEST(LevelPicture, ColoursReduceByLuminance) {
    // The greys place the limit between 127 and 128. Full red and full blue stay black even
    // together, while full green alone is bright enough for white.
    const std::pair<Rgb, Rgb> cases[] = {
        {clWhite, clWhite},
        {clBlack, clBlack},
        {clRed, clBlack},
        {rgb(128, 0, 0), clBlack},
        {clGreen, clBlack},
        {clBlue, clBlack},
        {rgb(128, 128, 128), clWhite},
        {rgb(127, 127, 127), clBlack},
        {rgb(192, 192, 192), clWhite},
        {rgb(255, 255, 0), clWhite},
        {rgb(0, 255, 255), clWhite},
        {rgb(255, 0, 255), clBlack},
        {rgb(0, 255, 0), clWhite},
        {rgb(0, 128, 128), clBlack},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(reduceToBlackWhite(in), out) << std::hex << in;
}

// The two marked pixels sit in opposite corners, so a tile shifted or mirrored when copied shows
// up, and the red one shows that colours are reduced.
Bitmap testSheet() {
    Bitmap sheet(128, 128, clWhite);
    // Tile 17 (column 1, row 1): a red pixel at its top-left, black at its bottom-right.
    sheet.setPixel(8, 8, clRed);
    sheet.setPixel(15, 15, clBlack);
    return sheet;
}

TEST(LevelPicture, DrawCellCopiesTheTileReduced) {
    const Bitmap sheet = testSheet();
    Bitmap level(512, 256, clWhite);
    const Rect changed = drawCell(sheet, level, 12, 6, 17);
    // Cell (12, 6) starts at 12 * 8 = 96 and 6 * 8 = 48; right and bottom lie one past its last
    // pixel.
    EXPECT_EQ(changed.left, 96);
    EXPECT_EQ(changed.top, 48);
    EXPECT_EQ(changed.right, 104);
    EXPECT_EQ(changed.bottom, 56);
    // The whole picture is walked, so a pixel drawn outside the cell fails as well.
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 512; ++x) {
            const bool black = (x == 96 && y == 48) || (x == 103 && y == 55);
            ASSERT_EQ(level.readPixel(x, y), black ? clBlack : clWhite) << x << "," << y;
        }
    }
}

TEST(LevelPicture, TilesOutsideTheSheetShowTheCheckerboard) {
    const Bitmap sheet = testSheet();
    const struct {
        const char* name;
        const Bitmap& sheet;
        std::int32_t tile;
    } cases[] = {{"tile 300", sheet, 300}, {"tile -5", sheet, -5}, {"tile 999", sheet, 999}};
    // Tile 1 starts at sheet column 8, which neither the empty sheet nor the 8-pixel-wide one
    // reaches.
    const Bitmap empty;
    const Bitmap small(8, 8, clWhite);
    for (const auto& c : cases) {
        Bitmap level(512, 256, clWhite);
        drawCell(c.sheet, level, 2, 3, c.tile);
        // The pattern depends on the place in the level picture, not in the tile; cell (2, 3)
        // covers columns 16 to 23 and rows 24 to 31.
        for (int y = 24; y < 32; ++y)
            for (int x = 16; x < 24; ++x) ASSERT_EQ(level.readPixel(x, y), outsideSheetPixel(x, y)) << c.name;
    }
    for (const Bitmap* s : {&empty, &small}) {
        Bitmap level(512, 256, clWhite);
        drawCell(*s, level, 0, 0, 1);
        EXPECT_EQ(level.readPixel(0, 0), clBlack);
        EXPECT_EQ(level.readPixel(1, 0), clWhite);
        EXPECT_EQ(level.readPixel(1, 1), clBlack);
    }
}

// A tile that lies partly outside a small sheet: its inside part copied, the rest patterned.
TEST(LevelPicture, TileAcrossTheSheetEdgeMixesSheetAndCheckerboard) {
    // Tile 1 covers sheet columns 8 to 15, of which this sheet has 8 to 11.
    Bitmap sheet(12, 12, clWhite);
    // The last column inside the sheet is red, so it must come out black at level column 35; the
    // checkerboard starts at column 36.
    for (int y = 0; y < 12; ++y) sheet.setPixel(11, y, clRed);
    Bitmap level(512, 256, clWhite);
    drawCell(sheet, level, 4, 2, 1);
    for (int y = 16; y < 24; ++y) {
        for (int x = 32; x < 40; ++x) {
            // Goes from the level pixel back to the sheet pixel it came from: x = 35 gives 8 + 35
            // - 32 = 11.
            const int sx = 8 + x - 32, sy = y - 16;
            const Rgb want = sheet.contains(sx, sy) ? reduceToBlackWhite(sheet.readPixel(sx, sy))
                                                    : outsideSheetPixel(x, y);
            ASSERT_EQ(level.readPixel(x, y), want) << x << "," << y;
        }
    }
}

// Every cell drawn by drawer, into a bitmap and into the packed picture, as
// drawCell draws it from sheet: in range, out of range, off the level, and
// every tile of the sheet one to a cell.
void expectDrawsAsDrawCell(const CellDrawer& drawer, const Bitmap& sheet, const std::string& what) {
    const std::int32_t tiles[] = {-300, -17, -5, -1, 0, 17, 255, 256, 300, 999};
    // Three cells on the level, then three just off it, where nothing may be drawn and the
    // rectangle must still equal drawCell's.
    const std::pair<int, int> cells[] = {{0, 0}, {5, 7}, {63, 31}, {-1, 0}, {64, 31}, {0, 32}};
    Bitmap expected(512, 256, clWhite), drawn(512, 256, clWhite);
    // Has to start white throughout, as the bitmaps do, or the cells left undrawn would count as
    // wrong bits below.
    PackedLevel packed;
    for (const std::int32_t tile : tiles) {
        for (const auto& [column, row] : cells) {
            const Rect want = drawCell(sheet, expected, column, row, tile);
            const Rect got = drawer.draw(drawn, column, row, tile);
            drawer.draw(packed, column, row, tile);
            EXPECT_EQ(std::tie(got.left, got.top, got.right, got.bottom),
                      std::tie(want.left, want.top, want.right, want.bottom))
                << what << " tile " << tile << " at " << column << "," << row;
        }
    }
    EXPECT_EQ(drawn, expected) << what;
    Bitmap allExpected(512, 256, clWhite), allDrawn(512, 256, clWhite);
    PackedLevel allPacked;
    // Each tile gets a cell of its own, so none is covered by a later one: tile 65 goes to column
    // 1, row 1.
    for (int tile = 0; tile < 256; ++tile) {
        drawCell(sheet, allExpected, tile % 64, tile / 64, tile);
        drawer.draw(allDrawn, tile % 64, tile / 64, tile);
        drawer.draw(allPacked, tile % 64, tile / 64, tile);
    }
    EXPECT_EQ(allDrawn, allExpected) << what;
    // One count over both pictures gives a single failure instead of one for each of up to 262144
    // pixels.
    int wrongBits = 0;
    for (const auto& [picture, bits] : {std::pair{&expected, &packed}, std::pair{&allExpected, &allPacked}}) {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 512; ++x) {
                // One bit a pixel, the leftmost in the high bit, set for white: x = 10 is bit 5 of
                // the row's byte 1.
                const bool white = (bits->bytes[y * PackedLevel::stride + x / 8] >> (7 - x % 8)) & 1;
                wrongBits += white != (picture->readPixel(x, y) == clWhite);
            }
        }
    }
    EXPECT_EQ(wrongBits, 0) << what;
}

// The drawer reduces the sheet once; every cell must still come out as drawCell draws it.
TEST(LevelPicture, CellDrawerDrawsWhatDrawCellDraws) {
    Bitmap coloured(128, 128);
    const Rgb colours[] = {clWhite, clBlack, clRed, rgb(200, 200, 200), rgb(60, 60, 60), clBlue, clGreen};
    // The colours repeat every 7 pixels, out of step with the 8-pixel tiles, so neighbouring tiles
    // differ and a wrong tile is noticed.
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) coloured.setPixel(x, y, colours[(x * 3 + y * 5) % 7]);
    // Tiles are counted 16 to a row even on this wider sheet: 999 = 62 * 16 + 7, which covers
    // columns 56 to 63 and rows 496 to 503.
    Bitmap big(200, 700, clBlack);
    big.setPixel(60, 500, clWhite);  // inside tile 999, beyond the first 256
    const Bitmap small(12, 12, clRed);
    const Bitmap none;
    const Bitmap builtIn = decodeBmp(defaultSheetBmp());
    const std::pair<const Bitmap*, const char*> sheets[] = {{&coloured, "coloured"},
                                                            {&big, "big"},
                                                            {&small, "small"},
                                                            {&none, "none"},
                                                            {&builtIn, "built-in sheet"}};
    // The temporary drawer lives until the call returns, so the reference to it stays valid
    // throughout.
    for (const auto& [sheet, what] : sheets) expectDrawsAsDrawCell(CellDrawer(*sheet), *sheet, what);
}

TEST(LevelPicture, BlankLevelIsTheStoredOne) { EXPECT_EQ(blankLevel(), decodeBmp(blankLevelBmp())); }

TEST(LevelPicture, CellsBeyondTheEdgesAreCut) {
    // A black sheet on a white level makes any pixel drawn by mistake visible.
    const Bitmap sheet(128, 128, clBlack);
    Bitmap level(512, 256, clWhite);
    EXPECT_EQ(drawCell(sheet, level, -1, 0, 0).width(), 0);
    EXPECT_EQ(drawCell(sheet, level, 64, 0, 0).width(), 0);
    EXPECT_EQ(level, Bitmap(512, 256, clWhite));
    // The 3 by 3 block starts in the last cell, so just its first tile is on the level and the
    // rectangle is cut to 504 to 512 across.
    const Rect r = drawArea(sheet, level, 63, 31, {0, 0, 0}, {2, 2, 34});
    EXPECT_EQ(r.left, 504);
    EXPECT_EQ(r.right, 512);
    EXPECT_EQ(r.bottom, 256);
}

TEST(LevelPicture, AreaDrawsTheBlockOrNothingWhenReversed) {
    const Bitmap sheet = testSheet();
    Bitmap level(512, 256, clWhite);
    // Both corners count: columns 1 to 2 and rows 1 to 2 make two cells each way, 16 pixels.
    const Rect r = drawArea(sheet, level, 0, 0, {1, 1, 17}, {2, 2, 34});
    EXPECT_EQ(r.width(), 16);
    EXPECT_EQ(r.height(), 16);
    EXPECT_EQ(level.readPixel(0, 0), clBlack);  // the red pixel of tile 17
    EXPECT_EQ(level.readPixel(7, 7), clBlack);
    const Bitmap before = level;
    // The second corner lies left of the first here and above it in the next call; either alone is
    // enough for nothing to be drawn.
    EXPECT_EQ(drawArea(sheet, level, 5, 5, {2, 2, 34}, {1, 3, 49}).width(), 0);
    EXPECT_EQ(drawArea(sheet, level, 5, 5, {2, 2, 34}, {3, 1, 19}).width(), 0);
    EXPECT_EQ(level, before);
}

// As sets, the pixels compare whatever order they were found in, and a stray one anywhere in the
// bitmap makes them differ.
std::set<std::pair<int, int>> pixelsOf(const Bitmap& b, Rgb colour) {
    std::set<std::pair<int, int>> out;
    for (int y = 0; y < b.height(); ++y)
        for (int x = 0; x < b.width(); ++x)
            if (b.readPixel(x, y) == colour) out.emplace(x, y);
    return out;
}

TEST(LevelPicture, MarksSetFourteenPixelsEach) {
    Bitmap sheet(128, 128, clWhite);
    drawFirstMark(sheet, {1, 2, 33});
    drawSecondMark(sheet, {15, 15, 255});
    // Tile 33 starts at (8, 16) and tile 255 at (120, 120). Each mark is two edges of 7 pixels;
    // the corner where they meet belongs to one edge alone, so the sum is 14 without a duplicate.
    std::set<std::pair<int, int>> green, blue;
    for (int i = 1; i <= 7; ++i) green.emplace(8 + i, 16);    // top edge, its left corner excluded
    for (int i = 0; i <= 6; ++i) green.emplace(8, 16 + i);    // left edge, its bottom corner excluded
    for (int i = 0; i <= 6; ++i) blue.emplace(127, 120 + i);  // right edge
    for (int i = 1; i <= 7; ++i) blue.emplace(120 + i, 127);  // bottom edge, its left corner excluded
    EXPECT_EQ(pixelsOf(sheet, clGreen), green);
    EXPECT_EQ(pixelsOf(sheet, clBlue), blue);
    EXPECT_EQ(green.size(), 14u);
    EXPECT_EQ(blue.size(), 14u);
}

}  // namespace
}  // namespace tuilage
