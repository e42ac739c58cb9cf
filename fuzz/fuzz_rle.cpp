// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the run-length compressor's round trip through the decoder
// model, and the model on arbitrary data, which must stay inside its buffers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "listing/rle.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tuilage;
    const std::span<const std::uint8_t> input(data, size);

    // The input as data: decoded into a level-sized buffer, or refused. An
    // exact-size copy makes a read past its end an ASan report.
    {
        const std::vector<std::uint8_t> exact(input.begin(), input.end());
        std::vector<std::uint8_t> out(2048);
        try {
            const RleDecoded decoded = rleDecode(exact, out);
            if (decoded.consumed > exact.size() || decoded.written > out.size()) std::abort();
            if (exact[decoded.consumed - 1] != rleEnd) std::abort();
        } catch (const Error&) {
        }
    }

    // The input as a level: it comes back, grows by 3 bytes at most and decodes
    // in place with at most 3 bytes past the buffer.
    const std::span<const std::uint8_t> level = input.first(std::min<std::size_t>(size, rleLongMax));
    const std::vector<std::uint8_t> packed = rleCompress(level);
    if (packed.size() > level.size() + 3) std::abort();
    std::vector<std::uint8_t> back(level.size());
    const RleDecoded decoded = rleDecode(packed, back);
    if (decoded.consumed != packed.size() || decoded.written != level.size()) std::abort();
    if (!std::equal(back.begin(), back.end(), level.begin())) std::abort();
    if (rleLeastInPlaceMargin(packed, level.size()) > rleInPlaceMargin) std::abort();
    return 0;
}
