// SPDX-License-Identifier: GPL-2.0-or-later
// Lines in a JSON file: the parser's position while it reads, and the line of
// one value found by reading the file again, only when a message needs it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "formats/tiled/reader_parts.h"

namespace tuilage::tiled {

// The file's bytes as the JSON parser pulls them, keeping the furthest read.
class CountingBytes {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::uint8_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint8_t*;
    using reference = const std::uint8_t&;

    CountingBytes(const std::uint8_t* at, const std::uint8_t** read) : at_(at), read_(read) {}
    reference operator*() const { return *at_; }
    CountingBytes& operator++() {
        *read_ = ++at_;
        return *this;
    }
    CountingBytes operator++(int) {
        CountingBytes before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingBytes& other) const { return at_ == other.at_; }

private:
    const std::uint8_t* at_;
    const std::uint8_t** read_;
};

// The last byte the parser has read when it reports a token: the token's own
// last byte, or after a number the one character past it. Either way the line
// breaks before it are those before the token (no token spans lines).
inline std::ptrdiff_t tokenOffset(const Source& source, const std::uint8_t* read) {
    return read - source.bytes().data() - 1;
}

// The line where the value at path starts, or with atEnd where it ends (the
// closing bracket of an object or array); 0 when the file has no such value.
// A key given twice keeps its last value, as the parsed map does.
long jsonLine(const Source& source, const JsonPath& path, bool atEnd = false);

// The line where each element of the object or array at path starts, in
// one reading of the file; empty when the file has no such value.
std::vector<long> jsonElementLines(const Source& source, const JsonPath& path);

[[noreturn]] inline void failAt(const Source& source, const JsonPath& path, const std::string& message) {
    source.failAtLine(jsonLine(source, path), message);
}

}  // namespace tuilage::tiled
