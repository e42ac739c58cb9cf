// SPDX-License-Identifier: GPL-2.0-or-later
// The capped decoders: exactly the layer's bytes come out, one byte more or
// less is refused, and Base64 takes what Tiled and other writers put around it.
#include "formats/tiled/layer_data.h"

#include <gtest/gtest.h>

#include "tiled/tiled_support.h"

namespace tuilage::tiled {
namespace {

using test::deflated;
using test::zstdCompressed;

std::vector<std::uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// The number given to deflated is zlib's window-bits value: 15 writes a zlib header and trailer,
// 15 + 16 = 31 gzip ones. With none the bytes pass through unchanged, so one loop covers four
// compressions.
std::string packed(Compression compression, const std::string& raw) {
    switch (compression) {
        case Compression::zlib:
            return deflated(raw, 15);
        case Compression::gzip:
            return deflated(raw, 31);
        case Compression::zstd:
            return zstdCompressed(raw);
        case Compression::none:
            break;
    }
    return raw;
}

// Returns the text of the DataError, or "accepted" if nothing was thrown, so a comparison with a
// message also fails when the data is taken.
std::string refusal(Compression compression, const std::string& data, std::size_t size) {
    try {
        decompress(compression, bytesOf(data), size);
    } catch (const DataError& e) {
        return e.what();
    }
    return "accepted";
}

TEST(LayerData, ExactlyTheLayerSizeAndNotOneByteMore) {
    // 32 bytes are 8 cells of 4 bytes, the count the messages below give.
    const std::string raw(32, '\x07');
    for (const Compression compression :
         {Compression::none, Compression::zlib, Compression::gzip, Compression::zstd}) {
        SCOPED_TRACE(static_cast<int>(compression));
        EXPECT_EQ(decompress(compression, bytesOf(packed(compression, raw)), 32), bytesOf(raw));
        EXPECT_EQ(refusal(compression, packed(compression, raw + "x"), 32),
                  "layer data holds more than its 8 cells");
        EXPECT_EQ(refusal(compression, packed(compression, raw.substr(0, 28)), 32),
                  "layer data ends after 7 of its 8 cells");
        // 31 bytes are 7 whole cells and 3 loose bytes; the message counts whole cells, so it is
        // the same as for 28 bytes.
        EXPECT_EQ(refusal(compression, packed(compression, raw.substr(0, 31)), 32),
                  "layer data ends after 7 of its 8 cells");
    }
    // A stream that would unpack to a gigabyte stops at the layer's size.
    const std::string zeros(std::size_t{1} << 24, '\0');
    // The cap of 8192 bytes is 2048 cells, far below the 16 MiB of zeros packed here.
    EXPECT_EQ(refusal(Compression::zlib, deflated(zeros, 15), 8192),
              "layer data holds more than its 2048 cells");
    EXPECT_EQ(refusal(Compression::zstd, zstdCompressed(zeros), 8192),
              "layer data holds more than its 2048 cells");
    EXPECT_EQ(refusal(Compression::zlib, "", 32), "layer data ends after 0 of its 8 cells");
    EXPECT_EQ(refusal(Compression::gzip, deflated(raw, 15), 32), "layer data is not valid gzip data");
}

TEST(LayerData, Base64WithBlanksAndWithoutPadding) {
    EXPECT_EQ(decodeBase64(" AQID\n BA==\n"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(decodeBase64("AQIDBA"), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    // Seven characters carry 42 bits: five bytes and two bits left over.
    EXPECT_EQ(decodeBase64("AQIDBAU"), (std::vector<std::uint8_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(decodeBase64(""), std::vector<std::uint8_t>{});
    // In order: a lone last character holding 6 bits, data after padding, one padding sign too
    // few, a character outside the alphabet, and padding after a complete group.
    for (const char* bad : {"AQIDB", "AQ==ID", "AQ=", "AQ*D", "AQID===="}) {
        EXPECT_THROW(decodeBase64(bad), DataError) << bad;
    }
}

}  // namespace
}  // namespace tuilage::tiled
