// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the CSV file Tiled's "CSV" export writes for one tile layer: a line
// a row, the tile numbers within their tileset separated by commas, -1 for an
// empty cell, flipped tiles with Tiled's flag bits set.
#include <algorithm>

#include "formats/tiled/reader_parts.h"

namespace tuilage::tiled {

namespace {

// Turns the text into a MapLevel and stops at the first fault, reported with its line. The text is
// cut into row views over the source's bytes, and the first row fixes the width that each later
// row must match. Cells are then trimmed, parsed and range-checked in file order before being
// stored. Lines in messages count from 1, rows and columns in the code from 0.
constexpr std::int64_t emptyCell = -1;

std::string_view textOf(std::span<const std::uint8_t> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool blank(char c) { return c == ' ' || c == '\t'; }

std::string_view trimmed(std::string_view text) {
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return text;
}

// The rows: lines ending in LF, CR LF or CR, without the line breaks that end the file.
std::vector<std::string_view> rowsOf(std::string_view text) {
    std::vector<std::string_view> rows;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        rows.push_back(text.substr(at, end - at));
        at = end;
        // compare stops at the end of the text, so a CR as the very last byte counts as a lone one
        // and at never passes the end.
        if (at < text.size()) at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
    }
    while (!rows.empty() && trimmed(rows.back()).empty()) rows.pop_back();
    return rows;
}

std::size_t cellsIn(std::string_view row) {
    // An empty row still counts as one cell, and a trailing comma adds one.
    return static_cast<std::size_t>(std::count(row.begin(), row.end(), ',')) + 1;
}

// A number as Tiled writes it: a signed 32-bit integer, -1 for no tile.
std::optional<std::int64_t> tileNumber(std::string_view token) {
    const bool negative = !token.empty() && token.front() == '-';
    const auto magnitude = parseWhole(negative ? token.substr(1) : token, 0, std::int64_t{1} << 31);
    if (!magnitude) return std::nullopt;
    const std::int64_t value = negative ? -*magnitude : *magnitude;
    // The bound of 2^31 above is there for negative numbers; without a sign the highest value is
    // 2147483647.
    if (value > 0x7FFFFFFF) return std::nullopt;
    return value;
}

}  // namespace

MapLevel readCsvExport(const Source& source, const ReadOptions& options) {
    if (options.layerName) source.failAtLine(0, std::string(text::csvNoLayers));
    const std::vector<std::string_view> rows = rowsOf(textOf(withoutByteOrderMark(source.bytes())));
    if (rows.empty()) source.failAtLine(0, std::string(text::csvNoRows));
    MapLevel level;
    // The count is capped while still a size_t, so a huge one is not cut down by the cast to int.
    level.width = static_cast<int>(std::min<std::size_t>(cellsIn(rows[0]), maxMapSide));
    level.height = static_cast<int>(std::min<std::size_t>(rows.size(), maxMapSide));
    if (level.width > levelColumns || level.height > levelRows)
        source.failAtLine(1, fillText(text::mapTooLarge, {number(level.width), number(level.height)}));
    for (std::size_t row = 0; row < rows.size(); ++row) {
        const long line = static_cast<long>(row) + 1;
        const std::size_t cells = cellsIn(rows[row]);
        if (cells != static_cast<std::size_t>(level.width)) {
            source.failAtLine(line, fillText(text::csvRowLength, {number(static_cast<std::int64_t>(row)),
                                                                  number(static_cast<std::int64_t>(cells)),
                                                                  number(level.width)}));
        }
        std::string_view rest = rows[row];
        for (int column = 0; column < level.width; ++column) {
            const std::size_t comma = std::min(rest.find(','), rest.size());
            const std::string_view token = trimmed(rest.substr(0, comma));
            // The last cell has no comma after it: comma is then rest.size(), and removing comma +
            // 1 characters would run past the end of the view.
            rest.remove_prefix(std::min(comma + 1, rest.size()));
            const std::size_t index =
                row * static_cast<std::size_t>(level.width) + static_cast<std::size_t>(column);
            const std::optional<std::int64_t> value = tileNumber(token);
            if (!value)
                source.failAtLine(line, cellName(index, level.width, {token.substr(0, 20)}, text::badGid));
            // This must come before the flag test: as 32 unsigned bits, -1 has every bit set and
            // would be reported as a flipped tile.
            if (*value == emptyCell) continue;
            const auto bits = static_cast<std::uint32_t>(*value);
            // A flag in the top bit makes the number negative, so the test needs the unsigned
            // form: -2147483643 is 0x80000005, tile 5 with a flip flag.
            if (bits & flipBits) {
                source.failAtLine(
                    line, cellName(index, level.width, {number(bits & ~flipBits)}, text::flippedTile));
            }
            // No negative value gets this far, since each has the top bit set, so stored numbers
            // lie between 0 and 999.
            if (*value > 999)
                source.failAtLine(line, cellName(index, level.width, {number(*value)}, text::csvOver999));
            level.cells.set(column, static_cast<int>(row), static_cast<std::int32_t>(*value));
        }
    }
    return level;
}

}  // namespace tuilage::tiled
