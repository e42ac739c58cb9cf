// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as a bitmap file, from memory and from a file: the decoder may
// refuse them with its texts, nothing else may escape, both ways must agree,
// and nothing may crash, hang or grow past its caps; the size read from the
// header alone never raises.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/both_ways.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    tuilage::declaresAtMostPixels("bmp", bytes, 1);
    tuilage::fuzz::decodeBothWays(bytes, [](const tuilage::ByteSource& b) { return tuilage::decodeBmp(b); });
    return 0;
}
