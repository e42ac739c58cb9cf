// SPDX-License-Identifier: GPL-2.0-or-later
// The listing of many levels behind a table of their addresses: its shape in
// every syntax, the data it holds in each form, and the address space it must fit.
#include "listing/level_table.h"

#include <gtest/gtest.h>

#include "listing/rle.h"
#include "listing/rle_listing.h"
#include "platform/error.h"
#include "support/errors.h"

namespace tuilage {
namespace {

// Builds tables of levels in both forms and compares their listing, size and C header with
// expected text, partly put together from the single-level functions. tableLevelData turns a map
// into the bytes of one form, and those bytes go on to levelTableListing, levelTableBytes and
// addTableToHeader. mapOf supplies maps that differ by seed: columns 0 to 39 repeat the seed,
// which gives run-length data something to shorten, and the other columns vary. A seed must itself
// be 0 to 255, since only the varying cells are reduced to a byte.
CellMap mapOf(int seed) {
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, c < 40 ? seed : (c * 7 + r * 13 + seed) % 256);
    }
    return map;
}

using test::errorOf;

TEST(LevelTable, DataIsTheLevelBytesRawOrCompressed) {
    const CellMap map = mapOf(3);
    EXPECT_EQ(tableLevelData(map, LevelForm::raw), levelBytes(map));
    EXPECT_EQ(tableLevelData(map, LevelForm::runLength), rleCompress(levelBytes(map)));
    // A blank level is one long run, so its compressed size must equal the least size that
    // leastLevelData gives.
    EXPECT_EQ(tableLevelData(CellMap{}, LevelForm::runLength).size(), leastLevelData(LevelForm::runLength));
    CellMap wide = map;
    wide.set(5, 2, 256);
    // The compressed form holds bytes too, so a cell of 256 is refused by its place instead of
    // being cut to 0.
    EXPECT_EQ(errorOf([&] { tableLevelData(wide, LevelForm::runLength); }),
              "cell (5, 2) holds 256, which is not a byte (0 to 255)");
}

TEST(LevelTable, ListingIsTheTableThenEachLevelUnderItsLabel) {
    const CellMap maps[] = {mapOf(1), mapOf(2), mapOf(9)};
    for (const Syntax syntax : listingSyntaxes) {
        const bool assembler = syntaxRow(syntax).assembler;
        for (const LevelForm form : {LevelForm::raw, LevelForm::runLength}) {
            SCOPED_TRACE(std::string(syntaxName(syntax)) + (form == LevelForm::raw ? " raw" : " rle"));
            std::vector<TableLevel> levels;
            for (std::size_t i = 0; i < std::size(maps); ++i) {
                levels.push_back({"level" + std::to_string(i) + ".txt", tableLevelData(maps[i], form)});
            }
            std::string expected;
            // Assemblers get the count and the address table first; C gets them after the arrays,
            // because an initialiser can only name arrays already declared.
            if (assembler) {
                expected = constantLine(syntax, "maps_count", "3") + labelLine(syntax, "maps");
                for (const char* label : {"maps_0", "maps_1", "maps_2"}) {
                    expected += std::string(wordDirective(syntax)) + " " + label + "\n";
                }
            }
            for (std::size_t i = 0; i < std::size(maps); ++i) {
                // Each level as the level listing writes it from its file.
                const ListingStyle own{syntax, "maps_" + std::to_string(i), levels[i].source};
                // In C the level's own opening comment names the source; an assembler listing
                // needs this line before the label.
                if (assembler) expected += ";from level" + std::to_string(i) + ".txt\n";
                expected += form == LevelForm::raw ? levelListing(maps[i], own)
                                                   : rleListing(levels[i].data, listingBytes, own);
            }
            if (!assembler) {
                expected +=
                    "const unsigned char *const maps[] = {\n    maps_0,\n    maps_1,\n    maps_2,\n};\n"
                    "const unsigned int maps_count = 3;\n";
            }
            EXPECT_EQ(levelTableListing(levels, form, {syntax, "maps"}), expected);
            // Three addresses of two bytes each make the 6.
            EXPECT_EQ(levelTableBytes(levels),
                      6 + levels[0].data.size() + levels[1].data.size() + levels[2].data.size());
        }
    }
}

// What C code is given, by C's names: sdas's "_maps" is C's "maps".
TEST(LevelTable, HeaderDeclaresEachLevelTheTableAndItsCount) {
    // One raw and one compressed level show that each array's size comes from its data: 2048 bytes
    // and 4.
    const std::vector<TableLevel> levels = {{"a.txt", tableLevelData(mapOf(1), LevelForm::raw)},
                                            {"b.txt", tableLevelData(CellMap{}, LevelForm::runLength)}};
    for (const auto& [syntax, label] : {std::pair{Syntax::c, "maps"}, std::pair{Syntax::sdas, "_maps"}}) {
        CHeader header;
        header.source = "maps.out";
        addTableToHeader(header, levels, {syntax, label});
        EXPECT_EQ(cHeaderText(header, "dir/maps-1.h"),
                  "// The declarations of maps.out, written with it by tuilage-asm\n"
                  "#ifndef TUILAGE_MAPS_1_H\n#define TUILAGE_MAPS_1_H\n\n"
                  "extern const unsigned char maps_0[2048];\n"
                  "extern const unsigned char maps_1[4];\n"
                  "extern const unsigned char *const maps[2];\n"
                  "#define maps_count 2\n\n#endif\n")
            << syntaxName(syntax);
    }
}

TEST(LevelTable, SourceNamesCannotEndTheirComment) {
    const std::vector<TableLevel> levels = {{"a\nb\r\x7F\t.txt", tableLevelData(mapOf(0), LevelForm::raw)}};
    const std::string listing = levelTableListing(levels, LevelForm::raw, {Syntax::gas, "t"});
    // A raw line feed would end the comment and leave the rest of the name as a line for the
    // assembler, so control characters appear as \x and two hex digits.
    EXPECT_NE(listing.find("\n;from a\\x0Ab\\x0D\\x7F\\x09.txt\nt_0:\n"), std::string::npos) << listing;
}

TEST(LevelTable, MustFitWhatAZ80Addresses) {
    // Two levels of 32766 bytes and their words take the whole address space; one byte more does not fit.
    const std::vector<std::uint8_t> half(z80AddressSpace / 2 - 2, 1);
    std::vector<TableLevel> levels = {{"one", half}, {"two", half}};
    // 32766 bytes are far more than a level's 2048, yet the listing takes them: it checks the
    // total size, not what the data decodes to.
    EXPECT_NO_THROW(levelTableListing(levels, LevelForm::runLength, {Syntax::gas, "t"}));
    levels.front().data.push_back(1);
    EXPECT_EQ(errorOf([&] {
                  levelTableListing(levels, LevelForm::runLength, {Syntax::gas, "t"});
              }),
              "2 levels and their table take 65537 bytes, more than the 65536 a Z80 addresses");
    EXPECT_EQ(errorOf([] {
                  levelTableListing({}, LevelForm::raw, {Syntax::gas, "t"});
              }),
              "no level for the table");
}

}  // namespace
}  // namespace tuilage
