// SPDX-License-Identifier: GPL-2.0-or-later
// The C header of an output: guard, extern declarations, constants.
#include "listing/c_header.h"

#include <filesystem>

#include "listing/texts.h"

namespace tuilage {

// Composes a C header as one string and derives the names that go in it. cHeaderText asks
// includeGuard for the guard; cNameOf is independent of both and answers with an empty string
// instead of raising, so its caller has to test for that.
std::string cNameOf(Syntax syntax, std::string_view symbol) {
    const SyntaxRow& row = syntaxRow(syntax);
    std::string_view name = symbol;
    if (row.assembler) {
        // An empty prefix in the row means that no label of this assembler has a C name.
        if (row.cNamePrefix.empty() || !name.starts_with(row.cNamePrefix)) return {};
        name.remove_prefix(row.cNamePrefix.size());
    }
    return isValidSymbol(Syntax::c, name) ? std::string(name) : std::string();
}

std::string includeGuard(std::string_view fileName) {
    std::string guard = "TUILAGE_";
    // For "gfx/level-1.h" only "level-1.h" is read, which gives "TUILAGE_LEVEL_1_H". The fixed
    // start also keeps a leading digit legal.
    for (const char c : std::filesystem::path(fileName).filename().string()) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (c >= 'a' && c <= 'z') {
            guard += static_cast<char>(c - 'a' + 'A');
        } else {
            guard += letter || (c >= '0' && c <= '9') ? c : '_';
        }
    }
    return guard;
}

std::string cHeaderText(const CHeader& header, std::string_view fileName) {
    const std::string guard = includeGuard(fileName);
    std::string out = "// " + cCommentText(fillText(text::cHeaderComment, {header.source})) + "\n";
    out += "#ifndef " + guard + "\n#define " + guard + "\n\n";
    for (const CHeader::Array& array : header.arrays) {
        out += "extern " + array.type + " " + array.name + "[" + std::to_string(array.size) + "];\n";
    }
    for (const CHeader::Constant& constant : header.constants) {
        out += "#define " + constant.name + " " + constant.value + "\n";
    }
    out += "\n#endif\n";
    return out;
}

}  // namespace tuilage
