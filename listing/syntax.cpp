// SPDX-License-Identifier: GPL-2.0-or-later
// The two ways of writing a listing's data (an assembler's lines, a C array)
// and the free functions, each reading its answer from syntaxTable's row.
#include "listing/syntax.h"

#include <algorithm>
#include <charconv>
#include <iterator>

namespace tuilage {

namespace {

// Writes bytes, numbers, labels and comments as text lines in one chosen syntax, and checks or
// makes names that can label data there. The public functions look up the syntax's row; those for
// data go on through row.form to either the assembler functions or the C ones, which share
// appendEach for their lists. Nothing is kept between calls: output is appended to the caller's
// string, so openData, the data lines and closeData must come in that order for the C array to be
// well formed. Name checks meet in symbolFault, on which isValidSymbol and symbolFrom rest.
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// With anyCase only name is lowered, so the word tables must be in lower case. Without it the
// match is exact: in C "int" is reserved and "Int" is not. Unfilled spans of rules.reserved are
// empty and match nothing.
bool isReserved(const SymbolRules& rules, std::string_view name) {
    const auto same = [&rules, name](std::string_view word) {
        if (!rules.anyCase) return name == word;
        // The sizes are compared first because this form of std::equal reads as many characters of
        // word as name has.
        return name.size() == word.size() && std::equal(name.begin(), name.end(), word.begin(),
                                                        [](char a, char b) { return lower(a) == b; });
    };
    for (const auto& words : rules.reserved) {
        if (std::any_of(words.begin(), words.end(), same)) return true;
    }
    return false;
}

bool hasReservedStart(const SymbolRules& rules, std::string_view name) {
    // Every string starts with the empty one, so an empty reservedStart has to be ruled out before
    // starts_with.
    return (!rules.reservedStart.empty() && name.starts_with(rules.reservedStart)) ||
           (rules.underscoreCapitalReserved && name.size() > 1 && name[0] == '_' && name[1] >= 'A' &&
            name[1] <= 'Z');
}

void appendDecimal(std::string& out, std::int64_t value) {
    // The longest 64-bit value takes 20 characters with its sign, so to_chars cannot run out of
    // room. It writes no terminator, hence the append up to end.
    char digits[24];
    const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
    out.append(digits, end);
}

// A byte as a data line writes it: eight binary digits after the prefix,
// plain decimal, or the hexadecimal prefix and two upper-case digits.
void appendByte(std::string& out, const SyntaxRow& row, std::uint8_t value, Radix radix) {
    switch (radix) {
        case Radix::binary: {
            char bits[8];
            // The highest bit comes first: 5 gives 00000101.
            for (int bit = 0; bit < 8; ++bit) bits[bit] = (value >> (7 - bit)) & 1u ? '1' : '0';
            out.append(row.binaryPrefix).append(bits, sizeof bits);
            return;
        }
        case Radix::hex: {
            constexpr char digits[] = "0123456789ABCDEF";
            const char pair[2] = {digits[value >> 4], digits[value & 0xFu]};
            out.append(row.hexPrefix).append(pair, sizeof pair);
            return;
        }
        case Radix::decimal:
            break;
    }
    appendDecimal(out, value);
}

// Digits are left out on purpose, so a name cannot start with one; callers checking later
// characters add isDigit themselves.
bool takes(std::string_view more, char c) {
    return isLetter(c) || c == '_' || more.find(c) != std::string_view::npos;
}

// Each item as append writes it onto out, separator between two, after each one.
template <typename T, typename Append>
void appendEach(std::string& out, std::span<const T> items, const Append& append, std::string_view separator,
                std::string_view after) {
    for (std::size_t i = 0; i < items.size(); ++i) {
        // The separator goes between items and after follows each one: 1 and 2 give "1,2" with ","
        // as separator, but "1,2," with "," as after.
        if (i != 0 && !separator.empty()) out.append(separator);
        append(out, items[i]);
        if (!after.empty()) out.append(after);
    }
}

void appendBytes(std::string& out, const SyntaxRow& row, std::span<const std::uint8_t> bytes, Radix radix,
                 std::string_view separator, std::string_view after) {
    appendEach(
        out, bytes, [&row, radix](std::string& to, std::uint8_t byte) { appendByte(to, row, byte, radix); },
        separator, after);
}

void appendNumbers(std::string& out, std::span<const std::int32_t> numbers, std::string_view separator,
                   std::string_view after) {
    appendEach(
        out, numbers, [](std::string& to, std::int32_t number) { appendDecimal(to, number); }, separator,
        after);
}

void assemblerOpen(std::string& out, const SyntaxRow& row, const DataFrame& frame) {
    if (!frame.name.empty()) out += labelLine(row.syntax, frame.name);
}

// There is nothing to close, but closeData calls the pointer without a null test, so the form
// needs a function here.
void assemblerClose(std::string&, const SyntaxRow&) {}

void assemblerBytes(std::string& out, const SyntaxRow& row, std::span<const std::uint8_t> bytes, Radix radix,
                    std::string_view indent) {
    out.append(indent).append(row.byteDirective) += ' ';
    appendBytes(out, row, bytes, radix, ",", {});
    out += '\n';
}

void assemblerNumbers(std::string& out, const SyntaxRow& row, std::span<const std::int32_t> numbers,
                      std::string_view indent) {
    out.append(indent).append(row.byteDirective).append(" ");
    appendNumbers(out, numbers, ",", {});
    out += '\n';
}

// The array's elements, indented the same whatever the assemblers' lines are.
constexpr std::string_view cIndent = "    ";

void cOpen(std::string& out, const SyntaxRow&, const DataFrame& frame) {
    if (!frame.header.empty()) out.append("// ").append(cCommentText(frame.header)).append("\n");
    // The length is taken from frame.size, not counted, so it must match the elements appended
    // later. An unnamed frame falls back to defaultName because C needs an identifier.
    out.append("const unsigned char ")
        .append(frame.name.empty() ? frame.defaultName : frame.name)
        .append("[")
        .append(std::to_string(frame.size))
        .append("] = {\n");
}

void cClose(std::string& out, const SyntaxRow&) { out += "};\n"; }

// Binary is no C99 constant: hexadecimal, with the bits in a comment.
void cBytes(std::string& out, const SyntaxRow& row, std::span<const std::uint8_t> bytes, Radix radix,
            std::string_view) {
    out.append(cIndent);
    // C allows a comma after the last element, so a line need not know whether another follows. In
    // binary radix the byte 5 gives "0x05, // 00000101".
    appendBytes(out, row, bytes, radix == Radix::binary ? Radix::hex : radix, {}, ",");
    if (radix == Radix::binary) {
        out += " //";
        for (const std::uint8_t byte : bytes) {
            out += ' ';
            for (int bit = 7; bit >= 0; --bit) out += (byte >> bit) & 1u ? '1' : '0';
        }
    }
    out += '\n';
}

void cNumbers(std::string& out, const SyntaxRow&, std::span<const std::int32_t> numbers, std::string_view) {
    out.append(cIndent);
    appendNumbers(out, numbers, {}, ",");
    out += '\n';
}

}  // namespace

std::string cCommentText(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        // Where char is signed, bytes from 0x80 up would be negative and count as control
        // characters; the cast lets UTF-8 text through.
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F || c == '\\' || c == '?') c = '_';
    }
    return out;
}

