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

// Gives text to the tile and level readers and checks the sheet, map, warnings or error that comes
// back. Listings made by the writers take a full round trip, while tables of hand-written text
// cover number notations, line ends, C sources and run-length data. A tile byte is seen only
// through the sheet, as eight pixels with black for 1, so the tests turn pixels back into digits
// or numbers. Colours other than black do not survive a listing, which is why blackAndWhite makes
// the sheet to compare with.
Bitmap patternSheet() {
    Bitmap sheet(128, 128, clWhite);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const unsigned k = static_cast<unsigned>(x * 11 + y * 7 + (x ^ y));
            // Only exact black is a 1 bit; rgb(0, 1, 0) is there to come back as white.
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
        // Cells lie between -99 and 999: these listings hold numbers, not bytes, so a sign and
        // values over 255 must survive. Cell (0, 0) is -99.
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, (c * 31 + r * 17) % 1099 - 99);
    }
    for (const Syntax syntax : allSyntaxes) {
        // With and without a label, since the label line must be neither data nor a cause of a
        // warning.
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
    // Each text holds the one byte 0x61, which is 97 or 01100001. Names set with equ or = and the
    // org line must give no data: the 5 of "N equ 5" would otherwise fill the first row.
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
        // Pixel 8 is the first of tile 1, so the ninth digit must be 0: it shows that nothing was
        // read into the next tile's first row.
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
    // The text is one long comment, a byte over the limit. The size concerns the whole file, so
    // the message gives no line number.
    EXPECT_EQ(errorOf([&] { readTileListing(text, {"big.s"}); }),
              "big.s: more than " + std::to_string(maxListingBytes) + " bytes, too large for a listing");
}

// The bytes of a C source's arrays as untiles reads them: the first bytes of
// the sheet, a byte a pixel row of tile 0, then tile 1.
std::vector<int> cBytes(std::string_view text, std::string_view label, std::vector<std::string>& warnings) {
    const TileListingRead read = readTileListing(text, {"f.c", label});
    // A last tile cut short is warned about too; not what is looked at here.
    warnings.clear();
    for (const std::string& warning : read.warnings) {
        if (warning.find("of its 8 bytes") == std::string::npos) warnings.push_back(warning);
    }
    std::vector<int> bytes;
    for (int i = 0; i < 16; ++i) {
        int byte = 0;
        // The leftmost pixel is shifted in first and ends up as bit 7. For i = 9 the pixels are x
        // 8 to 15 of row 1, the second row of tile 1.
        for (int x = 0; x < 8; ++x) {
            byte = byte << 1 | (read.sheet.readPixel((i / 8) * 8 + x, i % 8) == clBlack ? 1 : 0);
        }
        bytes.push_back(byte);
    }
    while (!bytes.empty() && bytes.back() == 0) bytes.pop_back();
    // A row read as 0 and a row never read are both white, so zeros at the end are dropped: {010,
    // 0x1F, 0b101, 7u, 9UL, 0} is expected as 8, 31, 5, 7, 9.
    return bytes;
}

