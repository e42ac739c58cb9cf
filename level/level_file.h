// SPDX-License-Identifier: GPL-2.0-or-later
// The level text file: 32 lines of 64 three-character tile numbers, written
// from the map and read back field by field.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_state.h"

namespace tuilage {

inline constexpr int fieldWidth = 3;

// A cell's field: 0..999 as three digits with leading zeros, -99..-1 as "-"
// and two digits ("-05"), any other value in plain decimal.
std::string formatField(std::int32_t value);

// The 32 lines, row 0 first, without line ends.
std::vector<std::string> levelFileLines(const CellMap& map);

// The level file of map exactly as the editor saves it: the 32 lines, CR LF after each.
std::string levelFileText(const CellMap& map);

// The field of column in line: the piece at 3 x column, shorter or empty
// where the line ends.
std::string_view readField(std::string_view line, int column);

// Reads the cells row by row, column by column: each field is converted and
// handed to store(column, row, value) before the next one is read. A field
// that is not a number raises its conversion text with every earlier cell
// already stored. lineAt(row) gives line row, empty past the last; it is
// asked once per row and its text must stay valid until the next call.
void loadLevelCells(const std::function<std::string_view(int)>& lineAt,
                    const std::function<void(int, int, std::int32_t)>& store);

}  // namespace tuilage
