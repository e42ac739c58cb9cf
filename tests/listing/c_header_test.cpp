// SPDX-License-Identifier: GPL-2.0-or-later
// The C header of an output: the names C knows symbols by, the include guard
// made from any file name, and a comment that no file name can break.
#include "listing/c_header.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

TEST(CHeader, CNamesOfSymbols) {
    const struct {
        Syntax syntax;
        std::string symbol;
        std::string cName;  // empty: C cannot reach it
    } cases[] = {
        {Syntax::c, "level1_rle", "level1_rle"},
        {Syntax::sdas, "_tiles", "tiles"},
        {Syntax::sdas, "tiles", ""},  // sdcc puts "_" before every C name
        {Syntax::sdas, "_int", ""},   // a keyword in C
        {Syntax::sdas, "_.x", ""},    // not a C identifier
        {Syntax::gas, "_tiles", ""},  // no C compiler links gas's symbols
        {Syntax::z80asm, "tiles", ""},
        {Syntax::c, "", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(cNameOf(c.syntax, c.symbol), c.cName) << syntaxName(c.syntax) << " " << c.symbol;
    }
}

TEST(CHeader, GuardIsTheFileNameInCapitals) {
    const std::pair<std::string, std::string> cases[] = {
        {"level1_rle.h", "TUILAGE_LEVEL1_RLE_H"},
        {"include/game/levels.h", "TUILAGE_LEVELS_H"},
        {"1 tile-set.h", "TUILAGE_1_TILE_SET_H"},
        {"\xc3\xa9t\xc3\xa9.h", "TUILAGE___T___H"},
    };
    for (const auto& [file, guard] : cases) EXPECT_EQ(includeGuard(file), guard) << file;
}

TEST(CHeader, TextDeclaresArraysThenConstants) {
    CHeader header;
    header.source = std::string("odd?") + "?/\nname.c";
    header.constants.push_back({"kinds", "3"});
    header.addBytes("tiles", 2048);
    header.arrays.push_back({"const unsigned char *const", "table", 2});
    EXPECT_EQ(cHeaderText(header, "t.h"),
              "// The declarations of odd__/_name.c, written with it by tuilage-asm\n"
              "#ifndef TUILAGE_T_H\n#define TUILAGE_T_H\n\n"
              "extern const unsigned char tiles[2048];\n"
              "extern const unsigned char *const table[2];\n"
              "#define kinds 3\n\n#endif\n");
}

}  // namespace
}  // namespace tuilage
