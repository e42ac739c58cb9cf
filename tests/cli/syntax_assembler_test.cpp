// SPDX-License-Identifier: GPL-2.0-or-later
// The syntax layer's pieces through each real assembler: labels, constants,
// data lines in every radix and code lines assemble to the bytes they mean.
#include <gtest/gtest.h>

#include <numeric>

#include "cli/assemblers.h"

namespace tuilage::test {
namespace {

class SyntaxAssembler : public ::testing::TestWithParam<Syntax> {
protected:
    void SetUp() override { ASSERT_TRUE(assemblerInstalled(GetParam())); }
    ScratchDir dir;
};

// Names near the edges of what an assembler takes, and words it reserves.
const std::vector<std::string> candidateNames = {
    "tiles", "_t",      "T_1",    "t.x",   "t$x",  ".tiles", "x.",
    "_",     "A1",      "ld_",    "nz_1",  "af_",  "tile?",  "@t",
    "ld",    "db",      "defb",   "org",   "equ",  "end",    "if",
    "macro", "include", "mod",    "high",  "xor",  "sll",    "xh",
    "ixh",   "hl",      "a",      "nz",    "z",    "sp",     "pc",
    "title", "area",    "module", "globl", "byte", "word",   std::string(200, 'x'),
};

// Every name the layer calls valid labels a byte and reads back as its address.
TEST_P(SyntaxAssembler, ValidSymbolsLabelDataAndResolve) {
    const Syntax syntax = GetParam();
    std::string source;
    std::string expected;
    int valid = 0;
    for (const auto& name : candidateNames) {
        if (!isValidSymbol(syntax, name)) continue;
        source += labelLine(syntax, name);
        std::uint8_t byte = static_cast<std::uint8_t>(valid);
        appendDataLine(source, syntax, std::span(&byte, 1), Radix::decimal);
        expected += static_cast<char>(valid);
        ++valid;
    }
    // Then one word a label: label i stands at address i.
    for (const auto& name : candidateNames) {
        if (!isValidSymbol(syntax, name)) continue;
        appendInstruction(source, syntax, wordDirective(syntax), name);
    }
    for (int i = 0; i < valid; ++i) expected += std::string{static_cast<char>(i), '\0'};
    ASSERT_GT(valid, 10);
    const Assembled a = assembleText(syntax, dir, source);
    ASSERT_TRUE(a.ok) << a << source;
    EXPECT_EQ(a.bytes, expected);
}

TEST_P(SyntaxAssembler, DataLinesInEveryRadixGiveTheirBytes) {
    const Syntax syntax = GetParam();
    std::vector<std::uint8_t> bytes(256);
    std::iota(bytes.begin(), bytes.end(), 0);
    for (const Radix radix : {Radix::binary, Radix::decimal, Radix::hex}) {
        std::string source = commentLine(syntax, "every byte value");
        appendByteLines(source, syntax, bytes, 16, radix, codeIndent);
        std::vector<std::int32_t> numbers(bytes.begin(), bytes.end());
        appendNumberLine(source, syntax, numbers);
        const Assembled a = assembleText(syntax, dir, source);
        ASSERT_TRUE(a.ok) << a << source.substr(0, 400);
        const std::string once(bytes.begin(), bytes.end());
        EXPECT_EQ(a.bytes, once + once) << static_cast<int>(radix);
    }
}

TEST_P(SyntaxAssembler, ConstantsImmediatesAndCodeLines) {
    const Syntax syntax = GetParam();
    std::string source = constantLine(syntax, "count", "0x05");
    source += labelLine(syntax, "start");
    appendInstruction(source, syntax, "ld", "a," + immediate(syntax, "count"));   // 3E 05
    appendInstruction(source, syntax, "ld", "hl," + immediate(syntax, "start"));  // 21 00 00
    appendInstruction(source, syntax, "ld", "a,(hl)");                            // 7E
    appendInstruction(source, syntax, "ret");                                     // C9
    const Assembled a = assembleText(syntax, dir, source);
    ASSERT_TRUE(a.ok) << a << source;
    EXPECT_EQ(a.bytes, std::string("\x3E\x05\x21\x00\x00\x7E\xC9", 7));
}

INSTANTIATE_TEST_SUITE_P(Assemblers, SyntaxAssembler, ::testing::ValuesIn(allSyntaxes), syntaxTestName);

}  // namespace
}  // namespace tuilage::test
