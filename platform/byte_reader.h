// Fields of a file held in memory, read by offset: little-endian (and PNG's
// big-endian) integers, each read checked against the end of the bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/error.h"

namespace tuilage {

// A read that does not lie wholly inside the bytes raises the reader's text
// (the decoder's own "too short" text); offsets are 64-bit, so no sum of a
// file's fields can wrap around.
class ByteReader {
public:
    ByteReader(std::span<const std::uint8_t> bytes, std::string_view shortText)
        : bytes_(bytes), shortText_(shortText) {}

    std::uint64_t size() const { return bytes_.size(); }

    // Whether the n bytes from at lie inside.
    bool holds(std::uint64_t at, std::uint64_t n) const { return at <= size() && size() - at >= n; }
    void need(std::uint64_t at, std::uint64_t n) const {
        if (!holds(at, n)) fail();
    }
    [[noreturn]] void fail() const { throw Error(std::string(shortText_)); }

    std::uint8_t u8(std::uint64_t at) const {
        need(at, 1);
        return bytes_[at];
    }
    std::uint16_t u16(std::uint64_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::int16_t i16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const {
        need(at, 4);
        return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 |
               std::uint32_t{bytes_[at + 2]} << 16 | std::uint32_t{bytes_[at + 3]} << 24;
    }
    std::int32_t i32(std::uint64_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::uint32_t be32(std::uint64_t at) const {
        need(at, 4);
        return std::uint32_t{bytes_[at]} << 24 | std::uint32_t{bytes_[at + 1]} << 16 |
               std::uint32_t{bytes_[at + 2]} << 8 | std::uint32_t{bytes_[at + 3]};
    }

    // The n bytes from at, checked once, for a loop over a whole row or table.
    std::span<const std::uint8_t> span(std::uint64_t at, std::uint64_t n) const {
        need(at, n);
        return bytes_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
    }
    // A reader of those bytes alone, raising the same text.
    ByteReader sub(std::uint64_t at, std::uint64_t n) const { return ByteReader(span(at, n), shortText_); }

private:
    std::span<const std::uint8_t> bytes_;
    std::string_view shortText_;
};

}  // namespace tuilage
