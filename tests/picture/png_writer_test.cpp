// SPDX-License-Identifier: GPL-2.0-or-later
// The PNG writer's files read back with zlib alone: the chunks and their CRCs,
// and the inflated rows byte for byte (filter 0, one bit or three bytes a pixel).
#include "picture/png_writer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <string>
#include <vector>

#include "picture/decoders.h"
#include "resources/embedded.h"
#include "support/files.h"

namespace tuilage {
namespace {

using test::Bytes;

std::uint32_t be32(const Bytes& bytes, std::size_t at) {
    return std::uint32_t{bytes.at(at)} << 24 | std::uint32_t{bytes.at(at + 1)} << 16 |
           std::uint32_t{bytes.at(at + 2)} << 8 | bytes.at(at + 3);
}

struct Chunk {
    std::string type;
    Bytes data;
};

// The chunks after the signature; a CRC that zlib does not agree with fails the test.
std::vector<Chunk> chunksOf(const Bytes& png) {
    const Bytes signature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    EXPECT_EQ(Bytes(png.begin(), png.begin() + 8), signature);
    std::vector<Chunk> chunks;
    for (std::size_t at = 8; at < png.size();) {
        const std::uint32_t size = be32(png, at);
        if (png.size() - at < std::size_t{12} + size) {
            ADD_FAILURE() << "chunk at " << at << " cut short";
            break;
        }
        const Bytes typeAndData(png.begin() + at + 4, png.begin() + at + 8 + size);
        EXPECT_EQ(be32(png, at + 8 + size),
                  ::crc32(0, typeAndData.data(), static_cast<uInt>(typeAndData.size())))
            << "chunk at " << at;
        chunks.push_back({std::string(typeAndData.begin(), typeAndData.begin() + 4),
                          Bytes(typeAndData.begin() + 4, typeAndData.end())});
        at += 12 + size;
    }
    return chunks;
}

// zlib's reading of the whole stream, Adler-32 checked; nothing may follow it.
Bytes inflated(const Bytes& stream) {
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return {};
    z.next_in = const_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    Bytes out;
    std::vector<std::uint8_t> buffer(std::size_t{1} << 16);
    int status = Z_OK;
    while (status == Z_OK) {
        z.next_out = buffer.data();
        z.avail_out = static_cast<uInt>(buffer.size());
        status = inflate(&z, Z_NO_FLUSH);
        out.insert(out.end(), buffer.data(), z.next_out);
    }
    const bool complete = status == Z_STREAM_END && z.avail_in == 0;
    inflateEnd(&z);
    EXPECT_TRUE(complete) << "zlib status " << status;
    return out;
}

// The rows as the file must hold them: each behind filter byte 0, then one bit
// a pixel (white 1, first pixel in the high bit, the last byte padded with 0)
// or red, green and blue bytes.
Bytes expectedRows(const Bitmap& picture, bool bilevel) {
    Bytes rows;
    for (int y = 0; y < picture.height(); ++y) {
        rows.push_back(0);
        if (bilevel) {
            for (int x0 = 0; x0 < picture.width(); x0 += 8) {
                std::uint8_t byte = 0;
                for (int x = x0; x < x0 + 8 && x < picture.width(); ++x) {
                    if (picture.readPixel(x, y) == clWhite)
                        byte |= static_cast<std::uint8_t>(0x80 >> (x - x0));
                }
                rows.push_back(byte);
            }
        } else {
            for (int x = 0; x < picture.width(); ++x) {
                const Rgb c = picture.readPixel(x, y);
                rows.insert(rows.end(),
                            {static_cast<std::uint8_t>(redOf(c)), static_cast<std::uint8_t>(greenOf(c)),
                             static_cast<std::uint8_t>(blueOf(c))});
            }
        }
    }
    return rows;
}

// The built-in sheet at sheet pixel (x mod 128, y mod 128), black unless white.
Bitmap levelLikePicture(int width, int height) {
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    Bitmap picture(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, sheet.readPixel(x % 128, y % 128) == clWhite ? clWhite : clBlack);
        }
    }
    return picture;
}

// The picture at one bit a pixel as render holds it: the rows without their filter bytes.
Bytes packedBits(const Bitmap& picture) {
    const Bytes rows = expectedRows(picture, true);
    const std::size_t stride = 1 + (static_cast<std::size_t>(picture.width()) + 7) / 8;
    Bytes bits;
    for (std::size_t at = 0; at < rows.size(); at += stride)
        bits.insert(bits.end(), &rows[at + 1], &rows[at] + stride);
    return bits;
}

TEST(PngWriter, ZlibReadsBackEveryKindOfPictureWritten) {
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    const Bitmap level = levelLikePicture(512, 256);
    Bitmap coloured(17, 5, clBlack);
    coloured.setPixel(16, 4, rgb(1, 2, 3));
    struct Case {
        const char* what;
        Bitmap picture;
        bool bilevel;
        Bytes png;
    } cases[] = {
        {"a level picture", level, true, encodePng(level)},
        {"a level picture from its bits", level, true, encodeBilevelPng(512, 256, packedBits(level))},
        {"a blank level picture", Bitmap(512, 256, clWhite), true, encodePng(Bitmap(512, 256, clWhite))},
        {"a sheet brought back from a listing", levelLikePicture(128, 128), true,
         encodePng(levelLikePicture(128, 128))},
        {"the built-in sheet as a tileset, in its colours", sheet, false, encodePng(sheet)},
        {"rows ending inside a byte", levelLikePicture(11, 3), true, encodePng(levelLikePicture(11, 3))},
        {"one pixel", Bitmap(1, 1, clBlack), true, encodePng(Bitmap(1, 1, clBlack))},
        {"one pixel of colour among black", coloured, false, encodePng(coloured)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<Chunk> chunks = chunksOf(c.png);
        ASSERT_EQ(chunks.size(), 3u);
        EXPECT_EQ(chunks[0].type, "IHDR");
        EXPECT_EQ(chunks[1].type, "IDAT");
        EXPECT_EQ(chunks[2].type, "IEND");
        EXPECT_EQ(chunks[2].data, Bytes{});
        // Width, height, bit depth and colour type, deflate, filter method 0, no interlace.
        const Bytes ihdr = chunks[0].data;
        ASSERT_EQ(ihdr.size(), 13u);
        EXPECT_EQ(be32(ihdr, 0), static_cast<std::uint32_t>(c.picture.width()));
        EXPECT_EQ(be32(ihdr, 4), static_cast<std::uint32_t>(c.picture.height()));
        EXPECT_EQ(Bytes(ihdr.begin() + 8, ihdr.end()),
                  (c.bilevel ? Bytes{1, 0, 0, 0, 0} : Bytes{8, 2, 0, 0, 0}));
        EXPECT_TRUE(inflated(chunks[1].data) == expectedRows(c.picture, c.bilevel));
        // And the decoder reads the very pixels back, rows ending inside a byte too.
        EXPECT_TRUE(decodePng(c.png) == c.picture);
    }
}

}  // namespace
}  // namespace tuilage
