// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target for the WMF header reader: any bytes either give a size within
// the bitmap limits or raise the platform error, the same from memory and
// from a file, and its head reader refuses just what the decoder refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "fuzz/both_ways.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto s = tuilage::fuzz::decodeBothWays(std::span<const std::uint8_t>(data, size),
                                                 [](const tuilage::ByteSource& b) {
                                                     const tuilage::MetafileSize m = tuilage::decodeWmf(b);
                                                     return std::pair(m.width, m.height);
                                                 });
    if (s && (s->first < 0 || s->second < 0 || s->first > tuilage::Bitmap::maxSide ||
              s->second > tuilage::Bitmap::maxSide))
        std::abort();
    // The head reader takes just the headers the decoder takes.
    if (s.has_value() != tuilage::wmfHead(std::span<const std::uint8_t>(data, size), size).has_value())
        std::abort();
    return 0;
}
