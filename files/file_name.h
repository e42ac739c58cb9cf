// SPDX-License-Identifier: GPL-2.0-or-later
// A file name's extension, as written and in lower case, the one way every
// reader tells a file's kind by its name.
#pragma once

#include <string>
#include <string_view>

namespace tuilage {

// The extension of path's last component, after its last dot, as written;
// empty when that component has no dot.
std::string_view extensionOf(std::string_view path);

// extensionOf(path) with its ASCII letters in lower case.
std::string lowerExtension(std::string_view path);

}  // namespace tuilage
