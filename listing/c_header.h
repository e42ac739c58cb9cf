// SPDX-License-Identifier: GPL-2.0-or-later
// The C header that goes with an output C code links: an include guard, the
// extern declarations of its arrays with their sizes, and its constants.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "listing/syntax.h"

namespace tuilage {

// What one output gives C code, in the order the header declares it. A
// command with symbols of another shape adds them here as arrays or constants.
struct CHeader {
    struct Array {
        std::string type;  // the element type: "const unsigned char", "const unsigned char *const"
        std::string name;  // a C identifier
        std::size_t size = 0;
    };
    struct Constant {
        std::string name;   // a C identifier
        std::string value;  // a C constant expression
    };
    std::string source;  // what wrote them, named in the first comment
    std::vector<Array> arrays;
    std::vector<Constant> constants;

    void addBytes(std::string name, std::size_t size) {
        arrays.push_back({"const unsigned char", std::move(name), size});
    }
};

// The C name of a symbol of syntax: the symbol itself in C, the sdas label
// less its "_" (sdcc's name for a C name); empty when C cannot reach it (an
// sdas label without "_", an assembler of no C compiler, a C keyword).
std::string cNameOf(Syntax syntax, std::string_view symbol);

// The include guard of a header file named fileName (its folders dropped):
// "TUILAGE_" and the name in capitals, each character C cannot hold a "_".
std::string includeGuard(std::string_view fileName);

// The header's text, lines ended by "\n": a comment naming header.source, the
// guard, one extern line an array ("extern const unsigned char level1_rle[156];"),
// one #define a constant.
std::string cHeaderText(const CHeader& header, std::string_view fileName);

}  // namespace tuilage
