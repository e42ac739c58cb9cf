// SPDX-License-Identifier: GPL-2.0-or-later
// A lenient scanner for the data lines every Z80 assembler writes, and the
// two readers built on it.
#include "listing/readers.h"

#include <algorithm>
#include <array>
#include <functional>
#include <optional>
#include <span>

#include "level/level_file.h"
#include "listing/c_arrays.h"
#include "listing/listings.h"
#include "listing/rle.h"
#include "listing/syntax.h"
#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

// A number read from the text: its value saturated far outside any range
// checked, and its text for messages.
struct Number {
    std::int64_t value = 0;
    std::string_view text;
};

constexpr std::int64_t saturation = std::int64_t{1} << 40;
constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view dataDirectives[] = {".db", "db", "defb", ".byte"};
// Written after a name, they define it: the line gives no data and the name is no label.
constexpr std::string_view definitions[] = {"equ", "=", "==", "=:", "defl"};
// Directives that put no data bytes where they stand (or, for include, none
// that this file holds): a reader skips their lines and names them.
constexpr std::string_view noDataDirectives[] = {
    "org",    ".org",    "include",  ".include", ".area",  ".module", ".optsdcc", ".globl", ".global",
    "global", ".title",  ".sbttl",   ".list",    ".nlist", ".page",   ".z80",     ".text",  ".data",
    ".bss",   "section", ".section", "public",   "extern", ".extern", "xdef",     "xref",   "module",
    ".file",  ".ident",  ".type",    ".size",    ".local", ".equ",    ".set",     "defc",   "local",
};
constexpr std::string_view endDirectives[] = {"end", ".end"};
// Only sdas (and the other ASxxxx assemblers) has these.
constexpr std::string_view sdasDirectives[] = {".area", ".module", ".optsdcc"};
// What a plain name in the first column never is besides a mnemonic, so that
// it stays a directive: those that give bytes or change how the rest is
// read, which a reader refuses.
constexpr std::string_view reservedWords[] = {
    "dw",     "defw",  "ds",    "defs", "dm",   "defm", "incbin", "align", "if",   "ifdef", "ifndef", "else",
    "elseif", "endif", "macro", "endm", "rept", "endr", "irp",    "proc",  "endp", "radix", "defg",   "defh",
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigitOf(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
    return d >= 0 && d < base;
}
int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    return (c | 0x20) - 'a' + 10;
}
bool isLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool isSymbolChar(char c) {
    return isLetter(c) || (c >= '0' && c <= '9') || c == '_' || c == '.' || c == '$' || c == '?' || c == '@';
}

bool equalsNoCase(std::string_view a, std::string_view lower) {
    return a.size() == lower.size() && std::equal(a.begin(), a.end(), lower.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? static_cast<char>(x | 0x20) : x) == y;
           });
}
bool isOneOf(std::string_view word, std::span<const std::string_view> lowerWords) {
    return std::any_of(lowerWords.begin(), lowerWords.end(),
                       [word](std::string_view lower) { return equalsNoCase(word, lower); });
}
bool equalsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? x | 0x20 : x) == (y >= 'A' && y <= 'Z' ? y | 0x20 : y);
           });
}

// A name that may stand alone in the first column as a label.
bool isPlainName(std::string_view word) {
    if (word.empty() || !(isLetter(word[0]) || word[0] == '_' || word[0] == '?' || word[0] == '@'))
        return false;
    return std::all_of(word.begin(), word.end(), isSymbolChar) && !isOneOf(word, dataDirectives) &&
           !isOneOf(word, definitions) && !isOneOf(word, noDataDirectives) && !isOneOf(word, endDirectives) &&
           !isOneOf(word, z80Mnemonics) && !isOneOf(word, reservedWords);
}

bool isAllDigits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}
// sdas's reusable labels: "1$".
bool isReusableLabel(std::string_view name) {
    return name.size() > 1 && name.back() == '$' && isAllDigits(name.substr(0, name.size() - 1));
}
// A label that only lives between two others: ".name", gas's "1", sdas's "1$".
bool isLocalLabel(std::string_view name) {
    return (!name.empty() && name[0] == '.') || isAllDigits(name) || isReusableLabel(name);
}

