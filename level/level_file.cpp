// SPDX-License-Identifier: GPL-2.0-or-later
// Writing the level's 32 lines and reading them back field by field.
#include "level/level_file.h"

#include "platform/int_conv.h"

namespace tuilage {

// Turns a cell map into lines of fixed-width fields and back. Numbers from -99 to 999 take exactly
// three characters, which lets readField find a column by its offset alone. Loading goes row by
// row, and left to right within a row, handing each number to the caller's store.
std::string formatField(std::int32_t value) {
    if (value >= 0 && value <= 999) {
        std::string field = std::to_string(value);
        // Pads with zeros on the left: 7 becomes "007".
        return std::string(3 - field.size(), '0') + field;
    }
    // "-" and two digits keeps a negative number inside its three characters.
    if (value < 0 && value >= -99) {
        const std::string digits = std::to_string(-value);
        std::string field = "-";
        // The sign takes one place, so -5 becomes "-05".
        field.append(2 - digits.size(), '0').append(digits);
        return field;
    }
    return std::to_string(value);
}

std::vector<std::string> levelFileLines(const CellMap& map) {
    std::vector<std::string> lines;
    lines.reserve(levelRows);
    for (int row = 0; row < levelRows; ++row) {
        std::string line;
        line.reserve(levelColumns * fieldWidth);
        for (int column = 0; column < levelColumns; ++column) line += formatField(map.get(column, row));
        lines.push_back(std::move(line));
    }
    return lines;
}

std::string levelFileText(const CellMap& map) {
    std::string out;
    for (const std::string& line : levelFileLines(map)) out.append(line).append("\r\n");
    return out;
}

std::string_view readField(std::string_view line, int column) {
    const std::size_t start = static_cast<std::size_t>(column) * fieldWidth;
    // A line that ends early gives empty fields for its remaining columns; substr below may return
    // a shortened last one.
    if (column < 0 || start >= line.size()) return {};
    return line.substr(start, fieldWidth);
}

namespace {

// The usual field, three decimal digits, read without the general conversion.
bool threeDigits(std::string_view field) {
    // The cast wraps characters below '0' to large values, so one comparison checks both ends: '-'
    // gives -3, then 253.
    return field.size() == 3 && static_cast<unsigned char>(field[0] - '0') < 10 &&
           static_cast<unsigned char>(field[1] - '0') < 10 && static_cast<unsigned char>(field[2] - '0') < 10;
}

// Needs a field that passed threeDigits: "042" gives 0 + 40 + 2 = 42.
std::int32_t fieldValue(std::string_view field) {
    return (field[0] - '0') * 100 + (field[1] - '0') * 10 + (field[2] - '0');
}

}  // namespace

void loadLevelCells(const std::function<std::string_view(int)>& lineAt,
                    const std::function<void(int, int, std::int32_t)>& store) {
    for (int row = 0; row < levelRows; ++row) {
        const std::string_view line = lineAt(row);
        for (int column = 0; column < levelColumns; ++column) {
            const std::string_view field = readField(line, column);
            // Signed, short and empty fields take the general conversion; if it throws, the cells
            // before this one are already stored.
            store(column, row, threeDigits(field) ? fieldValue(field) : textToInt(field));
        }
    }
}

}  // namespace tuilage
