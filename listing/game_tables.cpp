// SPDX-License-Identifier: GPL-2.0-or-later
// The entity table and the tile flag table, as bytes and as listings in every syntax.
#include "listing/game_tables.h"

#include <algorithm>

#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

// Turns entity records and tile flags into bytes, and those bytes into listings. Both listing
// functions follow one path: they work out where each data line starts, describe the layout in a
// header, build the symbols and give everything to tableListing, which writes it for an assembler
// or for C. Kind numbers come from the sorted list of entityKinds, so the bytes and the symbols
// agree only if both use that list.
std::string capitals(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return out;
}

// Before the data: constants in an assembler, one enum in C, which has no
// other constant a switch can take.
void appendSymbols(std::string& out, Syntax syntax, std::span<const TableSymbol> symbols) {
    // Nothing is written for an empty list, as C does not accept an enum without members.
    if (symbols.empty()) return;
    if (syntaxRow(syntax).assembler) {
        for (const TableSymbol& symbol : symbols)
            out += constantLine(syntax, symbol.name, std::to_string(symbol.value));
        return;
    }
    out += "enum {\n";
    for (const TableSymbol& symbol : symbols)
        out.append("    ")
            .append(symbol.name)
            .append(" = ")
            .append(std::to_string(symbol.value))
            .append(",\n");
    out += "};\n";
}

// Compares each symbol with those before it. names must run parallel to symbols, since the error
// quotes the two original names: the flags "solid" and "Solid" both end in "SOLID" and are
// refused.
void refuseSame(const std::vector<TableSymbol>& symbols, std::span<const std::string> names) {
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (symbols[i].name == symbols[j].name)
                throw Error(fillText(text::sameSymbol, {names[j], names[i], symbols[i].name}));
        }
    }
}

// The header, symbols, label and data lines; in C the header is the array's comment.
std::string tableListing(std::span<const std::uint8_t> bytes, std::span<const std::size_t> lineStarts,
                         Radix radix, const std::string& header, std::span<const TableSymbol> symbols,
                         const ListingStyle& style, std::string_view prefix) {
    const Syntax syntax = style.syntax;
    std::string out;
    if (syntaxRow(syntax).assembler) out += commentLine(syntax, commentSafe(header));
    appendSymbols(out, syntax, symbols);
    openData(out, syntax, DataFrame{style.label, prefix, bytes.size(), header});
    for (std::size_t i = 0; i < lineStarts.size(); ++i) {
        // A line runs to the next start, the last one to the end of the bytes. Starts 0, 1 and 4
        // over 7 bytes give lines of 1, 3 and 3 bytes, so lineStarts must begin at 0 and ascend.
        const std::size_t end = i + 1 < lineStarts.size() ? lineStarts[i + 1] : bytes.size();
        appendDataLine(out, syntax, bytes.subspan(lineStarts[i], end - lineStarts[i]), radix);
    }
    closeData(out, syntax);
    return out;
}

}  // namespace

std::vector<std::string> entityKinds(std::span<const EntityRecord> records) {
    std::vector<std::string> kinds;
    for (const EntityRecord& record : records) {
        if (!record.kind.empty()) kinds.push_back(record.kind);
    }
    // std::unique removes only neighbours that are equal, so the sort must come first. It also
    // makes the numbering independent of the order of the records.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    return kinds;
}

std::vector<std::uint8_t> entityBytes(std::span<const EntityRecord> records,
                                      std::span<const EntityField> fields) {
    // The count is stored in one byte. The limit also keeps kind numbers within a byte, as there
    // are no more kinds than records.
    if (records.size() > 255) throw Error(fillText(text::tooManyEntities, {std::to_string(records.size())}));
    const std::vector<std::string> kinds = entityKinds(records);
    std::vector<std::uint8_t> bytes{static_cast<std::uint8_t>(records.size())};
    for (const EntityRecord& record : records) {
        // The place in the sorted list plus 1, with 0 kept for a record without a kind: among
        // "coin" and "enemy", "enemy" is 2.
        const auto kind = record.kind.empty()
                              ? 0
                              : std::lower_bound(kinds.begin(), kinds.end(), record.kind) - kinds.begin() + 1;
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(record.column),
                                   static_cast<std::uint8_t>(record.row), static_cast<std::uint8_t>(kind)});
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // A record with fewer values than fields is filled up with 0. The unsigned type makes
            // the shift and masks below give two's complement bytes for a negative value: -2 as a
            // word is FE FF.
            const auto value = static_cast<std::uint64_t>(f < record.values.size() ? record.values[f] : 0);
            bytes.push_back(static_cast<std::uint8_t>(value & 0xFF));
            // Words are stored low byte first: 300 is 0x012C and gives 2C 01.
            if (fields[f].word) bytes.push_back(static_cast<std::uint8_t>((value >> 8) & 0xFF));
        }
    }
    return bytes;
}