// The digits as a number of base; false when one is not a digit of it.
bool digitsValue(std::string_view digits, int base, std::int64_t& value) {
    if (digits.empty()) return false;
    value = 0;
    for (const char c : digits) {
        if (!isDigitOf(c, base)) return false;
        value = std::min(value * base + digitValue(c), saturation);
    }
    return true;
}

bool startsWithNoCase(std::string_view s, std::string_view lowerPrefix) {
    return s.size() >= lowerPrefix.size() && equalsNoCase(s.substr(0, lowerPrefix.size()), lowerPrefix);
}

// A number as one assembler reads it, its sign aside; nothing where that
// assembler takes no such number. Each follows what the real tool assembles
// (tests/cli/number_forms_test.cpp runs them on every form).
std::optional<std::int64_t> digitsOf(std::string_view digits, int base) {
    std::int64_t value = 0;
    if (!digitsValue(digits, base, value)) return std::nullopt;
    return value;
}
bool startsWithDigit(std::string_view t) { return !t.empty() && t[0] >= '0' && t[0] <= '9'; }

// The radix letter after the digits that gas, pasmo and z80asm take: 1Fh,
// 101b, 17o, 17q, 10d; false when t ends in none. gas reads "1b" as a label
// behind, so takes only "B".
bool radixSuffix(std::string_view t, bool lowerB, std::optional<std::int64_t>& value) {
    if (t.size() < 2) return false;
    const std::string_view digits = t.substr(0, t.size() - 1);
    switch (t.back()) {
        case 'b':
            value = lowerB ? digitsOf(digits, 2) : std::nullopt;
            return true;
        case 'B':
            value = digitsOf(digits, 2);
            return true;
        case 'o':
        case 'O':
        case 'q':
        case 'Q':
            value = digitsOf(digits, 8);
            return true;
        case 'd':
        case 'D':
            value = digitsOf(digits, 10);
            return true;
        default:
            return false;
    }
}

// How GNU as, pasmo and z80asm differ in the forms they share ($1F, %101,
// 1Fh, 0x1F, 101b, 17o, 10d): one row each.
struct SuffixDialect {
    std::string_view hexMarks;  // the characters before hexadecimal digits
    bool capitalX = true;       // 0X1F as well as 0x1F
    bool binaryPrefix = false;  // 0b101
    bool lowerB = true;         // 101b (gas reads "1b" as a label behind)
    bool octalZero = false;     // a leading 0 makes the digits octal
};
constexpr SuffixDialect gasDialect{"$", true, true, false, false};
constexpr SuffixDialect pasmoDialect{"#&$", true, false, true, false};
constexpr SuffixDialect z80asmDialect{"$", false, false, true, true};

std::optional<std::int64_t> dialectNumber(std::string_view t, const SuffixDialect& dialect) {
    if (t.empty()) return std::nullopt;
    if (dialect.hexMarks.find(t[0]) != std::string_view::npos) return digitsOf(t.substr(1), 16);
    if (t[0] == '%') return digitsOf(t.substr(1), 2);
    if (!startsWithDigit(t)) return std::nullopt;
    if (t.back() == 'h' || t.back() == 'H') return digitsOf(t.substr(0, t.size() - 1), 16);
    if (dialect.capitalX ? startsWithNoCase(t, "0x") : t.substr(0, 2) == "0x")
        return digitsOf(t.substr(2), 16);
    if (dialect.binaryPrefix && startsWithNoCase(t, "0b") && digitsOf(t.substr(2), 2))
        return digitsOf(t.substr(2), 2);
    if (std::optional<std::int64_t> value; radixSuffix(t, dialect.lowerB, value)) return value;
    if (dialect.octalZero && t.size() > 1 && t[0] == '0') return digitsOf(t.substr(1), 8);
    return digitsOf(t, 10);
}

