// SPDX-License-Identifier: GPL-2.0-or-later
// Any bytes as an icon file, and as a bare icon image, from memory and from a
// file: refused with the icon text or decoded, the same both ways, nothing
// else escapes, nothing crashes or hangs; a directory its head reader refuses
// is one the decoder refuses.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "fuzz/both_ways.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const auto icon = tuilage::fuzz::decodeBothWays(
        bytes, [](const tuilage::ByteSource& b) { return tuilage::decodeIco(b); });
    if (icon && !tuilage::icoHead(bytes, size)) std::abort();
    tuilage::fuzz::decodeBothWays(bytes,
                                  [](const tuilage::ByteSource& b) { return tuilage::decodeIconDib(b); });
    return 0;
}
