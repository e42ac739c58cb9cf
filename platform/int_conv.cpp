// SPDX-License-Identifier: GPL-2.0-or-later
// Text to 32-bit integer: the one conversion the level file's fields go through.
#include "platform/int_conv.h"

#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::int32_t> tryTextToInt(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    std::string_view rest = text.substr(i);
    if (rest.empty()) return std::nullopt;

    // Hexadecimal: a value past the largest 32-bit integer overflows like a decimal one.
    std::size_t prefix = 0;
    // The prefix is looked for before any sign, so a signed hexadecimal such as "-$10" falls to
    // the decimal branch and is refused at "$".
    if (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X') {
        prefix = 1;
    } else if (rest.size() >= 2 && rest[0] == '0' && (rest[1] == 'x' || rest[1] == 'X')) {
        prefix = 2;
    }
    if (prefix != 0) {
        std::string_view digits = rest.substr(prefix);
        if (digits.empty()) return std::nullopt;
        std::uint64_t value = 0;
        for (const char c : digits) {
            const int d = hexDigit(c);
            if (d < 0) return std::nullopt;
            value = value * 16 + static_cast<unsigned>(d);
            // Testing after every digit keeps value below 2^31 before the next multiplication, so
            // 64 bits cannot overflow however long the text. "$FFFFFFFF" is refused, not read as
            // -1.
            if (value > 0x7FFFFFFFu) return std::nullopt;
        }
        return static_cast<std::int32_t>(value);
    }

    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.remove_prefix(1);
    }
    // A lone sign is no number.
    if (rest.empty()) return std::nullopt;
    std::int64_t value = 0;
    // The negative side reaches one further. Digits are gathered as a positive 64-bit value and
    // negated at the end, so "-2147483648" passes while "2147483648" does not.
    const std::int64_t limit = negative ? std::int64_t{2147483648} : std::int64_t{2147483647};
    for (const char c : rest) {
        // Blanks are accepted only in front: "12 " and "- 5" both fail here.
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > limit) return std::nullopt;
    }
    return static_cast<std::int32_t>(negative ? -value : value);
}

std::int32_t textToInt(std::string_view text) {
    if (const auto value = tryTextToInt(text)) return *value;
    // The parameter does not hide the namespace text, as a name before :: is looked up among
    // namespaces and types only. The refused bytes are converted because the message is UTF-8.
    throw Error(formatMessage(text::notAnInteger, latin1ToUtf8(text)));
}

}  // namespace tuilage
