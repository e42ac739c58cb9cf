// SPDX-License-Identifier: GPL-2.0-or-later
// Where a decoder's bytes come from (memory, or a file read as it is asked
// for) and the fields read from them by offset: little-endian (and PNG's
// big-endian) integers, each read checked against the end of the bytes.
#pragma once

#include <concepts>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"

namespace tuilage {

// The bytes a decoder reads: bytes in memory, or the first size bytes of an
// open regular file, read with pread only when asked for, so that neither a
// big file nor one cut short by another program while it is read costs more
// than the bytes asked for or ends the process. The source holds no bytes of
// a file and does not own its descriptor.
class ByteSource {
public:
    ByteSource() = default;
    ByteSource(std::span<const std::uint8_t> bytes) : memory_(bytes), size_(bytes.size()) {}
    // Anything that views as bytes (a vector, an array) is bytes in memory.
    template <typename Bytes>
    requires std::convertible_to<const Bytes&, std::span<const std::uint8_t>> ByteSource(const Bytes& bytes)
        : ByteSource(std::span<const std::uint8_t>(bytes)) {}
    ByteSource(int fd, std::uint64_t size) : fd_(fd), size_(size) {}

    std::uint64_t size() const { return size_; }
    bool inMemory() const { return fd_ < 0; }
    // The bytes themselves, for a source in memory; empty for a file.
    std::span<const std::uint8_t> memory() const { return memory_; }

    // Copies the n bytes from at, which lie inside, to out; returns how many
    // were copied, fewer when the file was cut short meanwhile or reading it failed.
    std::size_t copy(std::uint64_t at, std::size_t n, std::uint8_t* out) const;

    // The n bytes from at, which lie inside, as a source of their own.
    ByteSource window(std::uint64_t at, std::uint64_t n) const;

private:
    std::span<const std::uint8_t> memory_;
    int fd_ = -1;
    std::uint64_t offset_ = 0;
    std::uint64_t size_ = 0;
};

// A read that does not lie wholly inside the bytes, or that the file no
// longer holds, raises the reader's text (the decoder's own "too short"
// text); offsets are 64-bit, so no sum of a file's fields can wrap around.
// A file's bytes are read into a window of at most maxWindowBytes (more only
// for one longer read), which grows while the reads go forward.
class ByteReader {
public:
    static constexpr std::size_t maxWindowBytes = std::size_t{4} << 20;

    ByteReader(ByteSource source, std::string_view shortText) : source_(source), shortText_(shortText) {}

    std::uint64_t size() const { return source_.size(); }
    const ByteSource& source() const { return source_; }

    // Whether the n bytes from at lie inside.
    bool holds(std::uint64_t at, std::uint64_t n) const { return at <= size() && size() - at >= n; }
    void need(std::uint64_t at, std::uint64_t n) const {
        if (!holds(at, n)) fail();
    }
    [[noreturn]] void fail() const { throw Error(std::string(shortText_)); }

    std::uint8_t u8(std::uint64_t at) const { return span(at, 1)[0]; }
    std::uint16_t u16(std::uint64_t at) const {
        const std::uint8_t* p = span(at, 2).data();
        return static_cast<std::uint16_t>(p[0] | p[1] << 8);
    }
    std::int16_t i16(std::uint64_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::uint64_t at) const {
        const std::uint8_t* p = span(at, 4).data();
        return std::uint32_t{p[0]} | std::uint32_t{p[1]} << 8 | std::uint32_t{p[2]} << 16 |
               std::uint32_t{p[3]} << 24;
    }
    std::int32_t i32(std::uint64_t at) const { return static_cast<std::int32_t>(u32(at)); }
    std::uint32_t be32(std::uint64_t at) const {
        const std::uint8_t* p = span(at, 4).data();
        return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 |
               std::uint32_t{p[3]};
    }

    // The n bytes from at, checked once, for a loop over a whole row or
    // table. Bytes in memory stay valid as long as the memory; bytes read
    // from a file only until the next read through this reader.
    std::span<const std::uint8_t> span(std::uint64_t at, std::uint64_t n) const {
        need(at, n);
        if (source_.inMemory()) {
            return source_.memory().subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n));
        }
        return fromFile(at, static_cast<std::size_t>(n));
    }
    // A reader of those bytes alone, raising the same text.
    ByteReader sub(std::uint64_t at, std::uint64_t n) const {
        need(at, n);
        return ByteReader(source_.window(at, n), shortText_);
    }

private:
    std::span<const std::uint8_t> fromFile(std::uint64_t at, std::size_t n) const;

    ByteSource source_;
    std::string_view shortText_;
    // What was last read from a file, and from where.
    mutable std::vector<std::uint8_t> window_;
    mutable std::uint64_t windowStart_ = 0;
    mutable std::size_t step_ = 0;
};

}  // namespace tuilage