// sdas reads a radix mark with no digits after it ("0x") as 0: taken only
// where the source is known to be sdas's.
std::optional<std::int64_t> sdasNumber(std::string_view t, bool emptyIsZero) {
    while (!t.empty() && t[0] == '#') t.remove_prefix(1);  // the immediate mark, even in .db
    const auto digitsOf = [emptyIsZero](std::string_view digits, int base) {
        return digits.empty() && emptyIsZero ? std::optional<std::int64_t>{0}
                                             : tuilage::digitsOf(digits, base);
    };
    if (t.size() >= 2 && t[0] == '$') {
        const std::string_view digits = t.substr(2);
        switch (t[1]) {
            case '%':
                return digitsOf(digits, 2);
            case '&':
                return digitsOf(digits, 8);
            case '#':
                return digitsOf(digits, 10);
            case '$':
                return digitsOf(digits, 16);
            default:
                return std::nullopt;
        }
    }
    if (!startsWithDigit(t)) return std::nullopt;
    if (t.size() >= 2 && t[0] == '0' && isLetter(t[1])) {
        const std::string_view digits = t.substr(2);
        switch (t[1] | 0x20) {
            case 'x':
            case 'h':
                return digitsOf(digits, 16);
            case 'b':
                return digitsOf(digits, 2);
            case 'o':
            case 'q':
                return digitsOf(digits, 8);
            case 'd':
                return digitsOf(digits, 10);
            default:
                return std::nullopt;
        }
    }
    return digitsOf(t, 10);
}

std::optional<std::int64_t> cNumber(std::string_view t) {
    if (!startsWithDigit(t)) return std::nullopt;
    std::size_t end = t.size();
    while (end > 1 && (t[end - 1] == 'u' || t[end - 1] == 'U' || t[end - 1] == 'l' || t[end - 1] == 'L'))
        --end;
    const std::string_view suffix = t.substr(end);
    if (suffix.size() > 3 ||
        std::count_if(suffix.begin(), suffix.end(), [](char c) { return (c | 0x20) == 'u'; }) > 1)
        return std::nullopt;
    t = t.substr(0, end);
    if (startsWithNoCase(t, "0x")) return digitsOf(t.substr(2), 16);
    if (startsWithNoCase(t, "0b")) return digitsOf(t.substr(2), 2);
    if (t.size() > 1 && t[0] == '0') return digitsOf(t.substr(1), 8);
    return digitsOf(t, 10);
}

std::optional<std::int64_t> numberAs(Syntax syntax, std::string_view t, bool known) {
    switch (syntax) {
        case Syntax::gas:
            return dialectNumber(t, gasDialect);
        case Syntax::sdas:
            return sdasNumber(t, known);
        case Syntax::pasmo:
            return dialectNumber(t, pasmoDialect);
        case Syntax::z80asm:
            return dialectNumber(t, z80asmDialect);
        case Syntax::c:
            return cNumber(t);
    }
    return std::nullopt;
}

// How the numbers of a source are read: as one syntax (given, or the source's
// marks), else as every assembler that takes the form, when they agree.
struct NumberRules {
    std::optional<Syntax> syntax;
    bool given = false;  // named on the command line: only that syntax's forms
};

// token read under rules: its value, or the text of what is wrong ("%s" for
// the place) when it is no number or reads otherwise in another assembler.
struct NumberRead {
    std::int64_t value = 0;
    std::string_view refusal;  // empty: read
    std::string readings;      // for a form read two ways, what each assembler makes of it
};

// The assemblers that take a data directive, and so may have written its numbers.
constexpr Syntax dottedTakers[] = {Syntax::gas, Syntax::sdas};                  // .db, .byte
constexpr Syntax plainTakers[] = {Syntax::gas, Syntax::pasmo, Syntax::z80asm};  // db, defb
std::span<const Syntax> directiveTakers(std::string_view directive) {
    if (!directive.empty() && directive[0] == '.') return dottedTakers;
    return plainTakers;
}

