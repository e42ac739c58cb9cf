// The deflate encoder read back by zlib's inflate, over the inputs the PNG
// writer gives it and the edges of the format; its code lengths and checksums.
#include "platform/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/bitmap.h"
#include "platform/decoders.h"
#include "resources/embedded.h"
#include "support/files.h"

namespace tuilage {
namespace {

using test::Bytes;

struct Inflated {
    Bytes bytes;
    bool complete = false;  // the whole stream, its Adler-32 checked, and nothing after it
    int blocks = 0;
};

// zlib's reading of the stream, stopping at each block's end to count them.
Inflated inflateStream(const Bytes& stream) {
    Inflated result;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return result;
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
    int status = Z_OK;
    int boundaries = 0;
    while (status == Z_OK) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&z, Z_BLOCK);
        result.bytes.insert(result.bytes.end(), buffer.data(), z.next_out);
        // Bit 7: stopped at a block boundary, the first one right after the zlib header.
        if (status == Z_OK && (z.data_type & 128) != 0) ++boundaries;
    }
    result.complete = status == Z_STREAM_END && z.avail_in == 0;
    result.blocks = boundaries - 1;
    inflateEnd(&z);
    return result;
}

Bytes compressed(const Bytes& input, std::size_t rowBytes) {
    Bytes out;
    appendZlib(input, rowBytes, out);
    return out;
}

Bytes zlibFastest(const Bytes& input) {
    uLongf size = compressBound(static_cast<uLong>(input.size()));
    Bytes out(size);
    if (compress2(out.data(), &size, input.data(), static_cast<uLong>(input.size()), Z_BEST_SPEED) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

Bytes randomBytes(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (std::uint8_t& b : bytes) b = static_cast<std::uint8_t>(random());
    return bytes;
}

// The default sheet at one bit a pixel: 16 bytes a row, tile t's rows at column t % 16.
Bytes sheetBits() {
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    Bytes bits(16 * 128, 0);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            if (sheet.row(y)[x] == clWhite)
                bits[y * 16 + x / 8] |= static_cast<std::uint8_t>(0x80 >> (x % 8));
        }
    }
    return bits;
}

// The rows of a 64 x 32-cell level picture as the PNG writer deflates them:
// a filter byte, then one byte a cell, the tile's row.
constexpr std::size_t levelRowBytes = 1 + 64;
template <class TileOf>
Bytes levelPictureRows(TileOf tileOf) {
    const Bytes sheet = sheetBits();
    Bytes rows;
    for (int row = 0; row < 32; ++row) {
        for (int y = 0; y < 8; ++y) {
            rows.push_back(0);
            for (int column = 0; column < 64; ++column) {
                const int tile = tileOf(column, row) & 0xFF;
                rows.push_back(sheet[((tile / 16) * 8 + y) * 16 + tile % 16]);
            }
        }
    }
    return rows;
}

// Words from a small vocabulary: matches of every length at every distance, and
// enough symbols for several blocks.
Bytes words(std::size_t count) {
    std::mt19937 random(11);
    const std::array<std::string, 8> vocabulary = {"tile ",  "level ", ".db ", "%01100001\n",
                                                   "sheet ", "8x8 ",   "row ", "column "};
    Bytes text;
    while (text.size() < count) {
        const std::string& word = vocabulary[random() % vocabulary.size()];
        text.insert(text.end(), word.begin(), word.end());
        if (random() % 4 == 0) text.push_back(static_cast<std::uint8_t>(random()));
    }
    text.resize(count);
    return text;
}

struct Case {
    std::string name;
    Bytes input;
    std::size_t rowBytes;
};