TEST(Readers, CSourcesGiveTheElementsOfTheirArrays) {
    const struct {
        const char* name;
        const char* text;
        // An empty label reads the arrays of the text one after the other; otherwise only the
        // array of that name is read.
        const char* label;
        std::vector<int> bytes;
        std::vector<std::string> warnings;
    } cases[] = {
        {"one array", "// x\nconst unsigned char t[3] = {\n    1, 2, 3,\n};\n", "", {1, 2, 3}, {}},
        {"C's numbers",
         "const unsigned char t[] = {010, 0x1F, 0b101, 7u, 9UL, 0};",
         "",
         {8, 31, 5, 7, 9},
         {}},
        {"lines end in CR", "// x\rconst unsigned char t[2] = {\r 4, 5 };\r", "", {4, 5}, {}},
        {"every array, in order",
         "const unsigned char a[1] = {1};\nstatic const uint8_t b[2] = {2, 3};\n",
         "",
         {1, 2, 3},
         {}},
        {"the one asked for",
         "const unsigned char a[1] = {1};\nconst unsigned char b[2] = {2, 3};\n",
         "b",
         {2, 3},
         {}},
        {"what holds no numbers is passed over and named",
         "#include <stdint.h>\n#define N \\\n  2\nconst char *s = \"{1, 2}\";\nconst unsigned char a[N] = "
         "{1, 2};\nconst unsigned char *const t[] = {a};\nint f(void) { if (1) { return 2; } }\n",
         "",
         {1, 2},
         {"f.c: skipped directives: #include (line 1), #define (line 2), s (line 4), t (line 6), f (line "
          "7)"}},
        {"declared, then defined",
         "extern const unsigned char t[2];\nconst unsigned char t[2] = {6, 7};\n",
         "t",
         {6, 7},
         {}},
        {"code beside the array asked for",
         "int f(int x) { return x > 1 ? 2 : 3; }\nconst unsigned char font[2] = { /* A */ 0x18, 0x3C };\n"
         "struct p { int a; } q;\n",
         "font",
         {0x18, 0x3C},
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> warnings;
        EXPECT_EQ(cBytes(c.text, c.label, warnings), c.bytes);
        EXPECT_EQ(warnings, c.warnings);
    }
}

TEST(Readers, CSourcesTheReaderCannotTakeAreRefusedWithTheirPlace) {
    const struct {
        const char* text;
        const char* label;
        const char* error;
    } cases[] = {
        {"const unsigned char t[2] = {1, x};", "", "f.c:1: 'x' is not a number c reads"},
        {"const unsigned char t[2] = {1,, 2};", "", "f.c:1: expected a number after ','"},
        {"const unsigned char t[2] = {1 2};", "", "f.c:1: expected ',' between numbers, found '2'"},
        {"// x\nconst unsigned char t[2] = {1, 2", "", "f.c:2: '{' never closed"},
        {"// x\n/* open\n\nconst unsigned char t[1] = {1};", "", "f.c:2: comment '/*' never closed"},
        {"const unsigned char t[1] = {1}", "", "f.c:1: expected ';' after the array, found ''"},
        {"const unsigned char t[1] = {1}, u[1] = {2};", "", "f.c:1: expected ';' after the array, found ','"},
        {"const unsigned char t[1] = {300};", "", "f.c:1: '300' is not a byte (0 to 255)"},
        {"const unsigned char t[1] = {08};", "", "f.c:1: '08' is not a number c reads"},
        {"const unsigned char t[1] = {1};\n}", "", "f.c:2: '}' out of place"},
        {"const unsigned char t[1] = {1};\nconst unsigned char u[1]", "",
         "f.c:2: declaration 'const' not ended by ';'"},
        {"const unsigned char t[1] = {1};", "T",
         "f.c: no label 'T'; line 1 has 't', but labels are matched in letter case"},
        {"const unsigned char t[1] = {1};\nconst unsigned char t[1] = {2};", "t",
         "f.c:2: label 't' again (first on line 1): which one to read?"},
        {"extern const unsigned char t[1];", "t",
         "f.c:1: 't' is only declared here, its numbers are not in this file"},
        {"// c\nconst unsigned char t = 5;", "t", "f.c:2: 't' is no array of numbers"},
        {"// header\nextern const unsigned char t[8];\nextern const unsigned char u[8];\n#define n 2\n", "",
         "f.c:2: 't' is only declared here and this file holds no array of numbers: give the C file that "
         "defines it"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(errorOf([&] { readTileListing(c.text, {"f.c", c.label}); }), c.error) << c.text;
    }
}

TEST(Readers, RunLengthDataIsReadAsTheDecoderReadsIt) {
    const struct {
        const char* name;
        // In 0xC8,0,7,0 the first two bytes are a count, 8 * 256 + 0 = 2048, then come the value 7
        // and the end mark 0. So 0xC8,1 is 2049, one too many, and 0xBF is only 63. Data bytes in
        // the errors are counted from 0 over all lines: 0xC7, on the third line, is byte 2.
        std::string text;
        // With any, marked text is run-length data. Unmarked text of 4 numbers that decodes to a
        // level is taken so too, while 2 numbers that do not are reported as too few cells.
        // runLength and cells settle the form without that guess.
        LevelData data;
        std::string error;  // empty: a level of 2048 cells of 7
    } cases[] = {
        {"marked", ";run-length level, 4 bytes\n.db 0xC8,0,7,0\n", LevelData::any, ""},
        {"unmarked, not 2048 numbers", ".db 0xC8,0,7,0\n", LevelData::any, ""},
        {"told", ".db 0xC8,0,7,0\n", LevelData::runLength, ""},
        {"told otherwise", ".db 0xC8,0,7,0\n", LevelData::cells,
         "f:1: found 4 of the 2048 numbers a level has (64 x 32 cells)"},
        {"unmarked and broken", ".db 0xC8,0\n", LevelData::any,
         "f:1: found 2 of the 2048 numbers a level has (64 x 32 cells)"},
        {"a count cut short", ";run-length level\n.db 0x88,7\n.db 0xC7\n", LevelData::any,
         "f:3: run-length data: count cut short at data byte 2"},
        {"no end mark", ";run-length level\n.db 0xC8,0,7\n", LevelData::any,
         "f:2: run-length data: no end mark at data byte 3"},
        {"past the level", ";run-length level\n.db 0xC8,1,7,0\n", LevelData::any,
         "f:2: run-length data: more than 2048 bytes at data byte 0"},
        {"short of the level", ";run-length level\n.db 0xBF,7,0\n", LevelData::any,
         "f:2: run-length data decodes to 63 bytes, not the 2048 of a level"},
        {"numbers after the end", ";run-length level\n.db 0xC8,0,7,0\n.db 1\n", LevelData::any,
         "f:3: 1 bytes more after the end mark of the run-length data (data byte 3)"},
        {"a number no byte holds", ";run-length level\n.db 0xC8,0,-7,0\n", LevelData::any,
         "f:2: '-7' is not a byte (0 to 255)"},
    };
    CellMap sevens;
    // Cell i is column i % 64 of row i / 64, so all 2048 are set.
    for (int i = 0; i < levelCells; ++i) sevens.set(i % levelColumns, i / levelColumns, 7);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.error.empty()) {
            EXPECT_EQ(readLevelListing(c.text, {"f"}, c.data).map, sevens);
        } else {
            EXPECT_EQ(errorOf([&] { readLevelListing(c.text, {"f"}, c.data); }), c.error);
        }
    }
    // Beyond two numbers a cell no level's data goes: refused before more is kept.
    std::string many = ";run-length level\n";
    for (int i = 0; i < 2 * levelCells + 2; ++i) many += ".db 1\n";
    EXPECT_EQ(errorOf([&] { readLevelListing(many, {"f"}); }),
              "f:2050: more than 2048 numbers (64 x 32 cells)");
}

}  // namespace
}  // namespace tuilage