NumberRead readNumber(std::string_view token, const NumberRules& rules, std::span<const Syntax> takers) {
    bool negative = false;
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    const auto signedRead = [negative](std::int64_t value) {
        return NumberRead{negative ? -value : value, {}, {}};
    };
    if (rules.syntax) {
        if (const auto value = numberAs(*rules.syntax, token, true)) return signedRead(*value);
        if (rules.given) return NumberRead{0, text::notANumberOf, {}};
        // The source's marks name the assembler, but the form is another one's.
        while (!token.empty() && token[0] == '#') token.remove_prefix(1);
    }
    std::vector<std::pair<std::int64_t, std::string>> readings;
    for (const Syntax syntax : takers) {
        const auto value = numberAs(syntax, token, false);
        if (!value) continue;
        auto same =
            std::find_if(readings.begin(), readings.end(), [&](const auto& r) { return r.first == *value; });
        if (same == readings.end()) {
            readings.emplace_back(*value, std::string(syntaxName(syntax)));
        } else {
            same->second.append(", ").append(syntaxName(syntax));
        }
    }
    if (readings.empty()) return NumberRead{0, text::notANumber, {}};
    if (readings.size() == 1) return signedRead(readings.front().first);
    std::string shown;
    for (const auto& [value, names] : readings) {
        if (!shown.empty()) shown += " but as ";
        const std::size_t last = names.rfind(", ");
        const std::string who =
            last == std::string::npos ? names : names.substr(0, last) + " and " + names.substr(last + 2);
        shown += std::to_string(negative ? -value : value) + " in " + who;
    }
    return NumberRead{0, text::numberReadsTwoWays, shown};
}

// A piece of the file quoted in a message: at most 40 bytes, anything not
// printable ASCII as \xNN.
std::string quoted(std::string_view piece) {
    constexpr std::size_t maxShown = 40;
    std::string out;
    for (const char c : piece.substr(0, maxShown)) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 0x20 && u < 0x7F) {
            out += c;
        } else {
            constexpr char hex[] = "0123456789ABCDEF";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 0xF];
        }
    }
    if (piece.size() > maxShown) out += "...";
    return out;
}

// The word at i, which moves past it: a run of "=" and ":", or anything up
// to a blank, ",", ";" or "=".
std::string_view nextWord(std::string_view line, std::size_t& i) {
    const std::size_t start = i;
    if (i < line.size() && line[i] == '=') {
        while (i < line.size() && (line[i] == '=' || line[i] == ':')) ++i;
    } else {
        while (i < line.size() && !isBlank(line[i]) && line[i] != ',' && line[i] != ';' && line[i] != '=')
            ++i;
    }
    return line.substr(start, i - start);
}

void skipBlanks(std::string_view line, std::size_t& i) {
    while (i < line.size() && isBlank(line[i])) ++i;
}

enum class LineKind { empty, data, skipped, end, other };

// A line taken apart without judging it: its labels, then what follows them.
struct ParsedLine {
    LineKind kind = LineKind::empty;
    std::string_view word;     // the directive, or what stands where one should
    std::size_t operands = 0;  // where a data directive's numbers start
    std::vector<std::string_view> labels;
    bool sdasMark = false;  // a "name::" or "1$:" label
};

