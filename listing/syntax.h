// The Z80 assemblers a listing is written for, and how each one spells the
// few things listings are made of: comments, labels, data lines, code lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace tuilage {

// gas: GNU as for Z80 (binutils-z80), the editor's own form; sdas: SDCC's
// sdasz80; pasmo; z80asm (the one Debian ships).
enum class Syntax { gas, sdas, pasmo, z80asm };
inline constexpr std::array<Syntax, 4> allSyntaxes{Syntax::gas, Syntax::sdas, Syntax::pasmo, Syntax::z80asm};

// "gas", "sdas", "pasmo", "z80asm".
std::string_view syntaxName(Syntax syntax);
// The syntax of that exact name; nothing for any other text.
std::optional<Syntax> parseSyntax(std::string_view name);
// "gas|sdas|pasmo|z80asm", for usage texts.
std::string syntaxChoices();

// A comment runs from this to the end of its line.
std::string_view commentPrefix(Syntax syntax);
// The comment prefix, text and "\n".
std::string commentLine(Syntax syntax, std::string_view text);

// Whether name can label data in this syntax and be referred to: the
// assembler's identifier characters, not a register or condition name, and
// for pasmo none of its reserved words either.
bool isValidSymbol(Syntax syntax, std::string_view name);
// The line defining label name here ("name:", in sdas "name::" so that other
// modules reach it too), with "\n". name must be a valid symbol.
std::string labelLine(Syntax syntax, std::string_view name);
// The line giving name the value of expression: "name = value" in gas and
// sdas, "name: equ value" in pasmo and z80asm, with "\n".
std::string constantLine(Syntax syntax, std::string_view name, std::string_view value);

// How a data line writes its bytes.
enum class Radix { binary, decimal, hex };
// The binary prefix: "%", in sdas "0b". Hexadecimal is "0x" everywhere.
std::string_view binaryPrefix(Syntax syntax);
// ".db" and ".dw" in gas and sdas, "db" and "dw" in pasmo and z80asm.
std::string_view byteDirective(Syntax syntax);
std::string_view wordDirective(Syntax syntax);

// A byte as a data line writes it: eight binary digits after the prefix,
// plain decimal, or "0x" and two upper-case hexadecimal digits.
std::string formatByte(Syntax syntax, std::uint8_t value, Radix radix);
// An immediate operand of an instruction: sdas wants "#" before it.
std::string immediate(Syntax syntax, std::string_view value);

// What code lines and the tile listing's data lines start with.
inline constexpr std::string_view codeIndent = "     ";

// Appends indent, the byte directive, a blank and the bytes separated by ","
// with no blanks, then "\n". Nothing for no bytes.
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

}  // namespace tuilage
