// SPDX-License-Identifier: GPL-2.0-or-later
// The listing of many levels behind one table of their addresses.
#include "listing/level_table.h"

#include <algorithm>

#include "listing/rle.h"
#include "listing/rle_listing.h"
#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

// The level listing's text for its bytes: a header and four lines of sixteen a row.
void appendRawLevel(std::string& out, const ListingStyle& style, std::span<const std::uint8_t> bytes,
                    std::size_t rowBytes) {
    // A room is no whole level: C's comment says what part of one it is.
    const std::string header = bytes.size() == listingBytes
                                   ? fillText(text::levelListingHeader, {style.source})
                                   : fillText(text::roomListingHeader, {style.source});
    openData(out, style.syntax, {style.label, "level", bytes.size(), header});
    // Each pass writes one row: 2048 bytes with 64 a row make 32 passes of four lines. The min
    // shortens the last row when the data is no multiple of rowBytes. rowBytes must not be 0, or
    // at would never advance.
    for (std::size_t at = 0; at < bytes.size(); at += rowBytes) {
        out += commentLine(style.syntax, "line " + std::to_string(at / rowBytes));
        appendByteLines(out, style.syntax, bytes.subspan(at, std::min(rowBytes, bytes.size() - at)), 16,
                        Radix::decimal);
    }
    closeData(out, style.syntax);
}

// C's table: the arrays are named before it, so it follows them.
void appendCTable(std::string& out, std::span<const TableLevel> levels, std::string_view label) {
    out.append("const unsigned char *const ").append(label).append("[] = {\n");
    // The comma after the last name is valid in a C initializer, so no entry needs a special case.
    for (std::size_t i = 0; i < levels.size(); ++i)
        out.append("    ").append(tableLevelLabel(label, i)) += ",\n";
    out.append("};\nconst unsigned int ")
        .append(tableCountLabel(label))
        .append(" = ")
        .append(std::to_string(levels.size()))
        .append(";\n");
}

}  // namespace

std::size_t leastLevelData(LevelForm form) { return form == LevelForm::raw ? listingBytes : 4; }

std::vector<std::uint8_t> tableLevelData(const CellMap& map, LevelForm form) {
    return tableLevelData(map, form, wholeLevel);
}

std::vector<std::uint8_t> tableLevelData(const CellMap& map, LevelForm form, const CellWindow& window) {
    // levelBytes runs first in both forms, so a cell outside 0..255 raises the same error whether
    // or not the data is then compressed.
    std::vector<std::uint8_t> bytes = levelBytes(map, window);
    return form == LevelForm::raw ? bytes : rleCompress(bytes);
}

std::string tableLevelLabel(std::string_view label, std::size_t index) {
    return std::string(label) + "_" + std::to_string(index);
}

std::string tableCountLabel(std::string_view label) {
    return std::string(label) + std::string(text::tableCountSuffix);
}

std::size_t levelTableBytes(std::span<const TableLevel> levels) {
    // One 16-bit address a level: two raw whole levels take 2 * 2 + 2 * 2048 = 4100 bytes.
    std::size_t total = 2 * levels.size();
    for (const TableLevel& level : levels) total += level.data.size();
    return total;
}

void addTableToHeader(CHeader& header, std::span<const TableLevel> levels, const ListingStyle& style) {
    // The suffixes "_0", "_1" and the count's are added to the name after cNameOf has turned the
    // label into C's.
    const std::string name = cNameOf(style.syntax, style.label);
    for (std::size_t i = 0; i < levels.size(); ++i)
        header.addBytes(tableLevelLabel(name, i), levels[i].data.size());
    header.arrays.push_back({"const unsigned char *const", name, levels.size()});
    header.constants.push_back({tableCountLabel(name), std::to_string(levels.size())});
}

std::string levelTableListing(std::span<const TableLevel> levels, LevelForm form, const ListingStyle& style) {
    if (levels.empty()) throw Error(std::string(text::noLevels));
    const std::size_t total = levelTableBytes(levels);
    // A total of exactly 65536 still passes. With raw whole levels, 31 take 62 + 63488 = 63550
    // bytes and fit, while 32 take 64 + 65536 = 65600 and are refused.
    if (total > z80AddressSpace) {
        throw Error(fillText(text::levelTableTooLarge, {std::to_string(levels.size()), std::to_string(total),
                                                        std::to_string(z80AddressSpace)}));
    }
    const Syntax syntax = style.syntax;
    const bool assembler = syntaxRow(syntax).assembler;
    std::string out;
    if (assembler) {
        out += constantLine(syntax, tableCountLabel(style.label), std::to_string(levels.size()));
        // The label stands directly before the words, so the address of level i is found at label
        // + 2 * i.
        out += labelLine(syntax, style.label);
        for (std::size_t i = 0; i < levels.size(); ++i) {
            out.append(wordDirective(syntax))
                .append(" ")
                .append(tableLevelLabel(style.label, i))
                .append("\n");
        }
    }
    // The data goes out in the same order and through the same tableLevelLabel(label, i) as the
    // table's entries; a change to one naming must be made to the other, or entries would name
    // labels that do not exist.
    for (std::size_t i = 0; i < levels.size(); ++i) {
        const TableLevel& level = levels[i];
        // C's arrays name their source in their own first line.
        if (assembler)
            out += commentLine(syntax, fillText(text::tableLevelSource, {commentSafe(level.source)}));
        const ListingStyle own{syntax, tableLevelLabel(style.label, i), level.source};
        if (form == LevelForm::raw) {
            // At least 1, since a rowBytes of 0 would keep the loop in appendRawLevel from ending.
            appendRawLevel(out, own, level.data, std::max<std::size_t>(level.rowBytes, 1));
        } else {
            out += rleListing(level.data, level.decodedSize, own);
        }
    }
    if (!assembler) appendCTable(out, levels, style.label);
    return out;
}

}  // namespace tuilage
