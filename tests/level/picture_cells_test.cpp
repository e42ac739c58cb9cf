// SPDX-License-Identifier: GPL-2.0-or-later
// A level picture cut into cells and read back: only pure black is read, the
// tiles compared as the level picture draws them, the first of equal tiles
// chosen, and the distinct cells made a sheet in the order they appear.
#include "level/picture_cells.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

// The pattern whose row y is rows[y].
CellPattern pattern(std::initializer_list<unsigned> rows) {
    CellPattern out{};
    std::size_t y = 0;
    for (const unsigned row : rows) out[y++] = static_cast<std::uint8_t>(row);
    return out;
}

// Pattern k: its number in the top row, a mark below so that none but 0 is blank.
CellPattern numbered(unsigned k) { return k == 0 ? blankPattern : pattern({k & 0xFFu, k >> 8, 0x81}); }

void paint(Bitmap& picture, int column, int row, const CellPattern& cell) {
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            if ((cell[static_cast<std::size_t>(y)] >> (7 - x)) & 1u)
                picture.setPixel(column * 8 + x, row * 8 + y, clBlack);
        }
    }
}

TEST(PictureCells, OnlyPureBlackIsSetRowByRowLeftmostInTheHighBit) {
    Bitmap picture(512, 256, clWhite);
    picture.setPixel(0, 0, clBlack);              // cell (0, 0), top-left
    picture.setPixel(7, 7, clBlack);              // its bottom-right
    picture.setPixel(3, 3, rgb(0, 0, 1));         // almost black: white
    picture.setPixel(4, 4, clRed);                // black in the level picture, white here
    picture.setPixel(511, 255, clBlack);          // cell (63, 31)
    picture.setPixel(9 * 8 + 1, 2 * 8, clBlack);  // cell (9, 2)
    const std::vector<CellPattern> cells = levelPictureCells(picture);
    ASSERT_EQ(cells.size(), 2048u);
    EXPECT_EQ(cells[0], pattern({0x80, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(cells[2047], pattern({0, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(cells[2 * 64 + 9], pattern({0x40}));
    std::size_t blank = 0;
    for (const CellPattern& cell : cells) blank += cell == blankPattern ? 1 : 0;
    EXPECT_EQ(blank, 2045u);

    // A picture smaller than a level: what it lacks is white.
    const Bitmap black(10, 9, clBlack);
    const std::vector<CellPattern> small = levelPictureCells(black);
    EXPECT_EQ(small[0], pattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(small[1], pattern({0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(small[64], pattern({0xFF}));
    EXPECT_EQ(small[2], blankPattern);
}

// Read as drawn, every dark colour is set; one pass gives both readings.
TEST(PictureCells, ReadAsDrawnDarkColoursAreSet) {
    Bitmap picture(512, 256, clWhite);
    picture.setPixel(3, 3, rgb(0, 0, 1));            // almost black
    picture.setPixel(4, 4, clRed);                   // dark
    picture.setPixel(5, 5, rgb(200, 200, 200));      // light grey: white
    picture.setPixel(511, 255, rgb(100, 100, 100));  // dark grey, cell (63, 31)
    picture.setPixel(9 * 8 + 1, 2 * 8, clBlack);     // cell (9, 2)
    const std::vector<CellPattern> drawn = levelPictureCells(picture, CellReading::asDrawn);
    ASSERT_EQ(drawn.size(), 2048u);
    EXPECT_EQ(drawn[0], pattern({0, 0, 0, 0x10, 0x08, 0, 0, 0}));
    EXPECT_EQ(drawn[2047], pattern({0, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(drawn[2 * 64 + 9], pattern({0x40}));
    const PictureCells both = levelPictureCellsBothWays(picture);
    EXPECT_EQ(both.pureBlack, levelPictureCells(picture));
    EXPECT_EQ(both.asDrawn, drawn);

    // What a smaller picture lacks is white read either way.
    const PictureCells small = levelPictureCellsBothWays(Bitmap(10, 9, clRed));
    EXPECT_EQ(small.pureBlack[0], blankPattern);
    EXPECT_EQ(small.asDrawn[0], pattern({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}));
    EXPECT_EQ(small.asDrawn[1], pattern({0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0, 0xC0}));
    EXPECT_EQ(small.asDrawn[64], pattern({0xFF}));
    EXPECT_EQ(small.asDrawn[2], blankPattern);
}

// A tile looks as the level picture draws it: red black, past the sheet the checkerboard.
TEST(PictureCells, TilesLookAsTheLevelPictureDrawsThem) {
    Bitmap sheet(128, 24, clWhite);  // three rows of tiles; the rest lies outside
    sheet.setPixel(8, 0, clRed);
    sheet.setPixel(9, 0, rgb(200, 200, 200));
    sheet.setPixel(15, 7, clBlack);
    for (int x = 16; x < 24; ++x) sheet.setPixel(x, 3, rgb(100, 100, 100));
    const std::array<CellPattern, 256> looks = tileLooks(CellDrawer(sheet));
    EXPECT_EQ(looks[0], blankPattern);
    EXPECT_EQ(looks[1], pattern({0x80, 0, 0, 0, 0, 0, 0, 0x01}));
    EXPECT_EQ(looks[2], pattern({0, 0, 0, 0xFF}));
    const CellPattern checkerboard = pattern({0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55});
    EXPECT_EQ(looks[3 * 16], checkerboard);
    EXPECT_EQ(looks[255], checkerboard);

    // Every tile of a varied sheet as drawCell draws it.
    Bitmap varied(128, 128, clWhite);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x)
            varied.setPixel(x, y, rgb((x * 37) & 0xFF, (y * 91) & 0xFF, (x * y) & 0xFF));
    }
    const std::array<CellPattern, 256> variedLooks = tileLooks(CellDrawer(varied));
    for (int tile = 0; tile < 256; ++tile) {
        Bitmap level(512, 256, clWhite);
        drawCell(varied, level, 0, 0, tile);
        EXPECT_EQ(variedLooks[static_cast<std::size_t>(tile)], levelPictureCells(level)[0]) << tile;
    }
}

TEST(PictureCells, EachCellTakesTheFirstTileOfItsLook) {
    std::array<CellPattern, 256> tiles{};
    for (unsigned k = 0; k < 256; ++k) tiles[k] = numbered(k);
    tiles[9] = tiles[5];        // a duplicate: 5 comes first
    tiles[200] = blankPattern;  // another blank: 0 comes first
    std::vector<CellPattern> cells(2048, blankPattern);
    cells[3] = tiles[9];
    cells[64 + 1] = numbered(77);
    cells[64 * 31 + 63] = numbered(255);
    cells[100] = pattern({0xFF});          // no tile looks so
    cells[64 * 30 + 2] = pattern({0x0F});  // nor so
    const MatchedCells matched = matchCells(cells, tiles);
    EXPECT_EQ(matched.map.get(3, 0), 5);
    EXPECT_EQ(matched.map.get(1, 1), 77);
    EXPECT_EQ(matched.map.get(63, 31), 255);
    EXPECT_EQ(matched.map.get(10, 0), 0);
    EXPECT_EQ(matched.unmatched, (std::vector<std::pair<int, int>>{{36, 1}, {2, 30}}));
}

// A cell in other colours takes the tile it looks like as drawn, if any; else
// the one it is in pure black.
TEST(PictureCells, CellsInColoursMatchAsDrawnFirst) {
    std::vector<CellPattern> tiles;
    for (unsigned k = 0; k < 8; ++k) tiles.push_back(numbered(k));
    std::vector<CellPattern> cells(2048, blankPattern), drawn(2048, blankPattern);
    cells[1] = blankPattern, drawn[1] = numbered(7);     // red all over: tile 7 as drawn
    cells[2] = numbered(2), drawn[2] = pattern({0xFF});  // dark grey around tile 2: no tile as drawn
    cells[3] = drawn[3] = numbered(5);
    cells[4] = numbered(3), drawn[4] = numbered(6);
    const MatchedCells matched = matchCells(cells, drawn, tiles);
    EXPECT_EQ(matched.map.get(1, 0), 7);
    EXPECT_EQ(matched.map.get(2, 0), 2);
    EXPECT_EQ(matched.map.get(3, 0), 5);
    EXPECT_EQ(matched.map.get(4, 0), 6);
    EXPECT_EQ(matched.matchedAsDrawn, (std::vector<std::pair<int, int>>{{1, 0}, {4, 0}}));
    EXPECT_TRUE(matched.unmatched.empty());
}

// A sheet's tiles up to its last one that is not blank keep their numbers;
// new cells take the numbers after them, blank ones in between staying free.
TEST(PictureCells, SharedSheetNumbersNewCellsAfterTheLastTile) {
    std::array<CellPattern, 256> looks{};
    EXPECT_EQ(keptTiles(looks), 1);
    looks[3] = numbered(3);
    looks[9] = numbered(9);
    ASSERT_EQ(keptTiles(looks), 10);
    SharedSheet sheet(looks, keptTiles(looks));
    std::vector<CellPattern> first(2048, blankPattern), second(2048, numbered(40));
    first[0] = numbered(9), first[1] = numbered(40), first[2] = numbered(41), first[3] = numbered(3);
    second[0] = numbered(42);
    const CellMap one = sheet.add(first, first).map, two = sheet.add(second, second).map;
    EXPECT_EQ(one.get(0, 0), 9);
    EXPECT_EQ(one.get(1, 0), 10);
    EXPECT_EQ(one.get(2, 0), 11);
    EXPECT_EQ(one.get(3, 0), 3);
    EXPECT_EQ(one.get(4, 0), 0) << "blank: tile 0, the first blank tile";
    EXPECT_EQ(two.get(0, 0), 12);
    EXPECT_EQ(two.get(1, 0), 10);
    EXPECT_EQ(sheet.added(), (std::vector<CellPattern>{numbered(40), numbered(41), numbered(42)}));
    EXPECT_EQ(sheet.tileCount(), 13u);
}

TEST(PictureCells, DistinctCellsMakeASheetBlankFirstInTheOrderTheyAppear) {
    std::vector<CellPattern> cells(2048, numbered(40));
    cells[5] = numbered(7);
    cells[64] = numbered(7);
    cells[65] = blankPattern;
    cells[2047] = numbered(3);
    const CollectedCells collected = collectCells(cells);
    ASSERT_EQ(collected.tiles,
              (std::vector<CellPattern>{blankPattern, numbered(40), numbered(7), numbered(3)}));
    EXPECT_TRUE(collected.blankSeen);
    EXPECT_EQ(collected.map.get(0, 0), 1);
    EXPECT_EQ(collected.map.get(5, 0), 2);
    EXPECT_EQ(collected.map.get(0, 1), 2);
    EXPECT_EQ(collected.map.get(1, 1), 0);
    EXPECT_EQ(collected.map.get(63, 31), 3);

    // Without a blank cell tile 0 is still the blank one, used by no cell.
    std::vector<CellPattern> full(2048);
    for (unsigned i = 0; i < 2048; ++i) full[i] = numbered(1 + i % 300);
    const CollectedCells many = collectCells(full);
    EXPECT_FALSE(many.blankSeen);
    EXPECT_EQ(many.tiles.size(), 301u);
    EXPECT_EQ(many.tiles[0], blankPattern);
    EXPECT_EQ(many.map.get(0, 0), 1);
    EXPECT_EQ(many.map.get(299 % 64, 299 / 64), 300);
    EXPECT_EQ(many.map.get(300 % 64, 300 / 64), 1);
}

TEST(PictureCells, PatternSheetPutsTileIAtItsColumnAndRow) {
    std::vector<CellPattern> tiles;
    for (unsigned k = 0; k < 300; ++k) tiles.push_back(numbered(k));
    const Bitmap sheet = patternSheet(tiles);
    ASSERT_EQ(sheet.width(), 128);
    ASSERT_EQ(sheet.height(), 128);
    Bitmap expected(128, 128, clWhite);
    for (unsigned k = 0; k < 256; ++k) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                if ((tiles[k][static_cast<std::size_t>(y)] >> (7 - x)) & 1u)
                    expected.setPixel(static_cast<int>(k % 16) * 8 + x, static_cast<int>(k / 16) * 8 + y,
                                      clBlack);
            }
        }
    }
    EXPECT_TRUE(sheet == expected);
    EXPECT_TRUE(patternSheet(std::vector<CellPattern>(2, numbered(1))).readPixel(16, 0) == clWhite)
        << "tiles past the last pattern are white";

    // And back: the level picture of a sheet's tiles gives their patterns.
    Bitmap picture(512, 256, clWhite);
    for (unsigned k = 0; k < 256; ++k)
        paint(picture, static_cast<int>(k % 64), static_cast<int>(k / 64), tiles[k]);
    const std::array<CellPattern, 256> looks = tileLooks(CellDrawer(sheet));
    const std::vector<CellPattern> cells = levelPictureCells(picture);
    for (unsigned k = 0; k < 256; ++k) EXPECT_EQ(looks[k], cells[k]) << k;
}

}  // namespace
}  // namespace tuilage