std::vector<Case> cases() {
    std::vector<Case> all;
    all.push_back({"empty", {}, 0});
    all.push_back({"one byte", {0x5A}, 0});
    all.push_back({"two bytes", {0x00, 0xFF}, 0});
    Bytes run(1000, 0xAA);
    run.push_back(0x01);
    run.insert(run.end(), 259, 0x01);
    all.push_back({"runs longer than 258", run, 0});
    // A run of each length from 1 to 260: every length symbol and its extra bits.
    Bytes lengths;
    for (int length = 1; length <= 260; ++length)
        lengths.insert(lengths.end(), length, length % 2 ? 0x33 : 0xCC);
    all.push_back({"runs of every length", lengths, 0});
    // Random bytes that repeat only 32768 bytes later, the farthest deflate reaches.
    Bytes far = randomBytes(32768, 1);
    far.insert(far.end(), far.begin(), far.begin() + 600);
    all.push_back({"distance 32768", far, 32768});
    all.push_back({"a row longer than the window", far, 32769});
    // Each stretch repeated at a distance of every distance code's range.
    Bytes distances;
    for (std::size_t distance :
         {1,   2,   3,   4,   5,   7,    9,    13,   17,   25,   33,   49,   65,    97,    129,
          193, 257, 385, 513, 769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577}) {
        const Bytes stretch = randomBytes(distance, static_cast<unsigned>(distance));
        distances.insert(distances.end(), stretch.begin(), stretch.end());
        distances.insert(distances.end(), stretch.begin(),
                         stretch.begin() + std::min<std::size_t>(distance, 40));
    }
    all.push_back({"every distance code", distances, 0});
    all.push_back({"random bytes", randomBytes(150000, 2), 0});
    all.push_back({"blank level picture", levelPictureRows([](int, int) { return 0; }), levelRowBytes});
    std::mt19937 random(3);
    all.push_back({"random level picture",
                   levelPictureRows([&](int, int) { return static_cast<int>(random()); }), levelRowBytes});
    all.push_back({"every-tile level picture",
                   levelPictureRows([](int column, int row) { return row * 64 + column; }), levelRowBytes});
    all.push_back({"words over several blocks", words(std::size_t{1} << 20), 0});
    // Byte k counted like the k-th Fibonacci number, in random order.
    Bytes skewed;
    std::array<std::size_t, 2> fib = {1, 1};
    for (int k = 0; k < 22; ++k) {
        skewed.insert(skewed.end(), fib[0], static_cast<std::uint8_t>(k * 11));
        fib = {fib[1], fib[0] + fib[1]};
    }
    std::shuffle(skewed.begin(), skewed.end(), std::mt19937(5));
    all.push_back({"Fibonacci-skewed bytes", skewed, 0});
    return all;
}

TEST(Deflate, ZlibInflatesExactlyWhatWasDeflated) {
    for (const Case& c : cases()) {
        const Bytes stream = compressed(c.input, c.rowBytes);
        const Inflated back = inflateStream(stream);
        EXPECT_TRUE(back.complete) << c.name;
        EXPECT_TRUE(back.bytes == c.input)
            << c.name << ": " << back.bytes.size() << " bytes of " << c.input.size();
    }
}

TEST(Deflate, IncompressibleBytesAreStoredWithLittleOverhead) {
    const Bytes input = randomBytes(150000, 2);
    const Bytes stream = compressed(input, 0);
    // Header, Adler-32, and a few bytes of block headers: well under a thousandth.
    EXPECT_LE(stream.size(), input.size() + 6 + input.size() / 1000);
    // The first block's type, after the zlib header: 0, stored.
    EXPECT_EQ((stream[2] >> 1) & 3, 0);
}

TEST(Deflate, LevelPicturesAreNoBiggerThanWithZlibsFastestLevel) {
    for (const Case& c : cases()) {
        if (c.rowBytes != levelRowBytes) continue;
        EXPECT_LE(compressed(c.input, c.rowBytes).size(), zlibFastest(c.input).size()) << c.name;
    }
}

TEST(Deflate, LargeInputsAreSplitIntoBlocks) {
    const Bytes input = words(std::size_t{1} << 20);
    const Inflated back = inflateStream(compressed(input, 0));
    EXPECT_TRUE(back.complete);
    EXPECT_GT(back.blocks, 4);
    // One block is enough for a level picture.
    EXPECT_EQ(inflateStream(compressed(levelPictureRows([](int, int) { return 1; }), levelRowBytes)).blocks,
              1);
}

TEST(Deflate, AppendsAfterWhatTheOutputHolds) {
    Bytes out = {1, 2, 3};
    const Bytes input = words(5000);
    appendZlib(input, 0, out);
    ASSERT_GT(out.size(), 3u);
    EXPECT_EQ(Bytes(out.begin(), out.begin() + 3), (Bytes{1, 2, 3}));
    EXPECT_TRUE(inflateStream(Bytes(out.begin() + 3, out.end())).bytes == input);
}