void parseLine(std::string_view line, ParsedLine& out) {
    out.kind = LineKind::empty;
    out.word = {};
    out.labels.clear();
    out.sdasMark = false;
    if (!line.empty() && line[0] == '*') return;  // a comment line
    std::size_t i = 0;
    std::string_view word;
    for (;;) {
        skipBlanks(line, i);
        if (i >= line.size() || line[i] == ';') return;
        const std::size_t start = i;
        word = nextWord(line, i);
        std::size_t symbol = 0;
        while (symbol < word.size() && isSymbolChar(word[symbol])) ++symbol;
        if (symbol > 0 && symbol < word.size() && word[symbol] == ':') {
            // "name:", "name::", or a label glued to what follows it: "tiles:.db".
            const bool global = symbol + 1 < word.size() && word[symbol + 1] == ':';
            const std::string_view name = word.substr(0, symbol);
            out.labels.push_back(name);
            out.sdasMark = out.sdasMark || global || isReusableLabel(name);
            i = start + symbol + (global ? 2 : 1);
            continue;
        }
        std::size_t next = i;
        skipBlanks(line, next);
        std::size_t after = next;
        if (isOneOf(nextWord(line, after), definitions) && !isOneOf(word, dataDirectives)) {
            out.kind = LineKind::skipped;
            out.word = line.substr(next, after - next);
            out.labels.clear();
            return;
        }
        if (start == 0 && isPlainName(word)) {
            out.labels.push_back(word);
            continue;
        }
        break;
    }
    out.word = word;
    if (isOneOf(word, dataDirectives)) {
        out.kind = LineKind::data;
        out.operands = i;
    } else if (isOneOf(word, definitions)) {
        // "NAME: equ 5": the name is defined, not a label.
        out.kind = LineKind::skipped;
        out.labels.clear();
    } else if (isOneOf(word, noDataDirectives)) {
        out.kind = LineKind::skipped;
    } else if (isOneOf(word, endDirectives)) {
        out.kind = LineKind::end;
    } else {
        out.kind = LineKind::other;
    }
}

// Calls take(line) for every line of text: a last line without a line end
// counts; no line follows a final line end.
template <typename Take>
void forEachLine(std::string_view text, Take&& take) {
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = at;
        while (end < text.size() && text[end] != '\n' && text[end] != '\r') ++end;
        if (!take(text.substr(at, end - at))) return;
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        at = end + 1;
    }
}

class Scanner {
public:
    Scanner(std::string_view text, const ListingSource& source)
        : text_(text), name_(source.name), fromLabel_(source.fromLabel) {
        if (text.size() > maxListingBytes) {
            throw Error(fillText(text::listingTooLarge, {name_, std::to_string(maxListingBytes)}));
        }
        if (text_.substr(0, byteOrderMark.size()) == byteOrderMark) text_.remove_prefix(byteOrderMark.size());
        while (!fromLabel_.empty() && fromLabel_.back() == ':') fromLabel_.remove_suffix(1);
        rules_.syntax = source.syntax;
        rules_.given = source.syntax.has_value();
        if (rules_.given) return;
        if (looksLikeC(text_)) {
            // A C source's numbers are C's: no assembler's form stands in one.
            rules_.syntax = Syntax::c;
            rules_.given = true;
            return;
        }
        ParsedLine parsed;
        forEachLine(text_, [&](std::string_view line) {
            parseLine(line, parsed);
            if (parsed.sdasMark ||
                (parsed.kind == LineKind::skipped && isOneOf(parsed.word, sdasDirectives))) {
                rules_.syntax = Syntax::sdas;
            }
            return !rules_.syntax && parsed.kind != LineKind::end;
        });
    }

    // Whether the block read carries the comment a run-length listing starts with.
    bool runLengthMark() const { return runLengthMark_; }

