// SPDX-License-Identifier: GPL-2.0-or-later
// Both listings in every syntax, the editor's lines in each assembler's
// spelling with an optional label; and the listings' raw bytes.
#include "listing/listings.h"

#include <gtest/gtest.h>

#include "platform/error.h"

namespace tuilage {
namespace {

// Derives the expected listing of each syntax from the default one and compares whole texts.
// replacedAll respells the directive or the binary prefix for the other assemblers, and asC
// rewrites the lines as elements of a C array, so a change to the default listing alters both
// sides of these comparisons. The byte tests then hold tileBytes to the digits of the listing and
// levelBytes to the cells of the map. patternSheet takes its size as arguments so that sheets
// smaller than 128 x 128 can be tried too.
Bitmap patternSheet(int width, int height) {
    Bitmap sheet(width, height, clWhite);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const unsigned k = static_cast<unsigned>(x * 5 + y * 3 + x * y);
            // The third colour is one step from black and must still be listed as 0; pixel (1,0)
            // has it, as 5 % 3 = 2.
            sheet.setPixel(x, y, k % 3 == 0 ? clBlack : k % 3 == 1 ? clWhite : rgb(1, 0, 0));
        }
    }
    return sheet;
}

CellMap patternMap() {
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, (c * 7 + r * 13) % 256);
    }
    map.set(0, 0, 300);
    map.set(1, 0, -5);
    map.set(63, 31, 999);
    return map;
}

// text with every "from" replaced by "to".
std::string replacedAll(std::string text, const std::string& from, const std::string& to) {
    // The search goes on behind the inserted text, so a replacement that contains from is not
    // replaced again. from must not be empty, as it would match at every step.
    for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// The other syntaxes keep every line, header and comment; only the
// directive or the binary prefix is spelled their way.
TEST(Listings, OtherSyntaxesKeepTheShape) {
    const Bitmap sheet = patternSheet(128, 128);
    const CellMap map = patternMap();
    const std::string tiles = tileListing(sheet);
    const std::string level = levelListing(map);
    // sdas differs only in its binary prefix, so its level listing, which has decimal numbers
    // alone, is the default text unchanged.
    const struct {
        Syntax syntax;
        std::string tiles;
        std::string level;
    } cases[] = {
        {Syntax::sdas, replacedAll(tiles, ".db %", ".db 0b"), level},
        {Syntax::pasmo, replacedAll(tiles, ".db", "db"), replacedAll(level, ".db", "db")},
        {Syntax::z80asm, replacedAll(tiles, ".db", "db"), replacedAll(level, ".db", "db")},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tileListing(sheet, {c.syntax, ""}), c.tiles) << syntaxName(c.syntax);
        EXPECT_EQ(levelListing(map, {c.syntax, ""}), c.level) << syntaxName(c.syntax);
    }
}

TEST(Listings, ALabelLineComesFirst) {
    const Bitmap sheet = patternSheet(128, 128);
    const CellMap map = patternMap();
    for (const Syntax syntax : allSyntaxes) {
        // This equality suits syntaxes where a label is a line of its own; in C the label becomes
        // the array's name inside the declaration.
        EXPECT_EQ(tileListing(sheet, {syntax, "gfx"}),
                  labelLine(syntax, "gfx") + tileListing(sheet, {syntax, ""}));
        EXPECT_EQ(levelListing(map, {syntax, "lvl"}),
                  labelLine(syntax, "lvl") + levelListing(map, {syntax, ""}));
    }
}

// The gas listing's lines as C writes them: a comment line "    // " and the
// same text, a data line its numbers each followed by ",", binary ones in
// hexadecimal with the digits in a comment.
std::string asC(const std::string& gas) {
    std::string out;
    // The text must end in a newline: without one, find gives npos and npos + 1 wraps to 0, back
    // to the start.
    for (std::size_t at = 0; at < gas.size();) {
        const std::size_t end = gas.find('\n', at);
        const std::string line = gas.substr(at, end - at);
        at = end + 1;
        if (line.starts_with(";")) {
            out += "    // " + line.substr(1) + "\n";
        } else if (line.starts_with("     .db %")) {
            const std::string digits = line.substr(10);
            const int value = std::stoi(digits, nullptr, 2);
            const char hex[] = "0123456789ABCDEF";
            // 11000001 is 193, high digit 12 and low digit 1, which gives 0xC1.
            out += std::string("    0x") + hex[value >> 4] + hex[value & 15] + ", // " + digits + "\n";
        } else {
            out += "    " + line.substr(4) + ",\n";  // ".db " dropped
        }
    }
    return out;
}

