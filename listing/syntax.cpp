// How each assembler spells comments, labels, constants and data lines.
#include "listing/syntax.h"

#include <algorithm>
#include <cctype>

namespace tuilage {

namespace {

constexpr std::array<std::string_view, 4> names{"gas", "sdas", "pasmo", "z80asm"};

std::size_t indexOf(Syntax syntax) { return static_cast<std::size_t>(syntax); }

bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Registers and conditions: a label of such a name could not be told apart
// from them in an operand.
constexpr std::string_view registerWords[] = {
    "a",  "b",  "c",  "d",   "e",   "f",   "h",   "l",  "i", "r",  "af", "bc", "de", "hl", "sp",
    "pc", "ix", "iy", "ixh", "ixl", "iyh", "iyl", "nz", "z", "nc", "po", "pe", "p",  "m",
};

// pasmo reserves its mnemonics, directives and operator words as well.
constexpr std::string_view pasmoWords[] = {
    "adc",    "add",  "and",   "bit",    "call",     "ccf",    "cp",   "cpd",  "cpdr",  "cpi",
    "cpir",   "cpl",  "daa",   "dec",    "di",       "djnz",   "ei",   "ex",   "exx",   "halt",
    "im",     "in",   "inc",   "ind",    "indr",     "ini",    "inir", "jp",   "jr",    "ld",
    "ldd",    "lddr", "ldi",   "ldir",   "neg",      "nop",    "or",   "otdr", "otir",  "out",
    "outd",   "outi", "pop",   "push",   "res",      "ret",    "reti", "retn", "rl",    "rla",
    "rlc",    "rlca", "rld",   "rr",     "rra",      "rrc",    "rrca", "rrd",  "rst",   "sbc",
    "scf",    "set",  "sla",   "sll",    "sra",      "srl",    "sub",  "xor",  "org",   "equ",
    "defl",   "db",   "defb",  "defm",   "dw",       "defw",   "ds",   "defs", "end",   "include",
    "incbin", "if",   "else",  "endif",  "macro",    "endm",   "rept", "irp",  "local", "public",
    "proc",   "endp", "exitm", ".error", ".warning", ".shift", "not",  "mod",  "shl",   "shr",
    "eq",     "ne",   "lt",    "le",     "gt",       "ge",     "high", "low",  "nul",   "defined",
};

bool sameWord(std::string_view name, std::string_view word) {
    return name.size() == word.size() &&
           std::equal(name.begin(), name.end(), word.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

template <std::size_t N>
bool isOneOf(std::string_view name, const std::string_view (&words)[N]) {
    return std::any_of(std::begin(words), std::end(words),
                       [name](std::string_view w) { return sameWord(name, w); });
}

// The characters each assembler takes in an identifier, beyond letters,
// digits and "_" (digits never first).
struct SymbolChars {
    std::string_view first;
    std::string_view rest;
};
SymbolChars symbolChars(Syntax syntax) {
    switch (syntax) {
        case Syntax::gas:
        case Syntax::sdas:
            return {".", ".$"};
        case Syntax::pasmo:
            return {".?@", ".?@$"};
        case Syntax::z80asm:
            return {".", "."};
    }
    return {};
}

}  // namespace

std::string_view syntaxName(Syntax syntax) { return names[indexOf(syntax)]; }

std::optional<Syntax> parseSyntax(std::string_view name) {
    for (const Syntax syntax : allSyntaxes) {
        if (syntaxName(syntax) == name) return syntax;
    }
    return std::nullopt;
}

std::string syntaxChoices() {
    std::string out;
    for (const Syntax syntax : allSyntaxes) {
        if (!out.empty()) out += '|';
        out.append(syntaxName(syntax));
    }
    return out;
}

std::string_view commentPrefix(Syntax) { return ";"; }

std::string commentLine(Syntax syntax, std::string_view text) {
    std::string line(commentPrefix(syntax));
    line.append(text).append("\n");
    return line;
}

bool isValidSymbol(Syntax syntax, std::string_view name) {
    if (name.empty()) return false;
    const SymbolChars extra = symbolChars(syntax);
    const auto allowed = [](char c, std::string_view more) {
        return isLetter(c) || c == '_' || more.find(c) != std::string_view::npos;
    };
    if (!allowed(name[0], extra.first)) return false;
    bool named = isLetter(name[0]) || name[0] == '_';
    for (const char c : name.substr(1)) {
        if (!isDigit(c) && !allowed(c, extra.rest)) return false;
        named = named || isLetter(c) || isDigit(c) || c == '_';
    }
    // "." alone is the location counter; a name needs a letter, digit or "_".
    if (!named) return false;
    if (isOneOf(name, registerWords)) return false;
    return syntax != Syntax::pasmo || !isOneOf(name, pasmoWords);
}

std::string labelLine(Syntax syntax, std::string_view name) {
    std::string line(name);
    line.append(syntax == Syntax::sdas ? "::\n" : ":\n");
    return line;
}

std::string constantLine(Syntax syntax, std::string_view name, std::string_view value) {
    std::string line(name);
    line.append(syntax == Syntax::gas || syntax == Syntax::sdas ? " = " : ": equ ")
        .append(value)
        .append("\n");
    return line;
}

std::string_view binaryPrefix(Syntax syntax) { return syntax == Syntax::sdas ? "0b" : "%"; }

std::string_view byteDirective(Syntax syntax) {
    return syntax == Syntax::gas || syntax == Syntax::sdas ? ".db" : "db";
}

std::string_view wordDirective(Syntax syntax) {
    return syntax == Syntax::gas || syntax == Syntax::sdas ? ".dw" : "dw";
}

std::string formatByte(Syntax syntax, std::uint8_t value, Radix radix) {
    switch (radix) {
        case Radix::binary: {
            std::string out(binaryPrefix(syntax));
            for (int bit = 7; bit >= 0; --bit) out += (value >> bit) & 1u ? '1' : '0';
            return out;
        }
        case Radix::hex: {
            constexpr char digits[] = "0123456789ABCDEF";
            return std::string("0x") + digits[value >> 4] + digits[value & 0xFu];
        }
        case Radix::decimal:
            break;
    }
    return std::to_string(value);
}

std::string immediate(Syntax syntax, std::string_view value) {
    std::string out = syntax == Syntax::sdas ? "#" : "";
    out.append(value);
    return out;
}

void appendDataLine(std::string& out, Syntax syntax, std::span<const std::uint8_t> bytes, Radix radix,
                    std::string_view indent) {
    if (bytes.empty()) return;
    out.append(indent).append(byteDirective(syntax)).append(" ");
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i != 0) out += ',';
        out.append(formatByte(syntax, bytes[i], radix));
    }
    out += '\n';
}

void appendNumberLine(std::string& out, Syntax syntax, std::span<const std::int32_t> numbers,
                      std::string_view indent) {
    if (numbers.empty()) return;
    out.append(indent).append(byteDirective(syntax)).append(" ");
    for (std::size_t i = 0; i < numbers.size(); ++i) {
        if (i != 0) out += ',';
        out.append(std::to_string(numbers[i]));
    }
    out += '\n';
}

void appendByteLines(std::string& out, Syntax syntax, std::span<const std::uint8_t> bytes,
                     std::size_t perLine, Radix radix, std::string_view indent) {
    const std::size_t step = std::max<std::size_t>(perLine, 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        appendDataLine(out, syntax, bytes.subspan(at, std::min(step, bytes.size() - at)), radix, indent);
    }
}

void appendInstruction(std::string& out, Syntax, std::string_view mnemonic, std::string_view operands) {
    out.append(codeIndent).append(mnemonic);
    if (!operands.empty()) out.append(" ").append(operands);
    out += '\n';
}

}  // namespace tuilage
