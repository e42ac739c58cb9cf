// SPDX-License-Identifier: GPL-2.0-or-later
// Reading listings back: every syntax's listings give back their sheet and
// level, every notation the same byte, and the line numbers of errors count
// every kind of line end (the refusals' texts are golden files in cli/).
#include "listing/readers.h"

#include <gtest/gtest.h>

#include "level/level_file.h"
#include "listing/listings.h"
#include "platform/error.h"
#include "support/errors.h"

namespace tuilage {
namespace {

Bitmap patternSheet() {
    Bitmap sheet(128, 128, clWhite);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const unsigned k = static_cast<unsigned>(x * 11 + y * 7 + (x ^ y));
            sheet.setPixel(x, y, k % 3 == 0 ? clBlack : k % 3 == 1 ? clWhite : rgb(0, 1, 0));
        }
    }
    return sheet;
}

// The sheet as its tile listing sees it: black stays black, any other colour white.
Bitmap blackAndWhite(const Bitmap& sheet) {
    Bitmap out(128, 128, clWhite);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (sheet.readPixel(x, y) == clBlack) out.setPixel(x, y, clBlack);
        }
    }
    return out;
}

using test::errorOf;

TEST(Readers, ListingsInEverySyntaxReadBack) {
    const Bitmap sheet = patternSheet();
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, (c * 31 + r * 17) % 1099 - 99);
    }
    for (const Syntax syntax : allSyntaxes) {
        for (const std::string label : {"", "data"}) {
            const ListingStyle style{syntax, label};
            const TileListingRead tiles = readTileListing(tileListing(sheet, style), {"t"});
            EXPECT_EQ(tiles.sheet, blackAndWhite(sheet)) << syntaxName(syntax);
            EXPECT_EQ(tiles.warnings, std::vector<std::string>{}) << syntaxName(syntax);
            const LevelListingRead level = readLevelListing(levelListing(map, style), {"l"});
            EXPECT_EQ(level.map, map) << syntaxName(syntax);
            EXPECT_EQ(level.warnings, std::vector<std::string>{}) << syntaxName(syntax);
        }
    }
}

TEST(Readers, EveryNotationReadsTheSameByte) {
    const char* lines[] = {
        "     .db %01100001",
        "     .db 0b01100001",
        ".db 0B01100001",
        "db 01100001b",
        "DEFB 01100001B",
        ".byte 0x61",
        ".BYTE 0X61",
        "db $61",
        "defb 61h",
        "Db 061H",
        ".db 97",
        ".db +97",
        "lbl: .db 97",
        "lbl:: db 97 ;c",
        " a: b:: .db 97",
        "\t.db\t97\t; tab",
        "lbl:.db 97",
        "x.y$z: .db 97",
        ".db 97;comment",
        "  .DB   97  ",
        "db #61",
        ".db #0x61",
        "db &61",
        "tiles .db 97",
        "TILES DEFB 97",
        "t db 97 ; c",
        "db 97",
        ".db 97",
        "\xEF\xBB\xBF.db 97",
        "* a comment\n\torg #8000\n\tdb 97",
        "N equ 5\nN = 6\nN=7\nN: equ 8\n .db 97",
        // sdas: "#" marks an immediate, decimal unless told otherwise.
        "\t.area _CODE\n\t.db #97",
        "t::\n\t.db #0x61",
        "1$: .db #0b01100001",
        "\t.module m\n\t.db #%01100001",
    };
    for (const char* line : lines) {
        const Bitmap sheet = readTileListing(line, {"t"}).sheet;
        std::string row;
        for (int x = 0; x < 9; ++x) row += sheet.readPixel(x, 0) == clBlack ? '1' : '0';
        EXPECT_EQ(row, "011000010") << line;
    }
}

TEST(Readers, FewerTilesLeaveTheRestWhite) {
    // Tile 0 whole and the first row of tile 1: nine bytes of 0xFF.
    const Bitmap sheet = readTileListing(".db 255,255,255,255\n.db 255,255,255,255\n.db 255\n", {"t"}).sheet;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const bool black = (x < 8 && y < 8) || (x >= 8 && x < 16 && y == 0);
            ASSERT_EQ(sheet.readPixel(x, y), black ? clBlack : clWhite) << x << "," << y;
        }
    }
}

TEST(Readers, LineNumbersCountEveryLineEnd) {
    const struct {
        const char* text;
        const char* error;
    } cases[] = {
        {".db 1\n.db 2\n.db x\n", "f:3: 'x' is not a number"},
        {".db 1\r\n.db 2\r\n.db x\r\n", "f:3: 'x' is not a number"},
        {".db 1\r.db 2\r.db x", "f:3: 'x' is not a number"},
        {"\n\r\n\r.db x", "f:4: 'x' is not a number"},
        {".db 1\n\n", "f:2: found 1 of the 2048 numbers a level has (64 x 32 cells)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { readLevelListing(c.text, {"f"}); }), c.error) << c.text;
    }
}

TEST(Readers, AListingTooLargeIsRefusedBeforeReading) {
    const std::string text(maxListingBytes + 1, ';');
    EXPECT_EQ(errorOf([&] { readTileListing(text, {"big.s"}); }),
              "big.s: more than " + std::to_string(maxListingBytes) + " bytes, too large for a listing");
}

}  // namespace
}  // namespace tuilage
