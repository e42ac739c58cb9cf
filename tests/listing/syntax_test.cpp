// SPDX-License-Identifier: GPL-2.0-or-later
// The syntax layer's texts: names, symbols, labels and data lines as each
// assembler's users write them (the real assemblers check them in cli/).
#include "listing/syntax.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

TEST(Syntax, NamesParseBackAndNothingElseDoes) {
    // listingSyntaxes holds C besides the four assemblers, while syntaxChoices without an argument
    // offers the assemblers alone.
    for (const Syntax syntax : listingSyntaxes) EXPECT_EQ(parseSyntax(syntaxName(syntax)), syntax);
    // Matching is exact: another case or a trailing space is enough to be refused, and a refusal
    // is an empty optional.
    for (const char* other : {"", "GAS", "gas ", "z80", "sdcc", "asxxxx", "C"}) {
        EXPECT_EQ(parseSyntax(other), std::nullopt) << other;
    }
    EXPECT_EQ(syntaxChoices(), "gas|sdas|pasmo|z80asm");
    EXPECT_EQ(syntaxChoices(listingSyntaxes), "gas|sdas|pasmo|z80asm|c");
}

TEST(Syntax, SymbolsFollowEachAssemblersRules) {
    const struct {
        const char* name;
        // The four assemblers refuse register and condition names, even in mixed case as in "Hl",
        // while "ld" and "DB" are refused by pasmo alone. In C the case counts, so "int" fails and
        // "Int" passes, and two underscores are refused at the start only, so "t__x" passes.
        bool gas, sdas, pasmo, z80asm, c;
    } cases[] = {
        {"tiles", true, true, true, true, true},       {"_level_1", true, true, true, true, true},
        {".tiles", true, true, true, true, false},     {"t$x", true, true, true, false, false},
        {"tile?", false, false, true, false, false},   {"@t", false, false, true, false, false},
        {"ld", true, true, false, true, true},         {"DB", true, true, false, true, true},
        {"Hl", false, false, false, false, true},      {"nz", false, false, false, false, true},
        {"a", false, false, false, false, true},       {"1tiles", false, false, false, false, false},
        {"tile-s", false, false, false, false, false}, {"", false, false, false, false, false},
        {".", false, false, false, false, false},      {"$t", false, false, false, false, false},
        {"t x", false, false, false, false, false},    {"t\xe9", false, false, false, false, false},
        {"int", true, true, true, true, false},        {"Int", true, true, true, true, true},
        {"_Bool", true, true, true, true, false},      {"bool", true, true, true, true, false},
        {"main", true, true, true, true, false},       {"__at", true, true, true, true, false},
        {"_tiles", true, true, true, true, true},      {"t.x", true, true, true, true, false},
        {"_Tiles", true, true, true, true, false},     {"printf", true, true, true, true, false},
        {"exit", true, true, true, true, false},       {"_Exit", true, true, true, true, false},
        {"Printf", true, true, true, true, true},      {"printf_1", true, true, true, true, true},
        {"wscanf_s", true, true, true, true, false},   {"t__x", true, true, true, true, true},
    };
    for (const auto& c : cases) {
        // The message holds only the name, so each syntax has a line of its own: the line of a
        // failure tells which one disagreed.
        EXPECT_EQ(isValidSymbol(Syntax::gas, c.name), c.gas) << c.name;
        EXPECT_EQ(isValidSymbol(Syntax::sdas, c.name), c.sdas) << c.name;
        EXPECT_EQ(isValidSymbol(Syntax::pasmo, c.name), c.pasmo) << c.name;
        EXPECT_EQ(isValidSymbol(Syntax::z80asm, c.name), c.z80asm) << c.name;
        EXPECT_EQ(isValidSymbol(Syntax::c, c.name), c.c) << c.name;
    }
}

// Why C refuses a name: the rule each one breaks, told apart for the message.
TEST(Syntax, CTellsWhichRuleANameBreaks) {
    const struct {
        const char* name;
        // One fault is reported even where a name breaks two rules: "_Exit" is a library function
        // too, but its reserved start comes first. Library names match as a whole, so "printff"
        // passes, and so does a lone "_", which has neither a second underscore nor a capital
        // after it.
        SymbolFault fault;
    } cases[] = {
        {"tiles", SymbolFault::none},
        {"_tiles", SymbolFault::none},
        {"int", SymbolFault::notASymbol},
        {"1t", SymbolFault::notASymbol},
        {"__at", SymbolFault::reservedStart},
        {"_Tiles", SymbolFault::reservedStart},
        {"__", SymbolFault::reservedStart},
        {"_Exit", SymbolFault::reservedStart},
        {"printf", SymbolFault::libraryName},
        {"exit", SymbolFault::libraryName},
        {"abort", SymbolFault::libraryName},
        {"wscanf_s", SymbolFault::libraryName},
        {"malloc", SymbolFault::libraryName},
        {"errno", SymbolFault::libraryName},
        {"_", SymbolFault::none},
        {"printff", SymbolFault::none},
    };
    for (const auto& c : cases) EXPECT_EQ(symbolFault(Syntax::c, c.name), c.fault) << c.name;
    // Library names are a matter for C only; the same name is free in an assembler listing.
    EXPECT_EQ(symbolFault(Syntax::gas, "printf"), SymbolFault::none);
}

