// SPDX-License-Identifier: GPL-2.0-or-later
// PNG decoding of every colour type and depth over white, the encoder's two
// formats by round trip, and damaged files refused with the PNG text.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "picture/decoders.h"
#include "picture/png_writer.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/errors.h"
#include "support/files.h"

namespace tuilage {
namespace {

using test::Bytes;

Bytes readFixture(const std::string& name) {
    return test::readByteVector(std::string(TUILAGE_TEST_DATA) + "/png/" + name);
}

std::string pngError(const Bytes& bytes) {
    return test::errorOf([&] { decodePng(bytes); });
}

std::vector<Rgb> pixelsOf(const Bitmap& bitmap) { return bitmap.pixels(); }

constexpr Rgb W = clWhite;
constexpr Rgb B = clBlack;
constexpr Rgb grey(unsigned v) { return rgb(v, v, v); }
// What half-transparent pure red becomes over white.
constexpr Rgb pinkHalf = rgb(255, 127, 127);

struct DecodeCase {
    const char* file;
    std::vector<Rgb> expected;  // 4 x 2, row by row
};

void PrintTo(const DecodeCase& c, std::ostream* out) { *out << c.file; }

const std::vector<Rgb> rgbPixels = {rgb(255, 0, 0), rgb(0, 128, 0),   rgb(0, 0, 255), rgb(12, 34, 56), B, W,
                                    grey(128),      rgb(200, 100, 50)};

const DecodeCase decodeCases[] = {
    {"gray1.png", {B, W, W, B, W, B, B, W}},
    {"gray2.png", {grey(0), grey(85), grey(170), grey(255), grey(255), grey(170), grey(85), grey(0)}},
    // Grey 1 (85) is the transparent value.
    {"gray2_trns.png", {grey(0), W, grey(170), grey(255), grey(255), grey(170), W, grey(0)}},
    {"gray4.png", {grey(0), grey(17), grey(119), grey(255), grey(255), grey(136), grey(34), grey(0)}},
    {"gray8.png", {grey(0), grey(64), grey(128), grey(255), grey(200), grey(1), grey(254), grey(100)}},
    {"gray16.png", {grey(0), grey(64), grey(128), grey(255), grey(200), grey(1), grey(254), grey(100)}},
    // Grey 200 is the transparent value.
    {"gray8_trns.png", {grey(0), grey(64), grey(128), grey(255), W, grey(1), grey(254), W}},
    {"gray_alpha8.png", {B, W, grey(127), grey(100), W, grey(50), grey(200), grey(254)}},
    {"rgb8.png", rgbPixels},
    {"rgb16.png", rgbPixels},
    {"rgb8_interlaced.png", rgbPixels},
    {"text_chunk.png", rgbPixels},
    // Pure blue is the transparent colour.
    {"rgb8_trns.png",
     {rgb(255, 0, 0), rgb(0, 128, 0), W, rgb(12, 34, 56), B, W, grey(128), rgb(200, 100, 50)}},
    {"rgba8.png",
     {rgb(255, 0, 0), pinkHalf, W, rgb(12, 34, 56), grey(127), rgb(191, 191, 255), W, rgb(200, 100, 50)}},
    {"rgba16.png",
     {rgb(255, 0, 0), pinkHalf, W, rgb(12, 34, 56), grey(127), rgb(191, 191, 255), W, rgb(200, 100, 50)}},
    {"palette2.png", {rgb(255, 0, 0), B, W, rgb(0, 0, 255), rgb(0, 0, 255), W, B, rgb(255, 0, 0)}},
    {"palette1.png",
     {rgb(255, 0, 0), rgb(0, 0, 255), rgb(0, 0, 255), rgb(255, 0, 0), rgb(0, 0, 255), rgb(255, 0, 0),
      rgb(255, 0, 0), rgb(0, 0, 255)}},
    // Entry 1 (black) a quarter opaque, the entries past the tRNS values opaque.
    {"palette4_trns.png",
     {rgb(255, 0, 0), grey(191), W, rgb(0, 0, 255), rgb(0, 0, 255), W, grey(191), rgb(255, 0, 0)}},
    // Indices 2 and 3 past the two entries: black, as libspng reads them.
    {"palette2_past_entries.png", {rgb(255, 0, 0), B, B, B, B, B, B, rgb(255, 0, 0)}},
    // Entry 0 (red) half transparent, entry 1 (black) fully transparent.
    {"palette8_trns.png", {pinkHalf, W, W, rgb(0, 0, 255), rgb(0, 0, 255), W, W, pinkHalf}},
};

class PngDecodeTest : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(PngDecodeTest, GivesOpaquePixelsOverWhite) {
    const DecodeCase& c = GetParam();
    const Bitmap bitmap = decodePng(readFixture(c.file));
    ASSERT_EQ(bitmap.width(), 4);
    ASSERT_EQ(bitmap.height(), 2);
    EXPECT_EQ(pixelsOf(bitmap), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PngDecodeTest, ::testing::ValuesIn(decodeCases), [](const auto& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.find('.'));
    for (char& ch : name)
        if (ch == '_') ch = 'X';
    return name;
});

std::uint32_t crc32(const std::uint8_t* data, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

void putBe32(Bytes& bytes, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// The IHDR of a fixture given new dimensions, its CRC made right again.
Bytes withSize(Bytes png, std::uint32_t width, std::uint32_t height) {
    putBe32(png, 16, width);
    putBe32(png, 20, height);
    putBe32(png, 29, crc32(png.data() + 12, 17));
    return png;
}

Bytes flipped(Bytes png, std::size_t at) {
    png.at(at) ^= 0x01;
    return png;
}

// The first IDAT's deflate data damaged, its chunk CRC made right again (the
// fixtures' IDAT follows the IHDR at byte 33).
Bytes brokenDeflate(Bytes png) {
    const std::size_t length = std::size_t{png.at(35)} << 8 | png.at(36);
    png.at(43) ^= 0xFF;
    putBe32(png, 41 + length, crc32(png.data() + 37, length + 4));
    return png;
}

TEST(PngDecode, DamagedFilesGiveThePngText) {
    const Bytes good = readFixture("rgb8.png");
    ASSERT_GT(good.size(), 60u);
    const Bytes gray1 = readFixture("gray1.png");
    const std::string bad(text::badPng);

    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case cases[] = {
        {"empty", {}},
        {"signature only", Bytes(good.begin(), good.begin() + 8)},
        {"garbage", Bytes(200, 0x5A)},
        {"bad signature", flipped(good, 1)},
        {"a BMP", {'B', 'M', 0x3E, 0, 0, 0, 0, 0, 0, 0, 0x3E, 0, 0, 0, 40, 0, 0, 0}},
        {"bad IHDR CRC", flipped(good, 30)},
        {"bad IDAT CRC", flipped(good, good.size() - 13)},
        {"broken deflate data", brokenDeflate(good)},
        {"width 0", withSize(good, 0, 2)},
        {"wider than a bitmap may be", withSize(good, Bitmap::maxSide + 1, 2)},
        {"more pixels than the budget", withSize(good, Bitmap::maxSide, Bitmap::maxSide)},
        {"more rows than the data", withSize(gray1, 4, 1000)},
    };
    for (const Case& c : cases) EXPECT_EQ(pngError(c.bytes), bad) << c.what;

    // Cut anywhere up to the end of IEND's type; libspng does not read the
    // CRC of the empty IEND chunk, so a cut inside it still decodes.
    for (std::size_t n = 0; n + 4 < good.size(); ++n)
        EXPECT_EQ(pngError(Bytes(good.begin(), good.begin() + n)), bad) << "cut at " << n;
}

// A chunk of the given type and data, its CRC right unless told otherwise.
Bytes chunk(const std::string& type, const Bytes& data, bool goodCrc = true) {
    Bytes out(8);
    putBe32(out, 0, static_cast<std::uint32_t>(data.size()));
    std::copy(type.begin(), type.end(), out.begin() + 4);
    out.insert(out.end(), data.begin(), data.end());
    out.resize(out.size() + 4);
    putBe32(out, out.size() - 4, crc32(out.data() + 4, data.size() + 4) ^ (goodCrc ? 0u : 1u));
    return out;
}

// The fixture with chunks put in right after its IHDR (which ends at byte 33).
Bytes withChunks(const Bytes& png, const std::vector<Bytes>& chunks) {
    Bytes out(png.begin(), png.begin() + 33);
    for (const Bytes& c : chunks) out.insert(out.end(), c.begin(), c.end());
    out.insert(out.end(), png.begin() + 33, png.end());
    return out;
}

// Faulty or excess ancillary chunks are left out and the picture shown
// without them; a fault in a critical chunk still refuses it.
TEST(PngDecode, ShowsThePictureWithoutFaultyAncillaryChunks) {
    const Bytes good = readFixture("rgb8.png");
    const Bitmap expected = decodePng(good);
    const Bytes text = chunk("tEXt", {'C', 'o', 'm', 'm', 'e', 'n', 't', 0, 'h', 'i'});
    std::vector<Bytes> manyTexts(5000, text);
    struct Case {
        const char* what;
        Bytes bytes;
    };
    const Case shown[] = {
        {"5000 text chunks", withChunks(good, manyTexts)},
        {"a text chunk with a bad CRC", withChunks(good, {chunk("tEXt", {'a', 0, 'b'}, false)})},
        {"a text chunk without its keyword", withChunks(good, {chunk("tEXt", {'a', 'b'})})},
        {"a tRNS of the wrong length", withChunks(good, {chunk("tRNS", {1, 2, 3})})},
        {"a gAMA of the wrong length", withChunks(good, {chunk("gAMA", {0, 1})})},
        {"an ancillary chunk over the size cap",
         withChunks(good, {chunk("zzZz", Bytes(std::size_t{2} << 20, 7))})},
        {"two IHDR-like time chunks",
         withChunks(good, {chunk("tIME", Bytes(7, 0)), chunk("tIME", Bytes(7, 0))})},
    };
    for (const Case& c : shown) {
        SCOPED_TRACE(c.what);
        Bitmap decoded;
        ASSERT_NO_THROW(decoded = decodePng(c.bytes));
        EXPECT_EQ(decoded, expected);
    }
    const Case refused[] = {
        {"an unknown critical chunk", withChunks(good, {chunk("ABCD", {1, 2, 3})})},
        {"a PLTE with a bad CRC", withChunks(good, {chunk("PLTE", {0, 0, 0}, false)})},
        {"text chunks and a bad IDAT CRC", withChunks(flipped(good, good.size() - 13), manyTexts)},
    };
    for (const Case& c : refused) EXPECT_EQ(pngError(c.bytes), std::string(text::badPng)) << c.what;
}

// A faulty tRNS is dropped on its own: a sound one, after a faulty text chunk, still applies.
TEST(PngDecode, KeepsASoundTransparencyWhenOtherChunksAreLeftOut) {
    const Bytes good = readFixture("rgb8.png");
    const Bitmap opaque = decodePng(good);
    const Rgb first = opaque.readPixel(0, 0);
    const Bytes key = {0, static_cast<std::uint8_t>(redOf(first)),
                       0, static_cast<std::uint8_t>(greenOf(first)),
                       0, static_cast<std::uint8_t>(blueOf(first))};
    const Bitmap keyed = decodePng(withChunks(good, {chunk("tRNS", key)}));
    ASSERT_EQ(keyed.readPixel(0, 0), clWhite);
    const Bitmap afterBadText =
        decodePng(withChunks(good, {chunk("tEXt", {'a', 0, 'b'}, false), chunk("tRNS", key)}));
    EXPECT_EQ(afterBadText, keyed);
}

Bitmap patterned(int width, int height, bool blackAndWhiteOnly) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const bool dark = (x * 7 + y * 3) % 5 < 2;
            Rgb c = dark ? clBlack : clWhite;
            if (!blackAndWhiteOnly && (x + y) % 3 == 0) c = rgb(40 + x * 13, y * 29, (x ^ y) * 7);
            bitmap.setPixel(x, y, c);
        }
    }
    return bitmap;
}

// Bit depth and colour type as written in the IHDR.
std::array<int, 2> formatOf(const Bytes& png) { return {png.at(24), png.at(25)}; }

TEST(PngEncode, RoundTripsInItsTwoFormats) {
    struct Case {
        int width, height;
        bool blackAndWhiteOnly;
        std::array<int, 2> format;
    };
    const Case cases[] = {
        {1, 1, true, {1, 0}},   {9, 3, true, {1, 0}},      {512, 256, true, {1, 0}},
        {17, 5, false, {8, 2}}, {128, 128, false, {8, 2}}, {1, 1, false, {8, 2}},
    };
    for (const Case& c : cases) {
        const Bitmap original = patterned(c.width, c.height, c.blackAndWhiteOnly);
        const Bytes png = encodePng(original);
        EXPECT_EQ(formatOf(png), c.format) << c.width << "x" << c.height;
        EXPECT_EQ(decodePng(png), original) << c.width << "x" << c.height;
    }
    // One pixel off black or white is enough to need colour, wherever it is.
    for (const Rgb off :
         {rgb(0, 0, 1), rgb(1, 0, 0), rgb(255, 255, 254), rgb(254, 255, 255), rgb(128, 0, 0)}) {
        for (const int x : {0, 7, 10}) {
            Bitmap almost = patterned(11, 3, true);
            almost.setPixel(x, 2, off);
            const Bytes png = encodePng(almost);
            EXPECT_EQ(formatOf(png), (std::array<int, 2>{8, 2})) << std::hex << off << " at " << x;
            EXPECT_EQ(decodePng(png), almost) << std::hex << off << " at " << x;
        }
    }
}

// Rows already at one bit a pixel are written as encodePng writes the same picture.
TEST(PngEncode, PackedBitsGiveTheSameFile) {
    const Bitmap picture = patterned(11, 3, true);
    std::vector<std::uint8_t> bits(2 * 3, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 11; ++x)
            if (picture.readPixel(x, y) == clWhite) bits[y * 2 + x / 8] |= 0x80 >> (x % 8);
    EXPECT_EQ(encodeBilevelPng(11, 3, bits), encodePng(picture));
    // The bits past the width are no pixels: the file is the same whatever they hold.
    for (int y = 0; y < 3; ++y) bits[y * 2 + 1] |= 0x1F;
    EXPECT_EQ(encodeBilevelPng(11, 3, bits), encodePng(picture));
    EXPECT_THROW(encodeBilevelPng(0, 3, {}), Error);
    EXPECT_THROW(encodeBilevelPng(11, 4, bits), Error);
    EXPECT_THROW(encodeBilevelPng(16, 3, std::vector<std::uint8_t>(5)), Error);
}

TEST(PngEncode, RefusesAPictureWithoutPixels) { EXPECT_THROW(encodePng(Bitmap()), Error); }

}  // namespace
}  // namespace tuilage