TEST(Listings, CKeepsTheShapeInsideAnArray) {
    const Bitmap sheet = patternSheet(128, 128);
    // Cells stay within 0 to 255, unlike patternMap's, because the array's elements are unsigned
    // char.
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, (c * 7 + r * 13) % 256);
    }
    EXPECT_EQ(
        tileListing(sheet, {Syntax::c, "", "gfx/tiles.png"}),
        "// From gfx/tiles.png by tuilage-asm tiles: 256 tiles of 8 bytes, a pixel row a byte, leftmost "
        "pixel in bit 7\nconst unsigned char tiles[2048] = {\n" +
            asC(tileListing(sheet)) + "};\n");
    // With no label the array above is named tiles; with no source the comment speaks of the
    // built-in sheet.
    EXPECT_EQ(tileListing(sheet, {Syntax::c, "gfx", ""}),
              "// From the built-in sheet by tuilage-asm tiles: 256 tiles of 8 bytes, a pixel row a byte, "
              "leftmost pixel in bit 7\nconst unsigned char gfx[2048] = {\n" +
                  asC(tileListing(sheet)) + "};\n");
    EXPECT_EQ(levelListing(map, {Syntax::c, "lvl", "lvl.txt"}),
              "// From lvl.txt by tuilage-asm level: the 64 x 32 cells row by row, a byte each\n"
              "const unsigned char lvl[2048] = {\n" +
                  asC(levelListing(map)) + "};\n");
}

TEST(ListingBytes, TileBytesFollowTheListingsDigits) {
    // A small sheet and an empty one must still give all 2048 bytes.
    for (const Bitmap& sheet : {patternSheet(128, 128), patternSheet(37, 90), Bitmap()}) {
        const std::vector<std::uint8_t> bytes = tileBytes(sheet);
        ASSERT_EQ(bytes.size(), 2048u);
        const std::string listing = tileListing(sheet);
        // Data line k of the listing holds byte k: every ninth line is a header.
        std::size_t line = 0;
        std::size_t byte = 0;
        for (std::size_t at = 0; at < listing.size(); at = listing.find('\n', at) + 1, ++line) {
            if (line % 9 == 0) continue;
            const std::string digits = listing.substr(at + 10, 8);
            ASSERT_EQ(std::stoi(digits, nullptr, 2), bytes[byte]) << "byte " << byte;
            ++byte;
        }
        EXPECT_EQ(byte, 2048u);
    }
}

TEST(ListingBytes, LevelBytesAreTheCellsRowByRow) {
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, (c + 3 * r) % 256);
    }
    // The formula reaches only 63 + 93 = 156, so 255 is set by hand as the largest number allowed.
    map.set(0, 0, 255);
    const std::vector<std::uint8_t> bytes = levelBytes(map);
    ASSERT_EQ(bytes.size(), 2048u);
    for (int i = 0; i < 2048; ++i) ASSERT_EQ(bytes[i], map.get(i % 64, i / 64)) << i;
    EXPECT_TRUE(cellsOutsideBytes(map).empty());
}

TEST(ListingBytes, NumbersOutsideAByteAreNamedInListingOrder) {
    CellMap map;
    map.set(5, 3, 256);
    map.set(2, 7, -1);
    map.set(40, 3, 1000);
    map.set(9, 0, 255);
    // Row 3 comes before row 7 whatever the order of the set calls, and 255 is absent because it
    // fits.
    const std::vector<CellValue> expected = {{5, 3, 256}, {40, 3, 1000}, {2, 7, -1}};
    EXPECT_EQ(cellsOutsideBytes(map), expected);
    try {
        levelBytes(map);
        FAIL() << "levelBytes took 256";
    } catch (const Error& e) {
        EXPECT_EQ(e.message(), "cell (5, 3) holds 256, which is not a byte (0 to 255)");
    }
}

}  // namespace
}  // namespace tuilage