    // Calls take(number) for every number read, in order: of the whole text,
    // or of the block after the label asked for.
    void forEachNumber(const std::function<void(const Number&)>& take) {
        if (rules_.syntax == Syntax::c) {
            forEachCNumber(take);
            return;
        }
        enum class Block { before, inside, after } block = fromLabel_.empty() ? Block::inside : Block::before;
        ParsedLine parsed;
        forEachLine(text_, [&](std::string_view content) {
            ++lineNumber_;
            parseLine(content, parsed);
            if (!fromLabel_.empty()) {
                const auto& labels = parsed.labels;
                const bool target = std::find(labels.begin(), labels.end(), fromLabel_) != labels.end();
                const bool ends = target || std::any_of(labels.begin(), labels.end(),
                                                        [](std::string_view l) { return !isLocalLabel(l); });
                if (block == Block::inside && ends) block = Block::after;
                if (target && block == Block::after) {
                    throw Error(
                        fillText(text::labelAgain, {name_, line(), fromLabel_, std::to_string(labelLine_)}));
                }
                if (target) {
                    block = Block::inside;
                    labelLine_ = lineNumber_;
                }
                if (block == Block::before && caseHintLine_ == 0) {
                    for (const std::string_view label : labels) {
                        if (!equalsIgnoringCase(label, fromLabel_)) continue;
                        caseHint_ = label;
                        caseHintLine_ = lineNumber_;
                        break;
                    }
                }
            }
            if (block != Block::inside) return parsed.kind != LineKind::end;
            lastRead_ = lineNumber_;
            noteComment(content);
            switch (parsed.kind) {
                case LineKind::empty:
                    break;
                case LineKind::data:
                    readNumbers(content, parsed, take);
                    break;
                case LineKind::skipped:
                case LineKind::end:
                    skipped(parsed.word);
                    break;
                case LineKind::other:
                    fail(text::expectedDirective, parsed.word);
            }
            return parsed.kind != LineKind::end;
        });
        if (block == Block::before) {
            if (caseHintLine_ != 0) {
                throw Error(fillText(text::noLabelInThatCase,
                                     {name_, fromLabel_, std::to_string(caseHintLine_), caseHint_}));
            }
            throw Error(fillText(text::noLabel, {name_, fromLabel_}));
        }
        lineNumber_ = lastRead_;
    }

    [[noreturn]] void fail(std::string_view pattern, std::string_view piece) const {
        throw Error(fillText(pattern, {name_, line(), quoted(piece)}));
    }
    [[noreturn]] void failHere(std::string_view pattern) const {
        throw Error(fillText(pattern, {name_, line()}));
    }
    // What was not read at all: "no bytes" in the whole text or after the label.
    [[noreturn]] void failEmpty(std::string_view pattern) const {
        if (fromLabel_.empty()) throw Error(fillText(pattern, {name_}));
        throw Error(fillText(text::noTileBytesAfterLabel, {name_, std::to_string(labelLine_), fromLabel_}));
    }
    // The line being read, or the last one read once reading is done (1 for none).
    std::string line() const { return std::to_string(std::max(lineNumber_, 1L)); }
    std::string_view name() const { return name_; }

    // One warning naming the directives skipped, if any.
    void addWarnings(std::vector<std::string>& warnings) const {
        if (skippedCount_ == 0) return;
        std::string list;
        for (const auto& [word, line] : skippedShown_) {
            if (!list.empty()) list += ", ";
            list += fillText(text::skippedDirective, {word, std::to_string(line)});
        }
        if (skippedCount_ > skippedShown_.size()) {
            list +=
                ", " + fillText(text::moreSkipped, {std::to_string(skippedCount_ - skippedShown_.size())});
        }
        warnings.push_back(fillText(text::skippedDirectives, {name_, list}));
    }

private:
    void forEachCNumber(const std::function<void(const Number&)>& take) {
        CArrayScan scan;
        scan.name = name_;
        scan.fromLabel = fromLabel_;
        scan.take = [&](const CArrayElement& element) {
            lineNumber_ = element.line;
            take(Number{readOrFail(element.text, {}), element.text});
        };
        scan.skipped = [&](std::string_view word, long line) {
            lineNumber_ = line;
            skipped(word);
        };
        scan.comment = [&](std::string_view comment) { noteMark(comment); };
        lineNumber_ = scanCArrays(text_, scan);
        labelLine_ = lineNumber_;
    }

    // A ";" comment line of the block: the run-length mark, perhaps.
    void noteComment(std::string_view line) {
        std::size_t i = 0;
        skipBlanks(line, i);
        if (i < line.size() && line[i] == ';') noteMark(line.substr(i + 1));
    }
    void noteMark(std::string_view comment) {
        static const std::string_view mark =
            text::rleListingHeader.substr(0, text::rleListingHeader.find(','));
        std::size_t i = 0;
        while (i < comment.size() && isBlank(comment[i])) ++i;
        if (comment.substr(i, mark.size()) == mark) runLengthMark_ = true;
    }

