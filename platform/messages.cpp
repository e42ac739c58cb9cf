// SPDX-License-Identifier: GPL-2.0-or-later
// Formatting of the platform's texts and the error box's text rules.
#include "platform/messages.h"

#include <cctype>

namespace tuilage {

std::string formatMessage(std::string_view pattern, std::string_view arg) {
    const auto at = pattern.find("%s");
    // Without a placeholder the pattern comes back whole and arg is dropped.
    if (at == std::string_view::npos) return std::string(pattern);
    std::string out;
    out.reserve(pattern.size() + arg.size());
    out.append(pattern.substr(0, at)).append(arg).append(pattern.substr(at + 2));
    return out;
}

std::string withFullStop(std::string_view text) {
    std::string out(text);
    // Compared as unsigned, so the last byte of an accented UTF-8 letter counts as above "." and
    // gets its full stop. "?" gets one too, "!" does not.
    if (!out.empty() && static_cast<unsigned char>(out.back()) > static_cast<unsigned char>('.')) out += '.';
    return out;
}

std::string applicationTitle(std::string_view programPath) {
    const auto slash = programPath.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? programPath : programPath.substr(slash + 1);
    // With no full stop, find gives npos and substr keeps the whole name. "/opt/MyTool.bin"
    // becomes "Mytool".
    name = name.substr(0, name.find('.'));
    std::string title(name);
    for (std::size_t i = 1; i < title.size(); ++i) {
        // tolower is undefined for negative values, hence the cast to unsigned char.
        title[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(title[i])));
    }
    return title;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else {
            // Two bytes hold the top 2 and low 6 bits: 0xE9 becomes 0xC3 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

}  // namespace tuilage
