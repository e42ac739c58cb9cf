// The syntax layer's texts: names, symbols, labels and data lines as each
// assembler's users write them (the real assemblers check them in cli/).
#include "listing/syntax.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

TEST(Syntax, NamesParseBackAndNothingElseDoes) {
    for (const Syntax syntax : allSyntaxes) EXPECT_EQ(parseSyntax(syntaxName(syntax)), syntax);
    for (const char* other : {"", "GAS", "gas ", "z80", "sdcc", "asxxxx"}) {
        EXPECT_EQ(parseSyntax(other), std::nullopt) << other;
    }
    EXPECT_EQ(syntaxChoices(), "gas|sdas|pasmo|z80asm");
}

TEST(Syntax, SymbolsFollowEachAssemblersRules) {
    const struct {
        const char* name;
        bool gas, sdas, pasmo, z80asm;
    } cases[] = {
        {"tiles", true, true, true, true},      {"_level_1", true, true, true, true},
        {".tiles", true, true, true, true},     {"t$x", true, true, true, false},
        {"tile?", false, false, true, false},   {"@t", false, false, true, false},
        {"ld", true, true, false, true},        {"DB", true, true, false, true},
        {"Hl", false, false, false, false},     {"nz", false, false, false, false},
        {"a", false, false, false, false},      {"1tiles", false, false, false, false},
        {"tile-s", false, false, false, false}, {"", false, false, false, false},
        {".", false, false, false, false},      {"$t", false, false, false, false},
        {"t x", false, false, false, false},    {"t\xe9", false, false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isValidSymbol(Syntax::gas, c.name), c.gas) << c.name;
        EXPECT_EQ(isValidSymbol(Syntax::sdas, c.name), c.sdas) << c.name;
        EXPECT_EQ(isValidSymbol(Syntax::pasmo, c.name), c.pasmo) << c.name;
        EXPECT_EQ(isValidSymbol(Syntax::z80asm, c.name), c.z80asm) << c.name;
    }
}

TEST(Syntax, LinesAsEachAssemblerWritesThem) {
    const std::uint8_t bytes[] = {0x61, 0x00, 0xFF};
    const struct {
        Syntax syntax;
        const char* label;
        const char* binary;
        const char* hex;
        const char* constant;
    } cases[] = {
        {Syntax::gas, "t:\n", "     .db %01100001,%00000000,%11111111\n", ".db 0x61,0x00,0xFF\n", "k = 5\n"},
        {Syntax::sdas, "t::\n", "     .db 0b01100001,0b00000000,0b11111111\n", ".db 0x61,0x00,0xFF\n",
         "k = 5\n"},
        {Syntax::pasmo, "t:\n", "     db %01100001,%00000000,%11111111\n", "db 0x61,0x00,0xFF\n",
         "k: equ 5\n"},
        {Syntax::z80asm, "t:\n", "     db %01100001,%00000000,%11111111\n", "db 0x61,0x00,0xFF\n",
         "k: equ 5\n"},
    };
    for (const auto& c : cases) {
        const std::string name(syntaxName(c.syntax));
        EXPECT_EQ(labelLine(c.syntax, "t"), c.label) << name;
        EXPECT_EQ(constantLine(c.syntax, "k", "5"), c.constant) << name;
        EXPECT_EQ(commentLine(c.syntax, "line 0"), ";line 0\n") << name;
        std::string out;
        appendDataLine(out, c.syntax, bytes, Radix::binary, codeIndent);
        EXPECT_EQ(out, c.binary) << name;
        out.clear();
        appendDataLine(out, c.syntax, bytes, Radix::hex);
        EXPECT_EQ(out, c.hex) << name;
    }
    EXPECT_EQ(immediate(Syntax::sdas, "5"), "#5");
    EXPECT_EQ(immediate(Syntax::gas, "5"), "5");
}

TEST(Syntax, NumberLinesKeepNumbersAsStored) {
    const std::int32_t numbers[] = {0, -5, 300, 255};
    std::string out;
    appendNumberLine(out, Syntax::gas, numbers);
    appendNumberLine(out, Syntax::pasmo, {});
    EXPECT_EQ(out, ".db 0,-5,300,255\n");
}

TEST(Syntax, ByteRunsSplitIntoLinesOfTheirWidth) {
    const std::vector<std::uint8_t> bytes(10, 7);
    const struct {
        std::size_t perLine;
        const char* text;
    } cases[] = {
        {4, "db 7,7,7,7\ndb 7,7,7,7\ndb 7,7\n"},
        {10, "db 7,7,7,7,7,7,7,7,7,7\n"},
        {0, "db 7\ndb 7\ndb 7\ndb 7\ndb 7\ndb 7\ndb 7\ndb 7\ndb 7\ndb 7\n"},
    };
    for (const auto& c : cases) {
        std::string out;
        appendByteLines(out, Syntax::z80asm, bytes, c.perLine, Radix::decimal);
        EXPECT_EQ(out, c.text) << c.perLine;
    }
}

}  // namespace
}  // namespace tuilage
