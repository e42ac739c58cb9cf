// SPDX-License-Identifier: GPL-2.0-or-later
// The tile listing over pixel sources and the level listing over the map.
#include <gtest/gtest.h>

#include "files/line_list.h"
#include "listing/listings.h"

namespace tuilage {
namespace {

// Checks the tile and level listings in their default style line by line, and the conversion of
// line ends. linesOf expects a listing to be empty or to end in a newline, then splits it, so that
// the tests can reach a line by arithmetic. A tile takes nine lines, its header and eight pixel
// rows; a level row takes five, its header and four lines of sixteen cells.
std::vector<std::string> linesOf(const std::string& text) {
    EXPECT_TRUE(text.empty() || text.back() == '\n');
    return splitLines(text);
}

TEST(TileListing, HeadersNameColumnThenRow) {
    const auto lines = linesOf(tileListing(Bitmap(128, 128, clWhite)));
    ASSERT_EQ(lines.size(), 2304u);
    EXPECT_EQ(lines[0], ";(0,0)");
    EXPECT_EQ(lines[9], ";(1,0)");
    EXPECT_EQ(lines[16 * 9], ";(0,1)");
    EXPECT_EQ(lines[255 * 9], ";(15,15)");
}

TEST(TileListing, FlatSheetsGiveFlatLines) {
    const struct {
        Bitmap sheet;
        const char* dataLine;
    } cases[] = {
        {Bitmap(128, 128, clWhite), "     .db %00000000"},
        {Bitmap(128, 128, clBlack), "     .db %11111111"},
        {Bitmap(128, 128, rgb(0, 0, 1)), "     .db %00000000"},  // only exactly 0 is black
        {Bitmap(), "     .db %00000000"},                        // the emptied sheet
    };
    for (const auto& c : cases) {
        const auto lines = linesOf(tileListing(c.sheet));
        ASSERT_EQ(lines.size(), 2304u);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            if (i % 9 != 0) {
                // ASSERT stops at the first wrong line, where EXPECT could report all 2048 data
                // lines.
                ASSERT_EQ(lines[i], c.dataLine) << i;
            }
        }
    }
}

TEST(TileListing, LeftmostPixelIsTheFirstDigit) {
    Bitmap sheet(128, 128, clWhite);
    // Tile (2, 1), pixel row 3: first two and last pixel black.
    for (const int x : {0, 1, 7}) sheet.setPixel(2 * 8 + x, 1 * 8 + 3, clBlack);
    sheet.setPixel(2 * 8 + 4, 1 * 8 + 5, clRed);  // red is not black
    const auto lines = linesOf(tileListing(sheet));
    const std::size_t block = (1 * 16 + 2) * 9;
    EXPECT_EQ(lines[block], ";(2,1)");
    EXPECT_EQ(lines[block + 1 + 3], "     .db %11000001");
    EXPECT_EQ(lines[block + 1 + 5], "     .db %00000000");
}

TEST(TileListing, ASmallSheetReadsZeroOutsideIt) {
    const auto lines = linesOf(tileListing(Bitmap(12, 9, clBlack)));
    EXPECT_EQ(lines[1], "     .db %11111111");           // tile (0,0) row 0
    EXPECT_EQ(lines[9 + 1], "     .db %11110000");       // tile (1,0): x 8..11 inside
    EXPECT_EQ(lines[16 * 9 + 1], "     .db %11111111");  // tile (0,1) row 0 is y 8: inside
    EXPECT_EQ(lines[16 * 9 + 2], "     .db %00000000");  // y 9: outside
}

TEST(TileListing, ReadsEveryPixelOnceThroughTheSource) {
    int reads = 0;
    const auto text = tileListing([&reads](int x, int y) {
        ++reads;
        return (x + y) % 2 == 0 ? clBlack : clWhite;
    });
    EXPECT_EQ(reads, 16384);
    EXPECT_EQ(linesOf(text)[1], "     .db %10101010");
    EXPECT_EQ(linesOf(text)[2], "     .db %01010101");
}

TEST(LevelListing, FreshLevel) {
    const auto lines = linesOf(levelListing(CellMap()));
    ASSERT_EQ(lines.size(), 160u);
    for (int r = 0; r < 32; ++r) {
        EXPECT_EQ(lines[r * 5], ";line " + std::to_string(r));
        for (int q = 1; q <= 4; ++q) EXPECT_EQ(lines[r * 5 + q], ".db 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    }
}

TEST(LevelListing, CellsInRowOrderAsStored) {
    CellMap map;
    map.set(17, 2, 5);
    map.set(0, 0, -5);
    map.set(15, 0, 300);
    map.set(63, 31, 255);
    const auto lines = linesOf(levelListing(map));
    EXPECT_EQ(lines[2 * 5 + 2], ".db 0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    // -5 and 300 come out as stored: the listing does not wrap or clamp cells to a byte.
    EXPECT_EQ(lines[1], ".db -5,0,0,0,0,0,0,0,0,0,0,0,0,0,0,300");
    EXPECT_EQ(lines[159], ".db 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,255");
}

TEST(Listings, LineEnds) {
    EXPECT_EQ(withLineEnds("a\nb\n", "\r\n"), "a\r\nb\r\n");
    EXPECT_EQ(withLineEnds("a\nb\n", "\n"), "a\nb\n");
    // Empty text stays empty: no line end is added.
    EXPECT_EQ(withLineEnds("", "\r\n"), "");
}

}  // namespace
}  // namespace tuilage
