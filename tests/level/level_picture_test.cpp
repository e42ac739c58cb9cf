// Tiles drawn into the black-and-white level picture and the two selection marks.
#include "level/level_picture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/decoders.h"
#include "resources/embedded.h"

namespace tuilage {
namespace {

TEST(LevelPicture, ColoursReduceByLuminance) {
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
    EXPECT_EQ(changed.left, 96);
    EXPECT_EQ(changed.top, 48);
    EXPECT_EQ(changed.right, 104);
    EXPECT_EQ(changed.bottom, 56);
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
    const Bitmap empty;
    const Bitmap small(8, 8, clWhite);
    for (const auto& c : cases) {
        Bitmap level(512, 256, clWhite);
        drawCell(c.sheet, level, 2, 3, c.tile);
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
    Bitmap sheet(12, 12, clWhite);
    for (int y = 0; y < 12; ++y) sheet.setPixel(11, y, clRed);
    Bitmap level(512, 256, clWhite);
    drawCell(sheet, level, 4, 2, 1);
    for (int y = 16; y < 24; ++y) {
        for (int x = 32; x < 40; ++x) {
            const int sx = 8 + x - 32, sy = y - 16;
            const Rgb want = sheet.contains(sx, sy) ? reduceToBlackWhite(sheet.readPixel(sx, sy))
                                                    : outsideSheetPixel(x, y);
            ASSERT_EQ(level.readPixel(x, y), want) << x << "," << y;
        }
    }
}

// Every cell drawn by drawer, into a bitmap and into the packed picture, as
// drawCell draws it from sheet: in range, out of range, off the level.
void expectDrawsAsDrawCell(const CellDrawer& drawer, const Bitmap& sheet, const std::string& what) {
    const std::int32_t tiles[] = {-300, -17, -5, -1, 0, 17, 255, 256, 300, 999};
    const std::pair<int, int> cells[] = {{0, 0}, {5, 7}, {63, 31}, {-1, 0}, {64, 31}, {0, 32}};
    Bitmap expected(512, 256, clWhite), drawn(512, 256, clWhite);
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
    // Every tile of the sheet in the packed picture too, one to a cell.
    Bitmap allExpected(512, 256, clWhite);
    PackedLevel allPacked;
    for (int tile = 0; tile < 256; ++tile) {
        drawCell(sheet, allExpected, tile % 64, tile / 64, tile);
        drawer.draw(allPacked, tile % 64, tile / 64, tile);
    }
    EXPECT_EQ(drawn, expected) << what;
    int wrongBits = 0;
    for (const auto& [picture, bits] : {std::pair{&expected, &packed}, std::pair{&allExpected, &allPacked}}) {
        for (int y = 0; y < 256; ++y) {
            for (int x = 0; x < 512; ++x) {
                const bool white = (bits->bytes[y * PackedLevel::stride + 1 + x / 8] >> (7 - x % 8)) & 1;
                wrongBits += white != (picture->readPixel(x, y) == clWhite);
            }
            // No cell, on the level or off it, reaches a row's filter byte.
            wrongBits += bits->bytes[y * PackedLevel::stride] != 0;
        }
    }
    EXPECT_EQ(wrongBits, 0) << what;
}

// The drawer reduces the sheet once; every cell must still come out as drawCell draws it.
TEST(LevelPicture, CellDrawerDrawsWhatDrawCellDraws) {
    Bitmap coloured(128, 128);
    const Rgb colours[] = {clWhite, clBlack, clRed, rgb(200, 200, 200), rgb(60, 60, 60), clBlue, clGreen};
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) coloured.setPixel(x, y, colours[(x * 3 + y * 5) % 7]);
    Bitmap big(200, 700, clBlack);
    big.setPixel(60, 500, clWhite);  // inside tile 999, beyond the first 256
    const Bitmap small(12, 12, clRed);
    const Bitmap none;
    const std::pair<const Bitmap*, const char*> sheets[] = {
        {&coloured, "coloured"}, {&big, "big"}, {&small, "small"}, {&none, "none"}};
    for (const auto& [sheet, what] : sheets) expectDrawsAsDrawCell(CellDrawer(*sheet), *sheet, what);
}

// A BMP file of 128 x 128 pixels at 4 bits a pixel, as the built-in sheet is stored.
struct SheetBmp {
    bool topDown = false;
    std::uint32_t coloursUsed = 0;
    std::uint16_t bitCount = 4;
    std::uint32_t compression = 0;
    std::int32_t width = 128;
    std::size_t cut = 0;  // bytes missing at the end

