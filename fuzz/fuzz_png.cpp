// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target for the PNG decoder: any bytes either decode or raise the
// platform error, the same from memory and from a file, and whatever decodes
// survives a round trip through the encoder; the size read from the header
// alone never raises.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/both_ways.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"
#include "picture/png_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    tuilage::declaresAtMostPixels("png", bytes, 1);
    const auto bitmap = tuilage::fuzz::decodeBothWays(
        bytes, [](const tuilage::ByteSource& b) { return tuilage::decodePng(b); });
    if (bitmap && tuilage::decodePng(tuilage::encodePng(*bitmap)) != *bitmap) std::abort();
    return 0;
}
