// SPDX-License-Identifier: GPL-2.0-or-later
// Filling the "%s" of the command-line tool's texts.
#include "platform/fill_text.h"

namespace tuilage {

std::string fillText(std::string_view pattern, std::span<const std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        // The test on i + 1 keeps a final "%" from reading past the pattern. Inserted text is not
        // scanned again, so an argument that itself holds "%s" comes out unchanged; arguments left
        // over are dropped silently.
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's' && arg != args.end()) {
            out.append(*arg++);
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

std::string fillText(std::string_view pattern, std::initializer_list<std::string_view> args) {
    return fillText(pattern, std::span<const std::string_view>(args.begin(), args.size()));
}

}  // namespace tuilage