std::vector<TableSymbol> kindSymbols(Syntax syntax, std::string_view prefix,
                                     std::span<const std::string> kinds) {
    std::vector<TableSymbol> symbols;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        const std::string name = std::string(prefix) + "_KIND_" + kinds[k];
        // k + 1 matches the number entityBytes stores, provided kinds is the list entityKinds
        // returns.
        symbols.push_back({symbolFrom(syntax, name, "_"), static_cast<std::int64_t>(k + 1)});
    }
    refuseSame(symbols, kinds);
    return symbols;
}

std::vector<TableSymbol> flagSymbols(Syntax syntax, std::string_view prefix,
                                     std::span<const std::string> flags) {
    std::vector<TableSymbol> symbols;
    for (std::size_t k = 0; k < flags.size(); ++k) {
        const std::string name = std::string(prefix) + "_" + capitals(flags[k]);
        // The name is checked as it stands and refused with an error if the syntax cannot hold it.
        if (!isValidSymbol(syntax, name))
            throw Error(fillText(text::flagNotSymbol, {flags[k], name, std::string(syntaxName(syntax))}));
        // Each flag's value is its bit, not its position: the flag at index 3 has the value 8.
        symbols.push_back({name, std::int64_t{1} << k});
    }
    refuseSame(symbols, flags);
    return symbols;
}

std::string entityListing(std::span<const EntityRecord> records, std::span<const EntityField> fields,
                          const ListingStyle& style, std::string_view prefix) {
    const std::vector<std::uint8_t> bytes = entityBytes(records, fields);
    std::string layout = "x, y, kind";
    // Three bytes for column, row and kind, then 1 or 2 a field. This sum and the layout text must
    // follow what entityBytes writes, or the lines would be cut in the middle of records.
    std::size_t recordSize = 3;
    for (const EntityField& field : fields) {
        layout += ", " + field.name + (field.word ? " (word)" : "");
        recordSize += field.word ? 2 : 1;
    }
    // The count has the first line to itself, then each record has one. With a word field and a
    // byte field a record is 6 bytes, so the starts are 0, 1, 7, 13.
    std::vector<std::size_t> lineStarts{0};
    for (std::size_t i = 0; i < records.size(); ++i) lineStarts.push_back(1 + i * recordSize);
    const std::string source = style.source.empty() ? std::string(text::unnamedMap) : style.source;
    const std::string header =
        fillText(text::entityListingHeader, {source, std::to_string(records.size()), layout});
    const std::vector<std::string> kinds = entityKinds(records);
    return tableListing(bytes, lineStarts, Radix::decimal, header, kindSymbols(style.syntax, prefix, kinds),
                        style, prefix);
}

std::string tileFlagListing(const std::array<std::uint8_t, 256>& bytes, std::span<const std::string> flags,
                            const ListingStyle& style, std::string_view prefix) {
    std::string bits;
    // Lists each bit's number with its flag, as in "0 solid, 1 water".
    for (std::size_t k = 0; k < flags.size(); ++k)
        bits += (k ? ", " : "") + std::to_string(k) + " " + flags[k];
    const std::string source = style.source.empty() ? std::string(text::unnamedMap) : style.source;
    const std::string header = fillText(text::tileFlagListingHeader, {source, bits});
    std::vector<std::size_t> lineStarts;
    // Eight tiles a line, so the 256 bytes make 32 lines.
    for (std::size_t at = 0; at < bytes.size(); at += 8) lineStarts.push_back(at);
    return tableListing(bytes, lineStarts, Radix::binary, header, flagSymbols(style.syntax, prefix, flags),
                        style, prefix);
}

}  // namespace tuilage
