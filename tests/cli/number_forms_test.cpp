// SPDX-License-Identifier: GPL-2.0-or-later
// Every number form the readers know, assembled by each real assembler (and
// compiled by sdcc for C): the readers never read a form otherwise than they do.
#include <gtest/gtest.h>

#include <map>
#include <optional>

#include "cli/assemblers.h"
#include "listing/readers.h"
#include "platform/error.h"

namespace tuilage::test {
namespace {

// The byte a tool makes of "DIRECTIVE FORM", nothing when it refuses the
// line. The line is written twice, at addresses 0 and 1, so that an
// expression on the address ("$" is it in most assemblers) counts as no number.
std::optional<int> assembledByte(Syntax syntax, std::string_view directive, std::string_view form) {
    const ScratchDir dir;
    const std::string line = "     " + std::string(directive) + " " + std::string(form) + "\n";
    const std::string text = syntax == Syntax::c ? "const unsigned char x[2] = { " + std::string(form) +
                                                       ", " + std::string(form) + " };\n"
                                                 : line + line;
    const Assembled assembled = assembleText(syntax, dir, text);
    if (!assembled.ok || assembled.bytes.size() != 2 || assembled.bytes[0] != assembled.bytes[1])
        return std::nullopt;
    // GNU as takes an unknown name as a symbol another module defines ("$$1F").
    if (syntax == Syntax::gas && !runProgram({"z80-unknown-coff-nm", "-u", dir / "out.o"}).out.empty())
        return std::nullopt;
    return static_cast<unsigned char>(assembled.bytes[0]);
}

// The first cell the reader makes of a level listing whose first number is form.
std::optional<int> readFirst(std::string_view directive, std::string_view form, std::optional<Syntax> syntax,
                             std::string& refusal) {
    std::string text;
    if (syntax == Syntax::c) {
        text = "const unsigned char x[2048] = { " + std::string(form);
        for (int i = 1; i < 2048; ++i) text += ",0";
        text += " };\n";
    } else {
        text = std::string(directive) + " " + std::string(form) + "\n" + std::string(directive) + " 0";
        for (int i = 2; i < 2048; ++i) text += ",0";
        text += "\n";
    }
    try {
        const LevelListingRead read = readLevelListing(text, {"f", {}, syntax}, LevelData::cells);
        return read.map.get(0, 0);
    } catch (const Error& e) {
        refusal = e.message();
        return std::nullopt;
    }
}

// Each form the readers take somewhere, the tricky ones above all: leading
// zeros (octal in z80asm), sdas's "#" and prefixes, suffixes gas reads as labels.
const char* const forms[] = {
    "10",    "010",   "017",   "0177", "08",    "007",   "0008",  "00",   "0",     "-5",     "+5",
    "-010",  "0x1F",  "0X1F",  "0x1f", "-0x05", "$1F",   "$0a",   "#1F",  "#10",   "#0x1F",  "##10",
    "&1F",   "1Fh",   "1FH",   "0FFh", "0ffh",  "08h",   "0bh",   "0b1h", "0b0h",  "1eh",    "%101",
    "%1010", "0b101", "0B101", "101b", "101B",  "0101b", "01b",   "0B",   "0d10",  "0D10",   "0h1F",
    "0H1F",  "0o17",  "0q17",  "17o",  "17O",   "17q",   "10d",   "10D",  "$%101", "$&17",   "$#10",
    "$$1F",  "1E",    "0e1",   "0a",   "019",   "09",    "1010b", "0x1b", "1bh",   "0b1010",
};

// C's forms, compiled by sdcc.
const char* const cForms[] = {"10",    "010",   "017", "08",   "0x1F",  "0X1f",
                              "0b101", "0B101", "10u", "10UL", "0x1Fu", "1Fh"};

TEST(NumberForms, AGivenSyntaxReadsEachFormAsItsAssemblerDoes) {
    for (const Syntax syntax : listingSyntaxes) {
        ASSERT_TRUE(assemblerInstalled(syntax));
        const auto& chosen =
            syntax == Syntax::c ? std::span<const char* const>(cForms) : std::span<const char* const>(forms);
        for (const char* form : chosen) {
            const std::string_view directive = syntaxRow(syntax).byteDirective;
            const std::optional<int> assembled = assembledByte(syntax, directive, form);
            std::string refusal;
            const std::optional<int> read = readFirst(directive, form, syntax, refusal);
            SCOPED_TRACE(std::string(syntaxName(syntax)) + ": " + form);
            if (!assembled) {
                EXPECT_FALSE(read) << "read as " << *read << " though the assembler refuses it";
            } else if (!read) {
                ADD_FAILURE() << "refused, though the assembler makes " << *assembled
                              << " of it: " << refusal;
            } else {
                EXPECT_EQ(*read & 0xFF, *assembled);
            }
        }
    }
}

TEST(NumberForms, WithoutASyntaxAFormReadsAsEveryAssemblerTakingTheDirectiveReadsIt) {
    const struct {
        std::string_view directive;
        std::vector<Syntax> takers;
    } directives[] = {
        {".db", {Syntax::gas, Syntax::sdas}},
        {"db", {Syntax::gas, Syntax::pasmo, Syntax::z80asm}},
    };
    for (const auto& d : directives) {
        for (const char* form : forms) {
            std::map<int, std::vector<std::string_view>> readings;
            for (const Syntax syntax : d.takers) {
                if (const auto byte = assembledByte(syntax, d.directive, form))
                    readings[*byte].push_back(syntaxName(syntax));
            }
            std::string refusal;
            const std::optional<int> read = readFirst(d.directive, form, std::nullopt, refusal);
            SCOPED_TRACE(std::string(d.directive) + " " + form);
            if (readings.size() == 1 && !read) {
                ADD_FAILURE() << "refused, though every assembler that takes it agrees: " << refusal;
            } else if (readings.size() == 1) {
                EXPECT_EQ(*read & 0xFF, readings.begin()->first);
            } else {
                EXPECT_FALSE(read) << "read as " << *read << " though " << readings.size()
                                   << " readings exist among the assemblers";
                if (readings.size() > 1) {
                    EXPECT_NE(refusal.find("give --syntax"), std::string::npos) << refusal;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tuilage::test
