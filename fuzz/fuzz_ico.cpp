// Any bytes as an icon file, and as a bare icon image: refused with the icon
// text or decoded, nothing else escapes, nothing crashes or hangs.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/decoders.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    try {
        tuilage::decodeIco(bytes);
    } catch (const tuilage::Error&) {
    }
    try {
        tuilage::decodeIconDib(bytes);
    } catch (const tuilage::Error&) {
    }
    return 0;
}
