// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the text area's line splitting and the level file's field
// reader and conversion, as the level load runs them.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/line_list.h"
#include "level/level_file.h"
#include "platform/error.h"
#include "platform/int_conv.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tuilage;
    if (size > LineList::maxFileBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LineList lines;
    lines.setText(text);
    // Splitting never loses a byte that is not a line end.
    std::size_t kept = 0;
    for (const auto& line : lines.lines()) kept += line.size();
    std::size_t expected = 0;
    for (const char c : text) expected += c != '\r' && c != '\n';
    if (kept != expected) std::abort();

    CellMap map;
    int cells = 0;
    try {
        loadLevelCells([&lines](int row) { return lines.line(static_cast<std::size_t>(row)); },
                       [&](int column, int row, std::int32_t value) {
                           if (!CellMap::inside(column, row) || column + row * levelColumns != cells)
                               std::abort();
                           map.set(column, row, value);
                           ++cells;
                       });
        if (cells != levelCells) std::abort();
    } catch (const Error&) {
    }
    // What loads saves back to fields that load to the same numbers.
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            const std::int32_t value = map.get(column, row);
            if (value >= -99 && value <= 999 && tryTextToInt(formatField(value)) != value) std::abort();
        }
    }
    return 0;
}