// The functions are matched to DataForm's members by position: open, close, bytes, numbers.
const DataForm assemblerForm{assemblerOpen, assemblerClose, assemblerBytes, assemblerNumbers};
const DataForm cArrayForm{cOpen, cClose, cBytes, cNumbers};

std::string_view syntaxName(Syntax syntax) { return syntaxRow(syntax).name; }

std::optional<Syntax> parseSyntax(std::string_view name) {
    for (const SyntaxRow& row : syntaxTable) {
        if (row.name == name) return row.syntax;
    }
    return std::nullopt;
}

std::string syntaxChoices(std::span<const Syntax> among) {
    std::string out;
    for (const Syntax syntax : among) {
        if (!out.empty()) out += '|';
        out.append(syntaxName(syntax));
    }
    return out;
}

std::string_view commentPrefix(Syntax syntax) { return syntaxRow(syntax).commentStart; }

// The text is copied unchanged and must hold no line break, which would end the comment early;
// commentSafe prepares names for this.
std::string commentLine(Syntax syntax, std::string_view text) {
    std::string line(commentPrefix(syntax));
    line.append(text).append("\n");
    return line;
}

std::string commentSafe(std::string_view name) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        // A line feed, for one, becomes the four characters \x0A.
        if (u < 0x20 || u == 0x7F) {
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xFu];
        } else {
            out += c;
        }
    }
    return out;
}

// The first fault found is returned, so the order of the tests matters: in C "_Bool" is reported
// as notASymbol for being a keyword, before its reserved start is looked at.
SymbolFault symbolFault(Syntax syntax, std::string_view name) {
    const SymbolRules& rules = syntaxRow(syntax).symbols;
    if (name.empty() || !takes(rules.first, name[0])) return SymbolFault::notASymbol;
    bool named = isLetter(name[0]) || name[0] == '_';
    for (const char c : name.substr(1)) {
        if (!isDigit(c) && !takes(rules.rest, c)) return SymbolFault::notASymbol;
        named = named || isLetter(c) || isDigit(c) || c == '_';
    }
    // "." alone is the location counter; a name needs a letter, digit or "_".
    if (!named || isReserved(rules, name)) return SymbolFault::notASymbol;
    if (hasReservedStart(rules, name)) return SymbolFault::reservedStart;
    // The binary search relies on libraryNames being sorted. Rows without library names have an
    // empty span, which finds nothing.
    if (std::binary_search(rules.libraryNames.begin(), rules.libraryNames.end(), name))
        return SymbolFault::libraryName;
    return SymbolFault::none;
}