// Kraft's sum of the lengths, in units of 2^-15: 2^15 for a complete code.
std::uint64_t kraftSum(const std::vector<std::uint8_t>& lengths) {
    std::uint64_t sum = 0;
    for (std::uint8_t l : lengths) {
        if (l != 0) sum += std::uint64_t{1} << (15 - l);
    }
    return sum;
}

TEST(Deflate, CodeLengthsAreCompleteWithinTheirLimit) {
    // Fibonacci counts: an unlimited Huffman code gives the rarest symbols
    // symbols - 1 bits, far over the limits.
    std::vector<std::uint32_t> fibonacci = {1, 1};
    while (fibonacci.size() < 30)
        fibonacci.push_back(fibonacci[fibonacci.size() - 1] + fibonacci[fibonacci.size() - 2]);
    const struct LimitCase {
        std::vector<std::uint32_t> counts;
        int maxBits;
    } limitCases[] = {
        {fibonacci, 15},
        {std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 19), 7},
        {std::vector<std::uint32_t>(fibonacci.begin(), fibonacci.begin() + 12), 15},
        {{5, 0, 0, 9, 0, 1, 1, 0, 200, 3}, 15},
        {std::vector<std::uint32_t>(286, 1), 15},
    };
    for (const LimitCase& c : limitCases) {
        std::vector<std::uint8_t> lengths(c.counts.size(), 99);
        prefixCodeLengths(c.counts, c.maxBits, lengths);
        EXPECT_EQ(kraftSum(lengths), std::uint64_t{1} << 15) << c.counts.size() << " symbols";
        for (std::size_t a = 0; a < c.counts.size(); ++a) {
            EXPECT_LE(lengths[a], c.maxBits);
            EXPECT_EQ(lengths[a] == 0, c.counts[a] == 0) << a;
            // A more frequent symbol never has the longer code.
            for (std::size_t b = 0; b < c.counts.size(); ++b) {
                if (c.counts[a] > c.counts[b] && c.counts[b] != 0) {
                    EXPECT_LE(lengths[a], lengths[b]) << a << " " << b;
                }
            }
        }
    }
    // Limiting costs a little: the limited Fibonacci code is as deep as allowed.
    std::vector<std::uint8_t> lengths(fibonacci.size());
    prefixCodeLengths(fibonacci, 15, lengths);
    EXPECT_EQ(*std::max_element(lengths.begin(), lengths.end()), 15);
}

TEST(Deflate, OneOrNoSymbolStillGetsTwoCodes) {
    for (const std::vector<std::uint32_t>& counts :
         {std::vector<std::uint32_t>{0, 0, 0, 7}, std::vector<std::uint32_t>{7, 0, 0},
          std::vector<std::uint32_t>(30, 0)}) {
        std::vector<std::uint8_t> lengths(counts.size());
        prefixCodeLengths(counts, 15, lengths);
        EXPECT_EQ(kraftSum(lengths), std::uint64_t{1} << 15);
        EXPECT_EQ(std::count(lengths.begin(), lengths.end(), 1), 2);
        for (std::size_t s = 0; s < counts.size(); ++s) {
            if (counts[s] != 0) {
                EXPECT_EQ(lengths[s], 1);
            }
        }
    }
}

TEST(Deflate, ChecksumsAgreeWithZlibsAndContinue) {
    for (const Bytes& input : {Bytes{}, Bytes{'a'}, randomBytes(100, 7), Bytes(20000, 0xFF), words(70000)}) {
        const auto size = static_cast<uInt>(input.size());
        EXPECT_EQ(crc32(input), ::crc32(0, input.data(), size)) << input.size();
        EXPECT_EQ(adler32(input), ::adler32(1, input.data(), size)) << input.size();
        const std::size_t half = input.size() / 2;
        const std::span<const std::uint8_t> all(input);
        EXPECT_EQ(crc32(all.subspan(half), crc32(all.first(half))), crc32(input));
        EXPECT_EQ(adler32(all.subspan(half), adler32(all.first(half))), adler32(input));
    }
    // The check value every CRC-32 description gives.
    const std::string nine = "123456789";
    EXPECT_EQ(crc32(std::span(reinterpret_cast<const std::uint8_t*>(nine.data()), nine.size())), 0xCBF43926u);
}

}  // namespace
}  // namespace tuilage
