// A lenient scanner for the data lines every Z80 assembler writes, and the
// two readers built on it.
#include "listing/readers.h"

#include <algorithm>
#include <functional>

#include "level/level_file.h"
#include "listing/listings.h"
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
bool isSymbolChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '$' || c == '?' || c == '@';
}

bool equalsNoCase(std::string_view a, std::string_view lower) {
    return a.size() == lower.size() && std::equal(a.begin(), a.end(), lower.begin(), [](char x, char y) {
               return (x >= 'A' && x <= 'Z' ? static_cast<char>(x | 0x20) : x) == y;
           });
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

// One number in any of the assemblers' notations, "-" or "+" before it.
bool parseNumber(std::string_view token, std::int64_t& value) {
    bool negative = false;
    if (!token.empty() && (token[0] == '-' || token[0] == '+')) {
        negative = token[0] == '-';
        token.remove_prefix(1);
    }
    if (token.empty()) return false;
    bool ok = false;
    const char last = token.back();
    if (startsWithNoCase(token, "0x")) {
        ok = digitsValue(token.substr(2), 16, value);
    } else if (token[0] == '$') {
        ok = digitsValue(token.substr(1), 16, value);
    } else if (token[0] == '%') {
        ok = digitsValue(token.substr(1), 2, value);
    } else if ((last == 'h' || last == 'H') && isDigitOf(token[0], 10)) {
        ok = digitsValue(token.substr(0, token.size() - 1), 16, value);
    } else if (startsWithNoCase(token, "0b") && digitsValue(token.substr(2), 2, value)) {
        ok = true;
    } else if ((last == 'b' || last == 'B') && digitsValue(token.substr(0, token.size() - 1), 2, value)) {
        ok = true;
    } else {
        ok = digitsValue(token, 10, value);
    }
    if (negative) value = -value;
    return ok;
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

class Scanner {
public:
    Scanner(std::string_view text, std::string_view name) : text_(text), name_(name) {
        if (text.size() > maxListingBytes) {
            throw Error(fillText(text::listingTooLarge, {name_, std::to_string(maxListingBytes)}));
        }
    }

    // Calls take(number) for every number in the text, in order. A last
    // line without a line end counts; no line follows a final line end.
    void forEachNumber(const std::function<void(const Number&)>& take) {
        std::size_t at = 0;
        while (at < text_.size()) {
            std::size_t end = at;
            while (end < text_.size() && text_[end] != '\n' && text_[end] != '\r') ++end;
            ++lineNumber_;
            scanLine(text_.substr(at, end - at), take);
            if (end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n') ++end;
            at = end + 1;
        }
    }

    [[noreturn]] void fail(std::string_view pattern, std::string_view piece) const {
        throw Error(fillText(pattern, {name_, line(), quoted(piece)}));
    }
    [[noreturn]] void failHere(std::string_view pattern) const {
        throw Error(fillText(pattern, {name_, line()}));
    }
    // The line being read, or the last one once the text is read (1 for none).
    std::string line() const { return std::to_string(std::max(lineNumber_, 1L)); }
    std::string_view name() const { return name_; }

private:
    void scanLine(std::string_view line, const std::function<void(const Number&)>& take) {
        std::size_t i = 0;
        const auto skipBlanks = [&] {
            while (i < line.size() && isBlank(line[i])) ++i;
        };
        const auto word = [&] {
            const std::size_t start = i;
            while (i < line.size() && !isBlank(line[i]) && line[i] != ',' && line[i] != ';') ++i;
            return line.substr(start, i - start);
        };
        const auto atEnd = [&] { return i >= line.size() || line[i] == ';'; };

        // Labels first, any number of them.
        std::string_view directive;
        for (;;) {
            skipBlanks();
            if (atEnd()) return;
            const std::size_t start = i;
            directive = word();
            std::size_t symbol = 0;
            while (symbol < directive.size() && isSymbolChar(directive[symbol])) ++symbol;
            const std::string_view rest = directive.substr(symbol);
            if (symbol > 0 && (rest == ":" || rest == "::")) continue;
            if (symbol > 0 && !rest.empty() && rest[0] == ':') {
                // A label glued to what follows it: "tiles:.db".
                i = start + symbol + (rest.size() > 1 && rest[1] == ':' ? 2 : 1);
                continue;
            }
            break;
        }
        if (!equalsNoCase(directive, ".db") && !equalsNoCase(directive, "db") &&
            !equalsNoCase(directive, "defb") && !equalsNoCase(directive, ".byte")) {
            fail(text::expectedDirective, directive);
        }
        std::string_view after = directive;
        for (;;) {
            skipBlanks();
            if (atEnd() || line[i] == ',') fail(text::expectedNumber, after);
            const std::string_view token = word();
            Number number{0, token};
            if (!parseNumber(token, number.value)) fail(text::notANumber, token);
            take(number);
            skipBlanks();
            if (atEnd()) return;
            if (line[i] != ',') fail(text::expectedComma, word());
            after = line.substr(i, 1);
            ++i;
        }
    }

    std::string_view text_;
    std::string name_;
    long lineNumber_ = 0;
};

}  // namespace

Bitmap readTileListing(std::string_view text, std::string_view name) {
    Scanner scanner(text, name);
    std::vector<std::uint8_t> bytes;
    scanner.forEachNumber([&](const Number& number) {
        if (number.value < 0 || number.value > 255) scanner.fail(text::notATileByte, number.text);
        if (bytes.size() == listingBytes) scanner.failHere(text::tooManyTiles);
        bytes.push_back(static_cast<std::uint8_t>(number.value));
    });
    if (bytes.empty()) throw Error(fillText(text::noTileBytes, {scanner.name()}));

    Bitmap sheet(sheetPixels, sheetPixels, clWhite);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const int tile = static_cast<int>(i / tileSize);
        const int x0 = (tile % sheetTiles) * tileSize;
        const int y = (tile / sheetTiles) * tileSize + static_cast<int>(i % tileSize);
        for (int x = 0; x < tileSize; ++x) {
            if ((bytes[i] >> (7 - x)) & 1u) sheet.setPixel(x0 + x, y, clBlack);
        }
    }
    return sheet;
}

CellMap readLevelListing(std::string_view text, std::string_view name) {
    Scanner scanner(text, name);
    CellMap map;
    int cells = 0;
    scanner.forEachNumber([&](const Number& number) {
        if (number.value < -99 || number.value > 999) scanner.fail(text::notALevelNumber, number.text);
        if (cells == levelCells) scanner.failHere(text::tooManyCells);
        map.set(cells % levelColumns, cells / levelColumns, static_cast<std::int32_t>(number.value));
        ++cells;
    });
    if (cells != levelCells) {
        throw Error(fillText(text::tooFewCells, {scanner.name(), scanner.line(), std::to_string(cells)}));
    }
    return map;
}

std::string levelFileText(const CellMap& map) {
    std::string out;
    for (const std::string& line : levelFileLines(map)) out.append(line).append("\r\n");
    return out;
}

}  // namespace tuilage