    std::vector<std::uint8_t> bytes() const {
        std::vector<std::uint8_t> b;
        const auto put = [&b](std::uint32_t v, int n) {
            for (int i = 0; i < n; ++i) b.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
        };
        const std::uint32_t pixelsAt = 14 + 40 + 16 * 4, size = pixelsAt + 64 * 128;
        b.push_back('B');
        b.push_back('M');
        put(size, 4);
        put(0, 4);
        put(pixelsAt, 4);
        put(40, 4);
        put(static_cast<std::uint32_t>(width), 4);
        put(static_cast<std::uint32_t>(topDown ? -128 : 128), 4);
        put(1, 2);
        put(bitCount, 2);
        put(compression, 4);
        put(64 * 128, 4);
        put(3780, 4);
        put(3780, 4);
        put(coloursUsed, 4);
        put(0, 4);
        // Colours on both sides of the luminance threshold, and a fourth byte that is ignored.
        const Rgb palette[16] = {clBlack,
                                 clWhite,
                                 clRed,
                                 clGreen,
                                 clBlue,
                                 rgb(128, 128, 128),
                                 rgb(127, 127, 127),
                                 rgb(255, 255, 0),
                                 rgb(0, 255, 255),
                                 rgb(255, 0, 255),
                                 rgb(0, 255, 0),
                                 rgb(0, 128, 128),
                                 rgb(192, 192, 192),
                                 rgb(10, 200, 90),
                                 rgb(250, 30, 200),
                                 rgb(90, 90, 255)};
        for (const Rgb c : palette) put(c | 0x5A000000u, 4);
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 64; ++x)
                b.push_back(static_cast<std::uint8_t>((x * 7 + y * 13 + x * y) & 0xFF));
        b.resize(b.size() - cut);
        return b;
    }
};

// The built-in sheet, and files like it, read straight to bits draw what the decoded picture draws.
TEST(LevelPicture, SheetBmpReadToBitsDrawsWhatItsPictureDraws) {
    const std::pair<std::vector<std::uint8_t>, const char*> files[] = {
        {std::vector<std::uint8_t>(defaultSheetBmp().begin(), defaultSheetBmp().end()), "built-in sheet"},
        {SheetBmp{}.bytes(), "bottom-up"},
        {SheetBmp{.topDown = true}.bytes(), "top-down"},
        {SheetBmp{.coloursUsed = 16}.bytes(), "16 colours named"},
    };
    for (const auto& [file, what] : files) {
        std::vector<std::uint8_t> bits = reduceSheetBmp(file);
        ASSERT_EQ(bits.size(), 16u * 128) << what;
        expectDrawsAsDrawCell(CellDrawer(std::move(bits)), decodeBmp(file), what);
    }
}

// Anything else is left to the picture decoder.
TEST(LevelPicture, OtherFilesAreNotReadToBits) {
    const std::pair<std::vector<std::uint8_t>, const char*> files[] = {
        {SheetBmp{.coloursUsed = 8}.bytes(), "8 colours"},
        {SheetBmp{.bitCount = 8}.bytes(), "8 bits a pixel"},
        {SheetBmp{.compression = 2}.bytes(), "run-length compressed"},
        {SheetBmp{.width = 64}.bytes(), "64 pixels wide"},
        {SheetBmp{.cut = 1}.bytes(), "last byte missing"},
        {SheetBmp{.cut = 64 * 128 + 30}.bytes(), "cut in its colours"},
        {std::vector<std::uint8_t>(blankLevelBmp().begin(), blankLevelBmp().end()), "the blank level"},
        {{}, "empty"},
    };
    for (const auto& [file, what] : files) EXPECT_TRUE(reduceSheetBmp(file).empty()) << what;
}

TEST(LevelPicture, BlankLevelIsTheStoredOne) { EXPECT_EQ(blankLevel(), decodeBmp(blankLevelBmp())); }

TEST(LevelPicture, CellsBeyondTheEdgesAreCut) {
    const Bitmap sheet(128, 128, clBlack);
    Bitmap level(512, 256, clWhite);
    EXPECT_EQ(drawCell(sheet, level, -1, 0, 0).width(), 0);
    EXPECT_EQ(drawCell(sheet, level, 64, 0, 0).width(), 0);
    EXPECT_EQ(level, Bitmap(512, 256, clWhite));
    const Rect r = drawArea(sheet, level, 63, 31, {0, 0, 0}, {2, 2, 34});
    EXPECT_EQ(r.left, 504);
    EXPECT_EQ(r.right, 512);
    EXPECT_EQ(r.bottom, 256);
}

TEST(LevelPicture, AreaDrawsTheBlockOrNothingWhenReversed) {
    const Bitmap sheet = testSheet();
    Bitmap level(512, 256, clWhite);
    const Rect r = drawArea(sheet, level, 0, 0, {1, 1, 17}, {2, 2, 34});
    EXPECT_EQ(r.width(), 16);
    EXPECT_EQ(r.height(), 16);
    EXPECT_EQ(level.readPixel(0, 0), clBlack);  // the red pixel of tile 17
    EXPECT_EQ(level.readPixel(7, 7), clBlack);
    const Bitmap before = level;
    EXPECT_EQ(drawArea(sheet, level, 5, 5, {2, 2, 34}, {1, 3, 49}).width(), 0);
    EXPECT_EQ(drawArea(sheet, level, 5, 5, {2, 2, 34}, {3, 1, 19}).width(), 0);
    EXPECT_EQ(level, before);
}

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
