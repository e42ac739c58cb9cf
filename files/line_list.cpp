// SPDX-License-Identifier: GPL-2.0-or-later
// The text area's line list: splitting on any line end, capped loading, CR LF saving.
#include "files/line_list.h"

#include "files/file_io.h"
#include "files/read_errors.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

// Moves text between its stored bytes and a list of lines. Both loaders read capped bytes, have
// loaded check the outcome, and pass the view to setText, which splits it here. Line ends are
// dropped on the way in and text() writes CR LF for each, so a save can change the bytes of an
// unedited file.
std::vector<std::string> splitLines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\r' && c != '\n') continue;
        lines.emplace_back(text.substr(start, i - start));
        // Skipping the LF of a pair avoids an extra empty line: "a\r\nb" gives "a" and "b", while
        // "a\n\rb" gives "a", "" and "b".
        if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        start = i + 1;
    }
    if (start < text.size()) lines.emplace_back(text.substr(start));
    return lines;
}

std::string_view LineList::line(std::size_t i) const {
    if (i >= lines_.size()) return {};
    // The view points into lines_, so it must not be kept past a change to the list.
    return std::string_view(lines_[i]).substr(0, maxLineChars);
}

void LineList::setText(std::string_view text) { lines_ = splitLines(text); }

namespace {

std::string_view loaded(ReadResult result, const std::vector<std::uint8_t>& bytes, const std::string& name) {
    if (!readWhole(result, name)) throw Error(std::string(text::memoCapacity));
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

}  // namespace

void LineList::loadFromFile(const std::string& path, FileKinds kinds) {
    std::vector<std::uint8_t> bytes;
    // loaded throws before setText runs, so a failed read leaves the old lines; bytes outlives the
    // view that setText copies from.
    setText(loaded(readFileCapped(path, maxFileBytes, bytes, kinds), bytes, path));
}

void LineList::loadFromDescriptor(int fd, const std::string& name) {
    std::vector<std::uint8_t> bytes;
    setText(loaded(readDescriptorCapped(fd, maxFileBytes, bytes), bytes, name));
}

std::string LineList::text() const {
    std::size_t size = 0;
    for (const auto& line : lines_) size += line.size() + 2;
    std::string out;
    out.reserve(size);
    for (const auto& line : lines_) out.append(line).append("\r\n");
    return out;
}

void LineList::saveToFile(const std::string& path, Durability durability, const SaveHooks* hooks) const {
    writeFileAtomic(path, text(), durability, hooks);
}

}  // namespace tuilage