bool isValidSymbol(Syntax syntax, std::string_view name) {
    return symbolFault(syntax, name) == SymbolFault::none;
}

std::string symbolFrom(Syntax syntax, std::string_view text, std::string_view prefix) {
    const SymbolRules& rules = syntaxRow(syntax).symbols;
    std::string out;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        // The lead byte has already given one "_", so skipping the rest makes a two-byte letter
        // one "_" instead of two.
        if (byte >= 0x80 && byte < 0xC0) continue;  // the rest of a UTF-8 sequence
        // The rules for later characters are applied to the first one too, so out may still start
        // with a digit; the validity test below catches that.
        out += isDigit(c) || takes(rules.rest, c) ? c : '_';
    }
    if (isValidSymbol(syntax, out)) return out;
    // With prefix "level", "1up" becomes "level_1up", and an empty text gives "level" alone. The
    // result is not checked again, so prefix must itself be a valid symbol that stays valid when
    // lengthened.
    std::string prefixed(prefix);
    if (!out.empty()) prefixed.append("_").append(out);
    return prefixed;
}

std::string labelLine(Syntax syntax, std::string_view name) {
    std::string line(name);
    line.append(syntaxRow(syntax).labelEnd).append("\n");
    return line;
}

// For N and 5 this gives "N = 5" in gas, "N: equ 5" in pasmo and "#define N 5" in C. The value is
// inserted as given, without parentheses.
std::string constantLine(Syntax syntax, std::string_view name, std::string_view value) {
    const SyntaxRow& row = syntaxRow(syntax);
    std::string line(row.constantStart);
    line.append(name).append(row.constantMiddle).append(value).append("\n");
    return line;
}

std::string_view binaryPrefix(Syntax syntax) { return syntaxRow(syntax).binaryPrefix; }
// The C row sets neither directive, so both functions return an empty view for it.
std::string_view byteDirective(Syntax syntax) { return syntaxRow(syntax).byteDirective; }
std::string_view wordDirective(Syntax syntax) { return syntaxRow(syntax).wordDirective; }

std::string immediate(Syntax syntax, std::string_view value) {
    std::string out(syntaxRow(syntax).immediatePrefix);
    out.append(value);
    return out;
}

void appendDataLine(std::string& out, Syntax syntax, std::span<const std::uint8_t> bytes, Radix radix,
                    std::string_view indent) {
    // Without this return an assembler line would hold a directive with no operand.
    if (bytes.empty()) return;
    const SyntaxRow& row = syntaxRow(syntax);
    row.form->bytes(out, row, bytes, radix, indent);
}

void appendNumberLine(std::string& out, Syntax syntax, std::span<const std::int32_t> numbers,
                      std::string_view indent) {
    if (numbers.empty()) return;
    const SyntaxRow& row = syntaxRow(syntax);
    row.form->numbers(out, row, numbers, indent);
}

void appendByteLines(std::string& out, Syntax syntax, std::span<const std::uint8_t> bytes,
                     std::size_t perLine, Radix radix, std::string_view indent) {
    // A step of 0 would never advance the loop.
    const std::size_t step = std::max<std::size_t>(perLine, 1);
    for (std::size_t at = 0; at < bytes.size(); at += step) {
        // The last piece is cut to what remains, as subspan must not reach past the end: 20 bytes
        // at 16 per line give lines of 16 and 4.
        appendDataLine(out, syntax, bytes.subspan(at, std::min(step, bytes.size() - at)), radix, indent);
    }
}

// The syntax is not consulted: the layout is the same for each, and operands must already be
// spelled for the assembler, for instance through immediate.
void appendInstruction(std::string& out, Syntax, std::string_view mnemonic, std::string_view operands) {
    out.append(codeIndent).append(mnemonic);
    if (!operands.empty()) out.append(" ").append(operands);
    out += '\n';
}

void openData(std::string& out, Syntax syntax, const DataFrame& frame) {
    const SyntaxRow& row = syntaxRow(syntax);
    row.form->open(out, row, frame);
}

// Call it once after the last data line; in C it writes the brace that ends the array.
void closeData(std::string& out, Syntax syntax) {
    const SyntaxRow& row = syntaxRow(syntax);
    row.form->close(out, row);
}

}  // namespace tuilage
