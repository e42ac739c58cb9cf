// SPDX-License-Identifier: GPL-2.0-or-later
// The languages a listing is written in, one row each in syntaxTable: the Z80
// assemblers and C, with every spelling the listings, the decoder and the tests need.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "listing/c_library_names.h"

namespace tuilage {

// The rows of syntaxTable, in its order.
enum class Syntax { gas, sdas, pasmo, z80asm, c };

// How a data line writes its bytes.
enum class Radix { binary, decimal, hex };

struct SyntaxRow;

// What a listing's data lines are framed by.
struct DataFrame {
    std::string_view name;         // the label or the array's name; empty: none
    std::string_view defaultName;  // the name where one is needed and name is empty
    std::size_t size = 0;          // the bytes the data lines hold
    std::string_view header;       // what the data is and where it comes from
};

// How the rows of one kind write a listing: the assemblers share one form, C has its own.
struct DataForm {
    // Before the data lines (an assembler: the label line, when named) and after them.
    void (*open)(std::string& out, const SyntaxRow& row, const DataFrame& frame);
    void (*close)(std::string& out, const SyntaxRow& row);
    // One data line of bytes, or of numbers of any value in decimal.
    void (*bytes)(std::string& out, const SyntaxRow& row, std::span<const std::uint8_t> bytes, Radix radix,
                  std::string_view indent);
    void (*numbers)(std::string& out, const SyntaxRow& row, std::span<const std::int32_t> numbers,
                    std::string_view indent);
};
// An assembler's: a label line, then directive lines (".db 1,2").
extern const DataForm assemblerForm;
// C's: "const unsigned char NAME[N] = {" after a comment naming the source,
// lines of numbers each followed by ",", and "};".
extern const DataForm cArrayForm;

// What a name must be to label data and be referred to.
struct SymbolRules {
    std::string_view first;  // the characters it may start with besides letters and "_"
    std::string_view rest;   // the characters it may hold besides letters, digits and "_"
    std::array<std::span<const std::string_view>, 3> reserved;  // words it may not be
    bool anyCase = true;                               // a reserved word in any letter case ("LD" is "ld")
    std::string_view reservedStart;                    // what it may not start with; empty: anything allowed
    bool underscoreCapitalReserved = false;            // "_" and a capital letter may not start it either
    std::span<const std::string_view> libraryNames{};  // external names of the language's library, sorted
};

// How the tests run a row's tools on a source file and get its bytes.
struct SyntaxTools {
    std::string_view package;  // the Debian package that brings them
    // Run in order, each a command line of words separated by blanks, in which
    // {source} stands for the source file and {dir} for a scratch folder.
    std::array<std::string_view, 2> commands;
    std::string_view output;  // the file in {dir} that holds the bytes
    bool intelHex = false;    // output is Intel HEX laid out from address 0, else the raw bytes
};

struct SyntaxRow {
    Syntax syntax{};
    std::string_view name{};         // the --syntax value
    std::string_view description{};  // the tool and its package, for the decoder's header
    bool assembler = true;           // takes instructions; false for C
    const DataForm* form = &assemblerForm;
    std::string_view sourceExtension{};
    std::string_view commentStart{};  // a comment line: this, the text, "\n"
    std::string_view labelEnd{};      // a label line: the name, this, "\n"
    std::string_view byteDirective{};
    std::string_view wordDirective{};
    std::string_view binaryPrefix{};
    std::string_view hexPrefix{};
    std::string_view constantStart{};   // a constant line: this, the name,
    std::string_view constantMiddle{};  // this, the value, "\n"
    std::string_view immediatePrefix{};
    SymbolRules symbols{};
    bool bytesOnly = false;  // data outside 0..255 cannot be written at all
    bool needsName = false;  // the data cannot be written without a name
    // Written before a routine's entry label to make it global; empty where
    // the label form does (sdas) or no other module links to it.
    std::string_view globalDirective{};
    // What a C compiler puts before a C name in this assembler's symbols;
    // empty: no C compiler calls into it.
    std::string_view cNamePrefix{};
    std::string_view decoderFile{};  // the run-length decoder in listing/z80; empty: none
    SyntaxTools tools{};
};

// Registers and conditions: a label of such a name could not be told apart
// from them in an operand.
inline constexpr std::string_view z80RegisterWords[] = {
    "a",  "b",  "c",  "d",   "e",   "f",   "h",   "l",  "i", "r",  "af", "bc", "de", "hl", "sp",
    "pc", "ix", "iy", "ixh", "ixl", "iyh", "iyl", "nz", "z", "nc", "po", "pe", "p",  "m",
};

// The Z80's mnemonics, the undocumented sll among them.
inline constexpr std::string_view z80Mnemonics[] = {
    "adc",  "add",  "and",  "bit",  "call", "ccf",  "cp",  "cpd",  "cpdr", "cpi",  "cpir", "cpl",
    "daa",  "dec",  "di",   "djnz", "ei",   "ex",   "exx", "halt", "im",   "in",   "inc",  "ind",
    "indr", "ini",  "inir", "jp",   "jr",   "ld",   "ldd", "lddr", "ldi",  "ldir", "neg",  "nop",
    "or",   "otdr", "otir", "out",  "outd", "outi", "pop", "push", "res",  "ret",  "reti", "retn",
    "rl",   "rla",  "rlc",  "rlca", "rld",  "rr",   "rra", "rrc",  "rrca", "rrd",  "rst",  "sbc",
    "scf",  "set",  "sla",  "sll",  "sra",  "srl",  "sub", "xor",
};

// pasmo reserves its mnemonics, and its directives and operator words as well.
inline constexpr std::string_view pasmoWords[] = {
    "org",    "equ", "defl",    "db",     "defb", "defm",    "dw",    "defw",   "ds",
    "defs",   "end", "include", "incbin", "if",   "else",    "endif", "macro",  "endm",
    "rept",   "irp", "local",   "public", "proc", "endp",    "exitm", ".error", ".warning",
    ".shift", "not", "mod",     "shl",    "shr",  "eq",      "ne",    "lt",     "le",
    "gt",     "ge",  "high",    "low",    "nul",  "defined",
};

// C's keywords up to C23, the common "asm", and "main", which names the
// program's entry: gcc refuses data of that name.
inline constexpr std::string_view cWords[] = {
    "auto",         "break",    "case",       "char",          "const",    "continue",       "default",
    "do",           "double",   "else",       "enum",          "extern",   "float",          "for",
    "goto",         "if",       "inline",     "int",           "long",     "register",       "restrict",
    "return",       "short",    "signed",     "sizeof",        "static",   "struct",         "switch",
    "typedef",      "union",    "unsigned",   "void",          "volatile", "while",          "_Alignas",
    "_Alignof",     "_Atomic",  "_BitInt",    "_Bool",         "_Complex", "_Decimal128",    "_Decimal32",
    "_Decimal64",   "_Generic", "_Imaginary", "_Noreturn",     "_Pragma",  "_Static_assert", "_Thread_local",
    "alignas",      "alignof",  "bool",       "constexpr",     "false",    "nullptr",        "static_assert",
    "thread_local", "true",     "typeof",     "typeof_unqual", "asm",      "main",
};

// The table. To add a language: name it in enum Syntax (in the table's
// order) and add its row below. An assembler's row takes assemblerForm and
// its spellings; its decoder file appears once write-rle-decoders is run
// (build/bin/write-rle-decoders listing/z80) and is installed with the
// others; its tools, run by the tests (tests/cli/assemblers.h), must be in
// scripts/deps.sh's test list. The listings, the decoder, --syntax and the
// tests over every syntax then take it; README's tuilage-asm section lists
// the rows for users.
inline constexpr SyntaxRow syntaxTable[] = {
    {
        .syntax = Syntax::gas,
        .name = "gas",
        .description = "GNU as for Z80, z80-unknown-coff-as (binutils-z80)",
        .sourceExtension = ".s",
        .commentStart = ";",
        .labelEnd = ":",
        .byteDirective = ".db",
        .wordDirective = ".dw",
        .binaryPrefix = "%",
        .hexPrefix = "0x",
        .constantMiddle = " = ",
        .symbols = {".", ".$", {z80RegisterWords}, true, ""},
        .globalDirective = ".globl",
        .decoderFile = "rle_decode_gas.s",
        .tools = {"binutils-z80",
                  {"z80-unknown-coff-as -o {dir}/out.o {source}",
                   "z80-unknown-coff-objcopy -O binary {dir}/out.o {dir}/out.bin"},
                  "out.bin",
                  false},
    },
    {
        .syntax = Syntax::sdas,
        .name = "sdas",
        .description = "sdasz80 (sdcc)",
        .sourceExtension = ".s",
        .commentStart = ";",
        .labelEnd = "::",  // global, so that other modules and C reach it
        .byteDirective = ".db",
        .wordDirective = ".dw",
        .binaryPrefix = "0b",
        .hexPrefix = "0x",
        .constantMiddle = " = ",
        .immediatePrefix = "#",
        .symbols = {".", ".$", {z80RegisterWords}, true, ""},
        .cNamePrefix = "_",
        .decoderFile = "rle_decode_sdas.s",
        .tools = {"sdcc",
                  {"sdasz80 -o {dir}/out.rel {source}", "sdldz80 -n -i {dir}/out.ihx {dir}/out.rel"},
                  "out.ihx",
                  true},
    },
    {
        .syntax = Syntax::pasmo,
        .name = "pasmo",
        .description = "pasmo (pasmo)",
        .sourceExtension = ".asm",
        .commentStart = ";",
        .labelEnd = ":",
        .byteDirective = "db",
        .wordDirective = "dw",
        .binaryPrefix = "%",
        .hexPrefix = "0x",
        .constantMiddle = ": equ ",
        .symbols = {".?@", ".?@$", {z80RegisterWords, z80Mnemonics, pasmoWords}, true, ""},
        .decoderFile = "rle_decode_pasmo.asm",
        .tools = {"pasmo", {"pasmo --bin {source} {dir}/out.bin"}, "out.bin", false},
    },
    {
        .syntax = Syntax::z80asm,
        .name = "z80asm",
        .description = "z80asm (z80asm)",
        .sourceExtension = ".asm",
        .commentStart = ";",
        .labelEnd = ":",
        .byteDirective = "db",
        .wordDirective = "dw",
        .binaryPrefix = "%",
        .hexPrefix = "0x",
        .constantMiddle = ": equ ",
        .symbols = {".", ".", {z80RegisterWords}, true, ""},
        .decoderFile = "rle_decode_z80asm.asm",
        .tools = {"z80asm", {"z80asm -o {dir}/out.bin {source}"}, "out.bin", false},
    },
    {
        // Not an assembler: an array for sdcc -mz80 or any C99 compiler; the
        // tests compile it with sdcc (and, in c_listing_test, with gcc).
        .syntax = Syntax::c,
        .name = "c",
        .description = "C, for sdcc -mz80 (sdcc) or gcc",
        .assembler = false,
        .form = &cArrayForm,
        .sourceExtension = ".c",
        .commentStart = "    // ",
        .binaryPrefix = "0b",
        .hexPrefix = "0x",
        .constantStart = "#define ",
        .constantMiddle = " ",
        .symbols = {"", "", {cWords}, false, "__", true, cLibraryNames},
        .bytesOnly = true,  // an unsigned char holds 0..255 only
        .needsName = true,
        .tools = {"sdcc",
                  {"sdcc -mz80 -c -o {dir}/out.rel {source}", "sdldz80 -n -i {dir}/out.ihx {dir}/out.rel"},
                  "out.ihx",
                  true},
    },
};

// The row of a syntax.
constexpr const SyntaxRow& syntaxRow(Syntax syntax) { return syntaxTable[static_cast<std::size_t>(syntax)]; }

// The first row is the default: the editor's own text.
inline constexpr Syntax defaultSyntax = syntaxTable[0].syntax;

namespace syntax_detail {
constexpr bool inEnumOrder() {
    for (std::size_t i = 0; i < std::size(syntaxTable); ++i) {
        if (static_cast<std::size_t>(syntaxTable[i].syntax) != i) return false;
    }
    return true;
}
static_assert(inEnumOrder(), "syntaxTable's rows follow enum Syntax");

constexpr std::size_t assemblerCount() {
    std::size_t n = 0;
    for (const SyntaxRow& row : syntaxTable) n += row.assembler ? 1 : 0;
    return n;
}
}  // namespace syntax_detail

// Every assembler, in the table's order.
inline constexpr auto allSyntaxes = [] {
    std::array<Syntax, syntax_detail::assemblerCount()> out{};
    std::size_t at = 0;
    for (const SyntaxRow& row : syntaxTable) {
        if (row.assembler) out[at++] = row.syntax;
    }
    return out;
}();

// Every row: what the listings of tiles and level are written in.
inline constexpr auto listingSyntaxes = [] {
    std::array<Syntax, std::size(syntaxTable)> out{};
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = syntaxTable[i].syntax;
    return out;
}();

// "gas", "sdas", "pasmo", "z80asm", "c".
std::string_view syntaxName(Syntax syntax);
// The syntax of that exact name; nothing for any other text.
std::optional<Syntax> parseSyntax(std::string_view name);
// The names among, separated by "|", for usage texts: "gas|sdas|pasmo|z80asm".
std::string syntaxChoices(std::span<const Syntax> among = allSyntaxes);

// What a comment line starts with: ";" in the assemblers.
std::string_view commentPrefix(Syntax syntax);
// The comment prefix, text and "\n".
std::string commentLine(Syntax syntax, std::string_view text);
// A name as a comment can hold it: a line break or another control character
// would end the comment and let the name write assembler lines, so each is
// written as \xHH.
std::string commentSafe(std::string_view name);

// Why a name cannot label data in a syntax: its characters or a reserved
// word (a register, a mnemonic, a keyword); a start the language keeps for
// itself (C: "__", or "_" and a capital letter); an external name of the
// language's library (C: printf, exit).
enum class SymbolFault { none, notASymbol, reservedStart, libraryName };

// What keeps name from labelling data in this syntax and being referred to:
// it needs the assembler's identifier characters, no register or condition
// name, and for pasmo none of its reserved words either; in C an identifier
// that is neither a keyword, nor reserved, nor a name of the standard library.
SymbolFault symbolFault(Syntax syntax, std::string_view name);
// Whether that is none.
bool isValidSymbol(Syntax syntax, std::string_view name);
// text made a valid symbol: each character the syntax cannot hold (a UTF-8
// sequence counting as one) becomes "_", and prefix is put before it when it
// still is not one (it starts with a digit, or is a reserved word).
std::string symbolFrom(Syntax syntax, std::string_view text, std::string_view prefix);
// The line defining label name here ("name:", in sdas "name::" so that other
// modules reach it too), with "\n". name must be a valid symbol.
std::string labelLine(Syntax syntax, std::string_view name);
// The line giving name the value of expression: "name = value" in gas and
// sdas, "name: equ value" in pasmo and z80asm, with "\n".
std::string constantLine(Syntax syntax, std::string_view name, std::string_view value);

// The binary prefix: "%", in sdas "0b".
std::string_view binaryPrefix(Syntax syntax);
// ".db" and ".dw" in gas and sdas, "db" and "dw" in pasmo and z80asm.
std::string_view byteDirective(Syntax syntax);
std::string_view wordDirective(Syntax syntax);

// An immediate operand of an instruction: sdas wants "#" before it.
std::string immediate(Syntax syntax, std::string_view value);

// What code lines and the tile listing's data lines start with.
inline constexpr std::string_view codeIndent = "     ";

// Appends indent, the byte directive, a blank and the bytes separated by ","
// with no blanks, then "\n" (C: the bytes each followed by ",", binary ones in
// hexadecimal with their bits in a comment). Nothing for no bytes.
void appendDataLine(std::string& out, Syntax syntax, std::span<const std::uint8_t> bytes, Radix radix,
                    std::string_view indent = {});
// The same for numbers of any value in decimal, as stored (a level's cells).
void appendNumberLine(std::string& out, Syntax syntax, std::span<const std::int32_t> numbers,
                      std::string_view indent = {});
// Appends a run of bytes as data lines of perLine bytes each (the last one
// shorter); perLine 0 counts as 1.
void appendByteLines(std::string& out, Syntax syntax, std::span<const std::uint8_t> bytes,
                     std::size_t perLine, Radix radix, std::string_view indent = {});
// Appends one instruction or directive: codeIndent, the mnemonic, and when
// there are operands a blank and the operands as given, then "\n".
void appendInstruction(std::string& out, Syntax syntax, std::string_view mnemonic,
                       std::string_view operands = {});

// A text as a "//" comment may hold it: no control character, no backslash
// (one at the end would continue the comment onto the next line) and no "?"
// (trigraphs make "??/" a backslash), each written "_".
std::string cCommentText(std::string_view text);

// What comes before and after a listing's data lines: in an assembler the
// label line when frame is named; in C the header comment and the array.
void openData(std::string& out, Syntax syntax, const DataFrame& frame);
void closeData(std::string& out, Syntax syntax);

}  // namespace tuilage
