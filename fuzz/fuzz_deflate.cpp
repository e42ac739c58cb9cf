// Fuzz target for the deflate encoder: any bytes come back exactly through
// zlib's inflate, in a stream never much longer than the bytes stored. The
// first byte is the row length the encoder is given (0: none).
#include <zlib.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "platform/deflate.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::size_t rowBytes = size > 0 ? data[0] : 0;
    const std::span<const std::uint8_t> input(data + (size > 0 ? 1 : 0), size > 0 ? size - 1 : 0);
    std::vector<std::uint8_t> stream;
    tuilage::appendZlib(input, rowBytes, stream);
    // Zlib's header and Adler-32, and at most a stored block's 5 bytes for each block begun.
    if (stream.size() > input.size() + 6 + 5 * (input.size() / 16384 + 1)) std::abort();
    // One byte more than the input, so that a longer result shows.
    std::vector<std::uint8_t> back(input.size() + 1);
    uLongf backSize = static_cast<uLongf>(back.size());
    if (uncompress(back.data(), &backSize, stream.data(), static_cast<uLong>(stream.size())) != Z_OK)
        std::abort();
    if (backSize != input.size() || !std::equal(input.begin(), input.end(), back.begin())) std::abort();
    return 0;
}
