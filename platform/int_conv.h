// SPDX-License-Identifier: GPL-2.0-or-later
// The text-to-integer conversion used for level file fields: leading blanks,
// then [+-]decimal digits or hexadecimal after $, x, X, 0x, 0X, to the end.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace tuilage {

// The value, or nothing when the text is not a whole 32-bit integer.
std::optional<std::int32_t> tryTextToInt(std::string_view text);

// The value; raises "'%s' n'est pas une valeur entière correcte" otherwise.
std::int32_t textToInt(std::string_view text);

}  // namespace tuilage