    std::int64_t readOrFail(std::string_view token, std::string_view directive) const {
        const NumberRead read = readNumber(token, rules_, directiveTakers(directive));
        if (read.refusal.empty()) return read.value;
        if (read.refusal == text::notANumberOf) {
            throw Error(fillText(read.refusal, {name_, line(), quoted(token), syntaxName(*rules_.syntax)}));
        }
        if (read.refusal == text::numberReadsTwoWays) {
            throw Error(fillText(read.refusal, {name_, line(), quoted(token), read.readings}));
        }
        fail(read.refusal, token);
    }

    void skipped(std::string_view word) {
        constexpr std::size_t shown = 8;
        if (skippedShown_.size() < shown) skippedShown_.emplace_back(quoted(word), lineNumber_);
        ++skippedCount_;
    }

    void readNumbers(std::string_view line, const ParsedLine& parsed,
                     const std::function<void(const Number&)>& take) const {
        std::size_t i = parsed.operands;
        const auto atEnd = [&] { return i >= line.size() || line[i] == ';'; };
        std::string_view after = parsed.word;
        for (;;) {
            skipBlanks(line, i);
            if (atEnd() || line[i] == ',') fail(text::expectedNumber, after);
            const std::string_view token = nextWord(line, i);
            take(Number{readOrFail(token, parsed.word), token});
            skipBlanks(line, i);
            if (atEnd()) return;
            if (line[i] != ',') fail(text::expectedComma, nextWord(line, i));
            after = line.substr(i, 1);
            ++i;
        }
    }

    std::string_view text_;
    std::string name_;
    std::string_view fromLabel_;
    NumberRules rules_;
    bool runLengthMark_ = false;
    long lineNumber_ = 0;
    long lastRead_ = 0;
    long labelLine_ = 0;
    std::string_view caseHint_;
    long caseHintLine_ = 0;
    std::vector<std::pair<std::string, long>> skippedShown_;
    std::size_t skippedCount_ = 0;
};

}  // namespace

TileListingRead readTileListing(std::string_view text, const ListingSource& source) {
    Scanner scanner(text, source);
    std::vector<std::uint8_t> bytes;
    std::string lastByteLine;
    scanner.forEachNumber([&](const Number& number) {
        if (number.value < 0 || number.value > 255) scanner.fail(text::notATileByte, number.text);
        if (bytes.size() == listingBytes) scanner.failHere(text::tooManyTiles);
        bytes.push_back(static_cast<std::uint8_t>(number.value));
        if (bytes.size() % tileSize != 0) lastByteLine = scanner.line();
    });
    if (bytes.empty()) scanner.failEmpty(text::noTileBytes);

    TileListingRead read{Bitmap(sheetPixels, sheetPixels, clWhite), {}};
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int tile = static_cast<int>(i / tileSize);
        const int x0 = (tile % sheetTiles) * tileSize;
        const int y = (tile / sheetTiles) * tileSize + static_cast<int>(i % tileSize);
        for (int x = 0; x < tileSize; ++x) {
            if ((bytes[i] >> (7 - x)) & 1u) read.sheet.setPixel(x0 + x, y, clBlack);
        }
    }
    scanner.addWarnings(read.warnings);
    if (const std::size_t cut = bytes.size() % tileSize; cut != 0) {
        const std::size_t tile = bytes.size() / tileSize;
        read.warnings.push_back(
            fillText(text::partialTile,
                     {scanner.name(), lastByteLine, std::to_string(tile), std::to_string(tile % sheetTiles),
                      std::to_string(tile / sheetTiles), std::to_string(cut)}));
    }
    return read;
}

