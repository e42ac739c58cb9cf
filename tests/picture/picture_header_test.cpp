// SPDX-License-Identifier: GPL-2.0-or-later
// The sizes picture headers declare, read without decoding: what the picture
// dialog's preview uses to refuse a picture too big to decode at once.
#include "picture/picture_header.h"

#include <gtest/gtest.h>

#include <string>

#include "dib_bytes.h"
#include "picture/png_writer.h"

namespace tuilage {
namespace {

using test::Bytes;

// A PNG signature and IHDR chunk of the given size (no CRC or pixels: only
// the header is read).
Bytes pngHead(std::uint32_t width, std::uint32_t height) {
    Bytes b = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    for (const std::uint32_t v : {width, height}) {
        for (int shift = 24; shift >= 0; shift -= 8) b.push_back(static_cast<std::uint8_t>(v >> shift));
    }
    b.push_back(8);  // depth
    b.push_back(2);  // RGB
    return b;
}

Bytes bmpOf(std::int32_t width, std::int32_t height, std::uint32_t headerSize = 40) {
    test::DibFields f;
    f.headerSize = headerSize;
    f.width = width;
    f.height = height;
    f.bitCount = 24;
    return test::bmpBytes(f);
}

TEST(PictureHeader, ReadsThePngHeaderChunk) {
    const std::optional<PngHeader> header = readPngHeader(encodePng(Bitmap(5, 3, clRed)));
    ASSERT_TRUE(header);
    EXPECT_EQ(header->width, 5u);
    EXPECT_EQ(header->height, 3u);
    EXPECT_EQ(header->bitDepth, 8);
    EXPECT_EQ(header->colourType, 2);

    Bytes notIhdr = pngHead(5, 3);
    notIhdr[12] = 'X';
    const Bytes head = pngHead(5, 3);
    for (const Bytes& bytes :
         {notIhdr, Bytes(head.begin(), head.end() - 1), Bytes(head.begin(), head.begin() + 8)}) {
        EXPECT_FALSE(readPngHeader(bytes));
    }
    EXPECT_FALSE(hasPngSignature(Bytes(head.begin(), head.begin() + 7)));
}

TEST(PictureHeader, DeclaresAtMostPixels) {
    constexpr std::uint64_t limit = 1024 * 1024;
    Bytes notBm = bmpOf(16, 16);
    notBm[0] = 'X';
    const Bytes tinyPng = pngHead(1, 1);
    const Bytes signatureOnly(tinyPng.begin(), tinyPng.begin() + 8);
    Bytes cutHeader = bmpOf(16, 16);
    cutHeader.resize(30);
    // An icon whose one entry, of 100 bytes, ends with the file; a Windows
    // metafile that is its header alone.
    Bytes icon = {0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 1, 0, 32, 0, 100, 0, 0, 0, 22, 0, 0, 0};
    icon.resize(122, 0);
    const Bytes metafile = {1, 0, 9, 0, 0, 3, 9, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    const struct Case {
        const char* name;
        std::string extension;
        Bytes bytes;
        bool expected;
    } cases[] = {
        {"small PNG", "png", pngHead(1024, 1024), true},
        {"PNG one pixel too many", "png", pngHead(1024 * 1024 + 1, 1), false},
        {"PNG declaring 4G x 4G", "PNG", pngHead(0xFFFFFFFF, 0xFFFFFFFF), false},
        {"PNG signature only", "png", signatureOnly, false},
        {"small bitmap", "bmp", bmpOf(16, 16), true},
        {"top-down bitmap", "Bmp", bmpOf(1024, -1024), true},
        {"OS/2 core header", "bmp", bmpOf(1025, 1024, 12), false},
        {"big bitmap", "bmp", bmpOf(1025, 1024), false},
        {"bitmap without BM", "bmp", notBm, false},
        {"bitmap cut in its info header", "bmp", cutHeader, false},
        {"empty bitmap", "bmp", Bytes{}, false},
        {"icon: known only once decoded", "ico", icon, true},
        {"icon without a directory", "ico", Bytes{}, false},
        {"metafile: its size too", "wmf", metafile, true},
        {"metafile with a bad header", "emf", Bytes(3, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(declaresAtMostPixels(c.extension, c.bytes, limit), c.expected) << c.name;
}

}  // namespace
}  // namespace tuilage
