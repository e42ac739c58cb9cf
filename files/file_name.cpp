// SPDX-License-Identifier: GPL-2.0-or-later
// A file name's extension.
#include "files/file_name.h"

namespace tuilage {

std::string_view extensionOf(std::string_view path) {
    // Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    const std::string_view name = path.substr(path.find_last_of('/') + 1);
    const auto dot = name.find_last_of('.');
    // A leading dot counts too: ".profile" gives "profile".
    return dot == std::string_view::npos ? std::string_view{} : name.substr(dot + 1);
}

std::string lowerExtension(std::string_view path) {
    std::string extension(extensionOf(path));
    for (char& c : extension) {
        // Bytes outside A to Z, UTF-8 included, stay unchanged in every locale.
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return extension;
}

}  // namespace tuilage