// File names made symbols: each character the syntax cannot hold is "_",
// a UTF-8 letter counting as one, and what still cannot be one is prefixed.
TEST(Syntax, SymbolsFromFileNames) {
    const struct {
        Syntax syntax;
        const char* text;
        // Replacement is one for one and runs are not merged: the space and the accented letter
        // after "niveau" give two underscores. The prefix is joined with another "_", so "__x"
        // becomes "level___x", but an empty text gives the bare prefix.
        const char* symbol;
    } cases[] = {
        {Syntax::c, "level1", "level1"}, {Syntax::c, "level-1 b", "level_1_b"},
        {Syntax::c, "1", "level_1"},     {Syntax::c, "int", "level_int"},
        {Syntax::c, "__x", "level___x"}, {Syntax::c, "niveau \xc3\xa9t\xc3\xa9", "niveau__t_"},
        {Syntax::c, "", "level"},        {Syntax::c, "t.x", "t_x"},
        {Syntax::gas, "t.x", "t.x"},     {Syntax::pasmo, "ld", "level_ld"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(symbolFrom(c.syntax, c.text, "level"), c.symbol) << c.text;
        // The result goes back through the validity check, so an expected symbol that is wrong in
        // the table itself fails as well.
        EXPECT_TRUE(isValidSymbol(c.syntax, symbolFrom(c.syntax, c.text, "level"))) << c.text;
    }
}

TEST(Syntax, LinesAsEachAssemblerWritesThem) {
    const std::uint8_t bytes[] = {0x61, 0x00, 0xFF};
    const struct {
        Syntax syntax;
        const char* label;
        // This text starts with five spaces because the call passes codeIndent; the hex call
        // leaves the indent out and its line starts at the margin.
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
        // The line functions append and never clear, so without this the binary line would still
        // precede the hexadecimal one.
        out.clear();
        appendDataLine(out, c.syntax, bytes, Radix::hex);
        EXPECT_EQ(out, c.hex) << name;
    }
    // sdas marks an immediate operand with "#", where gas takes the bare number.
    EXPECT_EQ(immediate(Syntax::sdas, "5"), "#5");
    EXPECT_EQ(immediate(Syntax::gas, "5"), "5");
}

// C's lines: every number followed by ",", binary in hexadecimal with its
// bits in a comment, inside an array that a comment names.
TEST(Syntax, CArrayLines) {
    const std::uint8_t bytes[] = {0x61, 0x00, 0xFF};
    const std::int32_t numbers[] = {0, 7, 255};
    std::string out;
    // The empty first field makes the array take the second one, "tiles", as its name. In the
    // title the backslash, both question marks and the line break each become "_": a line break
    // would end the // comment early, and a backslash at a line's end would draw the next line
    // into it.
    openData(out, Syntax::c, {"", "tiles", 3, "From a\\b??\n.png: x"});
    appendDataLine(out, Syntax::c, bytes, Radix::binary, codeIndent);
    appendDataLine(out, Syntax::c, bytes, Radix::decimal);
    appendNumberLine(out, Syntax::c, numbers);
    out += commentLine(Syntax::c, "line 0");
    closeData(out, Syntax::c);
    EXPECT_EQ(out,
              "// From a_b___.png: x\n"
              "const unsigned char tiles[3] = {\n"
              "    0x61,0x00,0xFF, // 01100001 00000000 11111111\n"
              "    97,0,255,\n"
              "    0,7,255,\n"
              "    // line 0\n"
              "};\n");
    out.clear();
    // A given name wins over the fallback, so the array is "lv" and not "level", and an empty
    // title writes no comment line at all.
    openData(out, Syntax::c, {"lv", "level", 1, ""});
    EXPECT_EQ(out, "const unsigned char lv[1] = {\n");
    // An assembler's frame is its label line alone, or nothing.
    out.clear();
    // Three calls share one expected text, so whatever closeData or the unnamed openData wrote
    // would show after "lv::". Unlike C, an assembler gets no fallback label, and the title is
    // dropped.
    openData(out, Syntax::sdas, {"lv", "level", 1, "From x"});
    closeData(out, Syntax::sdas);
    openData(out, Syntax::gas, {"", "level", 1, "From x"});
    EXPECT_EQ(out, "lv::\n");
}

TEST(Syntax, NumberLinesKeepNumbersAsStored) {
    // -5 and 300 do not fit a byte, yet they are written as they are, neither wrapped nor clamped.
    const std::int32_t numbers[] = {0, -5, 300, 255};
    std::string out;
    appendNumberLine(out, Syntax::gas, numbers);
    // An empty list adds nothing, not even a directive without operands.
    appendNumberLine(out, Syntax::pasmo, {});
    EXPECT_EQ(out, ".db 0,-5,300,255\n");
}

TEST(Syntax, ByteRunsSplitIntoLinesOfTheirWidth) {
    // Parentheses matter here: they make ten bytes of value 7, where braces would make the two
    // bytes 10 and 7.
    const std::vector<std::uint8_t> bytes(10, 7);
    const struct {
        // A width of 0 acts as 1. Ten bytes at 4 a line split 4, 4 and 2, and a width of exactly
        // 10 leaves no empty line behind.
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
