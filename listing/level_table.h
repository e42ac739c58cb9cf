// SPDX-License-Identifier: GPL-2.0-or-later
// Many levels in one listing: a label, a table of their 16-bit addresses, then
// each level's data under a label of its own, raw or run-length compressed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_state.h"
#include "listing/c_header.h"
#include "listing/listings.h"

namespace tuilage {

enum class LevelForm { raw, runLength };

// What a Z80 addresses: the table and the data must fit in it, or some
// address in the table could not be a word.
inline constexpr std::size_t z80AddressSpace = 0x10000;

// The least data one level takes in a form (a level of one tile run-length
// compressed takes 4 bytes).
std::size_t leastLevelData(LevelForm form);

struct TableLevel {
    std::string source;              // named in the comment before the data
    std::vector<std::uint8_t> data;  // the bytes the listing holds for it
    // A room of a level is smaller: its rows' length, and the bytes its
    // run-length data decodes to.
    std::size_t rowBytes = levelColumns;
    std::size_t decodedSize = listingBytes;
};

// The data the listing holds for map: its 2048 bytes row by row, or those
// bytes run-length compressed. Raises the text of the first cell outside 0..255.
std::vector<std::uint8_t> tableLevelData(const CellMap& map, LevelForm form);
// The same for a window of the level, a room.
std::vector<std::uint8_t> tableLevelData(const CellMap& map, LevelForm form, const CellWindow& window);

// The label of level index under label: "label_index".
std::string tableLevelLabel(std::string_view label, std::size_t index);

// The constant that holds how many levels the table has: "label_count".
std::string tableCountLabel(std::string_view label);

// The bytes the assembled listing takes: the table's words and every level's data.
std::size_t levelTableBytes(std::span<const TableLevel> levels);

// The listing. In an assembler: the constant label_count, the label line of
// style.label, one word line a level (its label), then for each level a
// comment naming its source, its label line and its data as the level
// listing or the run-length listing writes it. In C: each level's array as
// those listings write it, then the table "const unsigned char *const
// label[]" of their addresses and "const unsigned int label_count".
// style.label, every level's label and the count's must be valid symbols of
// style.syntax. Raises when there is no level, or when the listing would not
// fit in z80AddressSpace.
std::string levelTableListing(std::span<const TableLevel> levels, LevelForm form, const ListingStyle& style);

// What the listing gives C code, by the names C knows them by (cNameOf,
// which must give one for style.label): each level's array, the table and its count.
void addTableToHeader(CHeader& header, std::span<const TableLevel> levels, const ListingStyle& style);

}  // namespace tuilage
