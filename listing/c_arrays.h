// SPDX-License-Identifier: GPL-2.0-or-later
// Reading the byte arrays of a C source, as --syntax c writes them: the
// elements of each array, or of the one asked for, with their lines.
#pragma once

#include <functional>
#include <string_view>

namespace tuilage {

// Whether text is a C source rather than an assembler's: a line that starts
// with a "//" or "/*" comment, a preprocessor line, or a declaration of an array.
bool looksLikeC(std::string_view text);

struct CArrayElement {
    std::string_view text;  // the element as written, its sign included
    long line = 0;
};

struct CArrayScan {
    std::string_view name;       // how the caller calls the file, for messages
    std::string_view fromLabel;  // the array to read; empty: every array of numbers
    // Each element in order; each declaration or preprocessor line passed
    // over (only when fromLabel is empty); each comment inside the array read.
    std::function<void(const CArrayElement&)> take;
    std::function<void(std::string_view word, long line)> skipped;
    std::function<void(std::string_view text)> comment;
};

// Walks text, raising "NAME:LINE: what is wrong" on what it cannot read (an
// element that is not a number, a comment left open, code where a
// declaration should be) and on fromLabel missing or defined twice.
// Returns the line of the array asked for, or the last line read.
long scanCArrays(std::string_view text, const CArrayScan& scan);

}  // namespace tuilage
