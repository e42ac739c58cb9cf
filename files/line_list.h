// SPDX-License-Identifier: GPL-2.0-or-later
// The text area's line list: 8-bit lines, loaded from a file whatever its
// line ends, read line by line, and saved with CR LF after every line.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_io.h"

namespace tuilage {

class LineList {
public:
    static constexpr std::size_t maxFileBytes = std::size_t{1} << 20;  // the text area's capacity
    static constexpr std::size_t maxLineChars = 4096;  // what reading one line returns at most

    void clear() { lines_.clear(); }
    void append(std::string line) { lines_.push_back(std::move(line)); }

    std::size_t size() const { return lines_.size(); }
    const std::vector<std::string>& lines() const { return lines_; }

    // Line i, at most maxLineChars characters; past the last line, empty.
    std::string_view line(std::size_t i) const;

    // Replaces the lines by those of text: CR LF, a lone CR and a lone LF each
    // end a line; a last line without an end counts; every byte survives.
    void setText(std::string_view text);

    // Raises "Impossible d'ouvrir le fichier %s" (also for a file kinds does
    // not take) or "Le texte dépasse la capacité du mémo"; the lines are
    // unchanged after an error.
    void loadFromFile(const std::string& path, FileKinds kinds = FileKinds::any);
    // The same from an open descriptor (standard input); name is quoted in the error.
    void loadFromDescriptor(int fd, const std::string& name);

    // The lines, each followed by CR LF.
    std::string text() const;

    // Atomic save of text(), told to hooks; errors as writeFileAtomic.
    void saveToFile(const std::string& path, Durability durability, const SaveHooks* hooks = nullptr) const;

private:
    std::vector<std::string> lines_;
};

// Splits text into lines by the rule of LineList::setText.
std::vector<std::string> splitLines(std::string_view text);

}  // namespace tuilage
