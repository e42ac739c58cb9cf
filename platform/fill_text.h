// SPDX-License-Identifier: GPL-2.0-or-later
// Filling a text's "%s" placeholders in order, for the English texts of the
// command-line tool that name several things (file, line, value).
#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace tuilage {

// pattern with its "%s" replaced by args, one each, in order; a "%s" past the
// last argument stays as it is.
std::string fillText(std::string_view pattern, std::span<const std::string_view> args);
std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> args);

}  // namespace tuilage
