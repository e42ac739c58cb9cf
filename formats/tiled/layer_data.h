// SPDX-License-Identifier: GPL-2.0-or-later
// The byte-level layer data encodings of Tiled maps: Base64 and the three
// compressions, each decoded into at most the size the layer needs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tuilage::tiled {

// A fault in the layer data, its text without the place; the reader adds it.
class DataError : public std::runtime_error {
public:
    explicit DataError(const std::string& text) : std::runtime_error(text) {}
};

enum class Compression { none, zlib, gzip, zstd };

// Standard Base64; blanks and line breaks between the characters are skipped
// and the padding may be left out.
std::vector<std::uint8_t> decodeBase64(std::string_view text);

// Exactly `size` bytes decompressed from data, which must end right after its
// stream. A stream that would give more raises at size + 1 bytes, so nothing
// the data claims decides what is allocated.
std::vector<std::uint8_t> decompress(Compression compression, const std::vector<std::uint8_t>& data,
                                     std::size_t size);

}  // namespace tuilage::tiled
