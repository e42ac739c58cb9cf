// Any bytes as a bitmap file: the decoder may refuse them with its texts,
// nothing else may escape, and nothing may crash, hang or grow past its caps.
#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/decoders.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        tuilage::decodeBmp(std::span<const std::uint8_t>(data, size));
    } catch (const tuilage::Error&) {
    }
    return 0;
}
