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
    EXPECT_EQ(tableLevelData(CellMap{}, LevelForm::runLength).size(), leastLevelData(LevelForm::runLength));
    CellMap wide = map;
    wide.set(5, 2, 256);
    EXPECT_EQ(errorOf([&] { tableLevelData(wide, LevelForm::runLength); }),
              "cell (5, 2) holds 256, which is not a byte (0 to 255)");
}

TEST(LevelTable, ListingIsTheTableThenEachLevelUnderItsLabel) {
    const CellMap maps[] = {mapOf(1), mapOf(2), mapOf(9)};
    for (const Syntax syntax : allSyntaxes) {
        for (const LevelForm form : {LevelForm::raw, LevelForm::runLength}) {
            std::vector<TableLevel> levels;
            for (std::size_t i = 0; i < std::size(maps); ++i) {
                levels.push_back({"level" + std::to_string(i) + ".txt", tableLevelData(maps[i], form)});
            }
            std::string expected = labelLine(syntax, "maps");
            for (const char* label : {"maps_0", "maps_1", "maps_2"}) {
                expected += std::string(wordDirective(syntax)) + " " + label + "\n";
            }
            for (std::size_t i = 0; i < std::size(maps); ++i) {
                const ListingStyle own{syntax, "maps_" + std::to_string(i)};
                expected += ";from level" + std::to_string(i) + ".txt\n";
                expected += form == LevelForm::raw ? levelListing(maps[i], own)
                                                   : rleListing(levels[i].data, listingBytes, own);
            }
            EXPECT_EQ(levelTableListing(levels, form, {syntax, "maps"}), expected) << syntaxName(syntax);
            EXPECT_EQ(levelTableBytes(levels),
                      6 + levels[0].data.size() + levels[1].data.size() + levels[2].data.size());
        }
    }
}

TEST(LevelTable, SourceNamesCannotEndTheirComment) {
    const std::vector<TableLevel> levels = {{"a\nb\r\x7F\t.txt", tableLevelData(mapOf(0), LevelForm::raw)}};
    const std::string listing = levelTableListing(levels, LevelForm::raw, {Syntax::gas, "t"});
    EXPECT_NE(listing.find("\n;from a\\x0Ab\\x0D\\x7F\\x09.txt\nt_0:\n"), std::string::npos) << listing;
}

TEST(LevelTable, MustFitWhatAZ80Addresses) {
    // Two levels of 32766 bytes and their words take the whole address space; one byte more does not fit.
    const std::vector<std::uint8_t> half(z80AddressSpace / 2 - 2, 1);
    std::vector<TableLevel> levels = {{"one", half}, {"two", half}};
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
