// Fuzz target for the EMF header reader: any bytes either give a size within
// the bitmap limits or raise the platform error.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/decoders.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        const tuilage::MetafileSize s = tuilage::decodeEmf(std::span<const std::uint8_t>(data, size));
        if (s.width < 0 || s.height < 0 || s.width > tuilage::Bitmap::maxSide ||
            s.height > tuilage::Bitmap::maxSide)
            std::abort();
    } catch (const tuilage::Error&) {
    }
    return 0;
}