namespace {

// The level of its cells in listing order, row by row.
template <typename Cells>
CellMap levelOfCells(const Cells& cells) {
    CellMap map;
    for (int i = 0; i < levelCells; ++i)
        map.set(i % levelColumns, i / levelColumns, cells[static_cast<std::size_t>(i)]);
    return map;
}

// The level of run-length data; place(i) names where data byte i stands
// ("NAME:LINE" or "NAME"), for messages.
template <typename Place>
CellMap decodeLevel(std::span<const std::uint8_t> data, const Place& place) {
    std::array<std::uint8_t, levelCells> bytes{};
    std::size_t faultAt = 0;
    RleDecoded decoded;
    try {
        decoded = rleDecode(data, bytes, &faultAt);
    } catch (const Error& e) {
        throw Error(place(faultAt) + ": " + e.message());
    }
    if (decoded.written != levelCells) {
        throw Error(
            fillText(text::rleShortLevel, {place(decoded.consumed - 1), std::to_string(decoded.written)}));
    }
    if (decoded.consumed != data.size()) {
        throw Error(fillText(text::rleAfterEnd,
                             {place(decoded.consumed), std::to_string(data.size() - decoded.consumed),
                              std::to_string(decoded.consumed - 1)}));
    }
    return levelOfCells(bytes);
}

}  // namespace

LevelListingRead readLevelListing(std::string_view text, const ListingSource& source, LevelData data) {
    Scanner scanner(text, source);
    LevelListingRead read;
    // Run-length data of a level never takes more than two bytes a cell.
    constexpr std::size_t maxNumbers = 2 * levelCells + 1;
    std::vector<std::int32_t> numbers;
    std::vector<std::string> lines;  // where each number stands
    std::string pastCells;           // the line of the 2049th number
    bool bytes = true;
    std::string firstNonByte;
    std::string_view firstNonByteText;
    scanner.forEachNumber([&](const Number& number) {
        const bool byte = number.value >= 0 && number.value <= 255;
        if (data == LevelData::runLength && !byte) scanner.fail(text::notATileByte, number.text);
        if (number.value < -99 || number.value > 999) scanner.fail(text::notALevelNumber, number.text);
        if (numbers.size() == levelCells) {
            if (data == LevelData::cells) scanner.failHere(text::tooManyCells);
            if (pastCells.empty()) pastCells = scanner.line();
        }
        if (numbers.size() == maxNumbers) {
            throw Error(fillText(text::tooManyCells, {scanner.name(), pastCells}));
        }
        if (!byte && bytes) {
            bytes = false;
            firstNonByte = scanner.line();
            firstNonByteText = number.text;
        }
        numbers.push_back(static_cast<std::int32_t>(number.value));
        lines.push_back(scanner.line());
    });
    scanner.addWarnings(read.warnings);
    const auto place = [&](std::size_t i) {
        return std::string(scanner.name()) + ":" + (i < lines.size() ? lines[i] : scanner.line());
    };
    const auto asRunLength = [&] {
        std::vector<std::uint8_t> packed(numbers.begin(), numbers.end());
        return decodeLevel(packed, place);
    };
    const bool marked = data == LevelData::runLength || (data == LevelData::any && scanner.runLengthMark());
    if (marked) {
        if (!bytes) {
            throw Error(
                fillText(text::notATileByte, {scanner.name(), firstNonByte, std::string(firstNonByteText)}));
        }
        read.map = asRunLength();
        return read;
    }
    if (numbers.size() == levelCells) {
        read.map = levelOfCells(numbers);
        return read;
    }
    if (data == LevelData::any && bytes && !numbers.empty()) {
        try {
            read.map = asRunLength();
            return read;
        } catch (const Error&) {
            // Not a run-length level either: what a level listing lacks is the clearer text.
        }
    }
    if (numbers.size() > levelCells) throw Error(fillText(text::tooManyCells, {scanner.name(), pastCells}));
    throw Error(
        fillText(text::tooFewCells, {scanner.name(), scanner.line(), std::to_string(numbers.size())}));
}

CellMap readRunLengthLevel(std::span<const std::uint8_t> bytes, std::string_view name) {
    const std::string file(name);
    // The decoder's texts name the data byte; a file of bytes has no lines.
    return decodeLevel(bytes, [&file](std::size_t) { return file; });
}

}  // namespace tuilage
