// SPDX-License-Identifier: GPL-2.0-or-later
// The tables a game keeps beside its level: the entities placed on it, with
// their kinds as symbols, and a flag byte per tile, with a symbol per flag.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "listing/listings.h"

namespace tuilage {

struct EntityRecord {
    int column = 0;
    int row = 0;
    std::string kind;                  // empty: kind 0
    std::vector<std::int64_t> values;  // one a field; a byte's -128..255, a word's -32768..65535
};

struct EntityField {
    std::string name;
    bool word = false;  // two bytes, low first
};

struct TableSymbol {
    std::string name;
    std::int64_t value = 0;
    bool operator==(const TableSymbol&) const = default;
};

// The kinds the records name, sorted by name: kinds[k] is kind k + 1.
std::vector<std::string> entityKinds(std::span<const EntityRecord> records);

// The count of records (one byte), then each record: column, row, kind, and
// its fields in order, a word low byte first, a negative value in two's
// complement. At most 255 records.
std::vector<std::uint8_t> entityBytes(std::span<const EntityRecord> records,
                                      std::span<const EntityField> fields);

// PREFIX_KIND_name = k + 1 for each kind, the name made a symbol of syntax;
// raises when two kinds become the same symbol.
std::vector<TableSymbol> kindSymbols(Syntax syntax, std::string_view prefix,
                                     std::span<const std::string> kinds);
// PREFIX_FLAG = 1 << k for each flag, the flag in capitals; raises when one
// is not a symbol of syntax or two are the same.
std::vector<TableSymbol> flagSymbols(Syntax syntax, std::string_view prefix,
                                     std::span<const std::string> flags);

// The listing of the entities: a comment saying the layout, the kinds'
// symbols (a C enum), the label and a data line for the count and each record.
std::string entityListing(std::span<const EntityRecord> records, std::span<const EntityField> fields,
                          const ListingStyle& style, std::string_view prefix);

// The listing of 256 flag bytes: a comment naming each bit, the flags'
// symbols, the label and lines of eight bytes in binary.
std::string tileFlagListing(const std::array<std::uint8_t, 256>& bytes, std::span<const std::string> flags,
                            const ListingStyle& style, std::string_view prefix);

}  // namespace tuilage
