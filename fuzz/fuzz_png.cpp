// Fuzz target for the PNG decoder: any bytes either decode or raise the
// platform error, and whatever decodes survives a round trip through the encoder.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/decoders.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    tuilage::Bitmap bitmap;
    try {
        bitmap = tuilage::decodePng(std::span<const std::uint8_t>(data, size));
    } catch (const tuilage::Error&) {
        return 0;
    }
    if (tuilage::decodePng(tuilage::encodePng(bitmap)) != bitmap) std::abort();
    return 0;
}
