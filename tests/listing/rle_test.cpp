// SPDX-License-Identifier: GPL-2.0-or-later
// The run-length compressor against the decoder model: round trips, the
// shortest encoding, what grows and by how much, and the data the model refuses.
#include "listing/rle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "listing/rle_decoder.h"
#include "platform/error.h"

namespace tuilage {
namespace {

using Bytes = std::vector<std::uint8_t>;

// These checks are EXPECT because ASSERT returns without a value and so cannot stand in a function
// that returns Bytes. Since consumed must equal the whole input, the end mark has to be the last
// byte of data.
Bytes decoded(const Bytes& data, std::size_t size) {
    Bytes out(size);
    const RleDecoded result = rleDecode(data, out);
    EXPECT_EQ(result.consumed, data.size());
    EXPECT_EQ(result.written, size);
    return out;
}

Bytes repeated(std::uint8_t value, std::size_t count) { return Bytes(count, value); }

// Values wrap after 255, so distinct(300) starts over at 0 from its 257th byte. Neighbours still
// differ there, which leaves the compressor no run to use.
Bytes distinct(std::size_t count, std::uint8_t from = 0) {
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<std::uint8_t>(from + i));
    return out;
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(Rle, EncodesEachTokenKindAsDocumented) {
    // The table is used both ways: input must pack to expected, and expected must unpack to input.
    // A token's top bit marks a repeat, the next bit a two-byte count whose high part is in the
    // low six bits. So 0x41, 0x2C is a literal of 1 * 256 + 44 = 300 bytes, and 0xC8, 0x00 a run
    // of 8 * 256 = 2048.
    const struct {
        const char* what;
        Bytes input;
        Bytes expected;
    } cases[] = {
        {"nothing", {}, {0x00}},
        {"one byte", {7}, {0x01, 7, 0x00}},
        {"two equal bytes", {7, 7}, {0x82, 7, 0x00}},
        {"63 distinct bytes", distinct(63), Bytes{0x3F} + distinct(63) + Bytes{0x00}},
        {"64 distinct bytes", distinct(64), Bytes{0x40, 0x40} + distinct(64) + Bytes{0x00}},
        {"300 distinct bytes", distinct(300), Bytes{0x41, 0x2C} + distinct(300) + Bytes{0x00}},
        {"63 equal bytes", repeated(9, 63), {0xBF, 9, 0x00}},
        {"64 equal bytes", repeated(9, 64), {0xC0, 0x40, 9, 0x00}},
        {"2048 zeros", repeated(0, 2048), {0xC8, 0x00, 0, 0x00}},
        {"a literal between runs",
         repeated(1, 5) + Bytes{2, 3} + repeated(4, 5),
         {0x85, 1, 0x02, 2, 3, 0x85, 4, 0x00}},
        // Breaking a literal for a run of three saves nothing: it stays whole.
        {"a short run inside a literal", Bytes{1, 2} + repeated(3, 3) + Bytes{4, 5},
         Bytes{0x07, 1, 2, 3, 3, 3, 4, 5, 0x00}},
    };
    for (const auto& c : cases) {
        // The run of three inside a literal costs 9 bytes either way: 1 + 7 + 1 whole, or 3 + 2 +
        // 3 + 1 split. Comparing the bytes, not the size, pins which form is written.
        EXPECT_EQ(rleCompress(c.input), c.expected) << c.what;
        EXPECT_EQ(decoded(c.expected, c.input.size()), c.input) << c.what;
    }
}

// The least number of bytes any sequence of tokens takes, by trying them all.
std::size_t shortestByHand(const Bytes& in, std::size_t from) {
    // With nothing left to encode, the end mark still takes its byte.
    if (from == in.size()) return 1;
    std::size_t best = SIZE_MAX;
    for (std::size_t n = 1; from + n <= in.size(); ++n) {
        const std::size_t header = n <= rleShortMax ? 1 : 2;
        best = std::min(best, header + n + shortestByHand(in, from + n));
        // A run of one is left out because the decoder refuses it. Nothing is lost, as a literal
        // of one takes the same two bytes.
        if (n >= 2 &&
            std::all_of(in.begin() + from, in.begin() + from + n, [&](auto b) { return b == in[from]; }))
            best = std::min(best, header + 1 + shortestByHand(in, from + n));
    }
    return best;
}

TEST(Rle, IsTheShortestEncoding) {
    std::mt19937 random(14);
    for (int round = 0; round < 300; ++round) {
        // At most 12 bytes, because the exhaustive search grows exponentially with the length. One
        // to three different values make equal neighbours frequent, so literals and runs compete.
        Bytes in(random() % 13);
        const unsigned alphabet = 1 + random() % 3;
        for (auto& b : in) b = static_cast<std::uint8_t>(random() % alphabet);
        const Bytes packed = rleCompress(in);
        ASSERT_EQ(packed.size(), shortestByHand(in, 0)) << "round " << round;
        ASSERT_EQ(decoded(packed, in.size()), in) << "round " << round;
    }
}

// The same least size by the plain quadratic search over every last run, on
// inputs long enough for two-byte counts.
TEST(Rle, IsTheShortestEncodingWithLongRuns) {
    std::mt19937 random(64);
    for (int round = 0; round < 60; ++round) {
        Bytes in;
        const std::size_t size = 100 + random() % 500;
        while (in.size() < size) {
            // Runs and stretches of noise, short and long, so every kind of run counts.
            const std::size_t n = random() % 2 == 0 ? 1 + random() % 150 : 1 + random() % 5;
            if (random() % 2 == 0) {
                in.insert(in.end(), n, static_cast<std::uint8_t>(random() % 4));
            } else {
                for (std::size_t k = 0; k < n; ++k) in.push_back(static_cast<std::uint8_t>(random()));
            }
        }
        in.resize(size);
        // least[i] is the smallest size for the first i bytes, end mark included. It tries every
        // last token, covering bytes j to i - 1, on top of least[j], which is already final. For
        // 7, 7: least[1] is 1 + 2 = 3, then least[2] is 3 by a run from j = 0, against 4 for a
        // literal of two.
        std::vector<std::size_t> least(size + 1, SIZE_MAX);
        least[0] = 1;  // the end mark
        for (std::size_t i = 1; i <= size; ++i) {
            bool equal = true;
            for (std::size_t j = i; j-- > 0;) {
                const std::size_t n = i - j;
                const std::size_t header = n <= rleShortMax ? 1 : 2;
                // As j moves back, equal holds only while every byte from j to i - 1 is the same.
                // Once false it stays false, so no run is rescanned.
                equal = equal && in[j] == in[i - 1];
                least[i] = std::min(least[i], least[j] + header + n);
                if (equal && n >= 2) least[i] = std::min(least[i], least[j] + header + 1);
            }
        }
        const Bytes packed = rleCompress(in);
        ASSERT_EQ(packed.size(), least[size]) << "round " << round;
        ASSERT_EQ(decoded(packed, in.size()), in) << "round " << round;
    }
}

TEST(Rle, LevelsComeBackGrowByThreeBytesAtMostAndDecodeInPlace) {
    std::mt19937 random(2048);
    Bytes noise(2048);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    Bytes crossing;  // runs of 300 alternating with a literal of 7: every 256-byte boundary inside a run
    // Each turn adds 307 bytes, so seven turns reach 2149 and the resize cuts the excess. The
    // literal's values, 10 to 16, never match the runs' 1 or 2, so it cannot lengthen a run.
    while (crossing.size() < 2048)
        crossing = crossing + repeated(crossing.size() % 3 == 0 ? 1 : 2, 300) + distinct(7, 10);
    crossing.resize(2048);
    const struct {
        const char* what;
        Bytes level;
        // The exact packed size, or 0 where only the bounds below apply. Uniform data takes a
        // two-byte header, the value and the end mark, 4 in all; one literal over everything takes
        // 2 + 2048 + 1 = 2051.
        std::size_t size;
    } cases[] = {
        {"blank", repeated(0, 2048), 4},
        {"full of one tile", repeated(255, 2048), 4},
        {"random", noise, 2051},
        {"runs across 256-byte boundaries", crossing, 0},
        {"2048 distinct neighbours", distinct(2048), 2051},
    };
    for (const auto& c : cases) {
        const Bytes packed = rleCompress(c.level);
        if (c.size != 0) {
            EXPECT_EQ(packed.size(), c.size) << c.what;
        }
        EXPECT_LE(packed.size(), c.level.size() + 3) << c.what;
        EXPECT_LE(rleLeastInPlaceMargin(packed, 2048), rleInPlaceMargin) << c.what;
        EXPECT_EQ(decoded(packed, 2048), c.level) << c.what;
    }
}

// Where data would overwrite what it has still to read, the margin grows.
TEST(Rle, InPlaceMarginFollowsTheData) {
    const struct {
        Bytes data;
        std::size_t outSize;
        // In these rows the margin is the data size less the output size, but at least 1: seven
        // bytes giving three need 4, four bytes giving 2048 need 1.
        std::size_t margin;
    } cases[] = {
        {{0x00}, 0, 1},
        {{0x82, 5, 0x00}, 2, 1},
        {{0x03, 1, 2, 3, 0x00}, 3, 2},
        {{0x01, 1, 0x01, 2, 0x01, 3, 0x00}, 3, 4},
        {{0x01, 1, 0x84, 2, 0x00}, 5, 1},
        {{0xC8, 0x00, 0, 0x00}, 2048, 1},
        // Two copies written from a 2-byte run, then a 3-byte literal.
        {{0x82, 7, 0x03, 1, 2, 3, 0x00}, 5, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(rleLeastInPlaceMargin(c.data, c.outSize), c.margin) << testing::PrintToString(c.data);
    }
}

// The limit is on the input's length, not on one run: a byte more is refused although two tokens
// could share it.
TEST(Rle, RefusesMoreThanALongCount) {
    EXPECT_NO_THROW(rleCompress(Bytes(rleLongMax)));
    EXPECT_THROW(rleCompress(Bytes(rleLongMax + 1)), Error);
}

TEST(RleModel, RefusesWhatTheRoutineWouldMishandle) {
    const struct {
        Bytes data;
        // The position is where the faulty token starts, or where the next one should start when
        // the end mark is missing. 0x48, 0x01 asks for 2049 bytes and has none to copy; the excess
        // size is what gets reported.
        const char* message;
    } cases[] = {
        {{}, "run-length data: no end mark at data byte 0"},
        {{0x02, 1, 2}, "run-length data: no end mark at data byte 3"},
        {{0x03, 1, 2}, "run-length data: bytes to copy missing at data byte 0"},
        {{0x40}, "run-length data: count cut short at data byte 0"},
        {{0x40, 0x00, 0x00}, "run-length data: a count of 0 at data byte 0"},
        {{0x01, 5, 0x81, 5, 0x00}, "run-length data: a count of 1 at data byte 2"},
        {{0x80, 5, 0x00}, "run-length data: a count of 0 at data byte 0"},
        {{0xC0, 0x01, 5, 0x00}, "run-length data: a count of 1 at data byte 0"},
        {{0x82}, "run-length data: repeated byte missing at data byte 0"},
        {{0xC8, 0x01, 5, 0x00}, "run-length data: more than 2048 bytes at data byte 0"},
        {{0xC7, 0xFF, 5, 0x02, 1, 2, 0x00}, "run-length data: more than 2048 bytes at data byte 3"},
        {{0x48, 0x01}, "run-length data: more than 2048 bytes at data byte 0"},
    };
    for (const auto& c : cases) {
        // A guard after the buffer shows any write past its end.
        Bytes memory(2048 + 16, 0xEE);
        try {
            // The span's length is the decoder's limit, so the 16 guard bytes lie outside it. No
            // case contains 0xEE, so an overrun would change them.
            rleDecode(c.data, std::span(memory).first(2048));
            ADD_FAILURE() << "accepted: " << c.message;
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.message);
        }
        EXPECT_TRUE(std::all_of(memory.begin() + 2048, memory.end(), [](auto b) { return b == 0xEE; }))
            << c.message;
    }
}

TEST(RleModel, StopsAtTheEndMark) {
    Bytes out(8, 0xEE);
    const RleDecoded result = rleDecode(Bytes{0x83, 4, 0x00, 0x99, 0x99}, out);
    EXPECT_EQ(result.consumed, 3u);
    EXPECT_EQ(result.written, 3u);
    EXPECT_EQ(out, (Bytes{4, 4, 4, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE}));
}

// The shipped files are what the generator writes: none edited by hand.
TEST(RleDecoder, ShippedSourcesAreTheGeneratorsOutput) {
    std::vector<std::pair<std::string, std::string>> files;
    for (const Syntax syntax : allSyntaxes) {
        files.emplace_back(rleDecoderFile(syntax), rleDecoderSource(syntax));
    }
    files.emplace_back(rleDecoderHeaderFile, rleDecoderHeader());
    for (const auto& [name, text] : files) {
        const std::string path = std::string(TUILAGE_TEST_DATA) + "/../../listing/z80/" + name;
        std::ifstream in(path, std::ios::binary);
        ASSERT_TRUE(in) << path << " missing: run build/bin/write-rle-decoders listing/z80";
        // The extra parentheses keep this from being parsed as a function declaration.
        const std::string shipped((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(shipped, text) << path << ": run build/bin/write-rle-decoders listing/z80";
    }
}

}  // namespace
}  // namespace tuilage
