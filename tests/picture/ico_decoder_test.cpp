// SPDX-License-Identifier: GPL-2.0-or-later
// The icon decoder on icon files written in the test: BMP and PNG entries,
// the AND mask and alpha shown over white, the largest entry, and bad files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "dib_bytes.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"
#include "picture/png_writer.h"
#include "platform/messages.h"

namespace tuilage {
namespace {

using test::Bytes;
using test::DibFields;
using test::put16;
using test::put32;
using test::set32;

// Builds icon files in memory, decodes them, and compares the pixels or the raised text with what
// each table row expects. iconImage and solidImage make one image, iconFile puts a directory in
// front of several, and withField32 then overwrites four bytes of a finished file or image, so a
// bad case differs from a good one in a known place. The tests go from single images, through the
// choice between entries, to refused files, a folder of real icons and the reading of the
// directory alone. Expected pixels run top row first, while the image bytes are written bottom row
// first.
constexpr Rgb r = clRed, g = clGreen, b = clBlue, w = clWhite, k = clBlack;

// An icon image: the info header says twice the height, the colour rows
// (bottom first) are followed by the AND mask rows, 1 = transparent.
Bytes iconImage(int width, int height, int bitCount, std::vector<Rgb> palette, Bytes colourRows,
                Bytes maskRows) {
    // Fields not set here keep the DibFields defaults: a 40-byte header, one plane, no compression
    // and no masks.
    DibFields s;
    s.width = width;
    // The header counts the colour rows and the mask rows together, so a 2 x 2 icon says height 4.
    // The callers pass the height that is meant to be shown.
    s.height = 2 * height;
    s.bitCount = static_cast<std::uint32_t>(bitCount);
    // The count has to be taken before the palette is moved away on the next line. It also has to
    // be stated: a bitmap header with 0 here means a full table, 256 colours at 8 bits, and the
    // pixels would then be looked for far past the short palettes used in these tests.
    s.colorsUsed = static_cast<std::uint32_t>(palette.size());
    s.palette = std::move(palette);
    s.pixels = std::move(colourRows);
    // The mask joins the colour rows in one block, so the image size that dibBytes writes covers
    // both. An empty maskRows gives an image with no mask at all, which the cases accept at 32
    // bits and refuse at 8.
    s.pixels.insert(s.pixels.end(), maskRows.begin(), maskRows.end());
    return test::dibBytes(s);
}

// One colour all over, no pixel transparent.
Bytes solidImage(int width, int height, int bitCount, Rgb colour) {
    // Rows are padded to whole 32-bit words. Three pixels at 24 bits are 72 bits: (72 + 31) / 32 =
    // 3 words, or 12 bytes, 9 of them used. The mask row below follows the same rule at one bit a
    // pixel, so 3 pixels still take 4 bytes.
    const int stride = (width * bitCount + 31) / 32 * 4;
    const int maskStride = (width + 31) / 32 * 4;
    // Zero serves two ends: it is the padding of each row, and at 8 bits or less it is the palette
    // index of every pixel, so the one-colour palette paints the whole image without a loop.
    Bytes rows(static_cast<std::size_t>(stride) * height, 0);
    std::vector<Rgb> palette;
    if (bitCount <= 8) {
        palette = {colour};
    } else {
        // Right for 24 and 32 bits, where a pixel is a whole number of bytes stored blue, green,
        // red. A depth of 16 would not fit this loop, which writes three bytes for each pixel.
        const int bytes = bitCount / 8;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                std::uint8_t* p = rows.data() + y * stride + x * bytes;
                p[0] = static_cast<std::uint8_t>(blueOf(colour));
                p[1] = static_cast<std::uint8_t>(greenOf(colour));
                p[2] = static_cast<std::uint8_t>(redOf(colour));
                // Alpha 255 makes the pixel opaque. Left at 0 in all pixels, the image would count
                // as having no alpha and fall back to its mask, as the "32 bits, no alpha" cases
                // show.
                if (bytes == 4) p[3] = 255;
            }
        }
    }
    // A mask of zero bits marks no pixel as transparent, so the colour comes out unblended.
    return iconImage(width, height, bitCount, palette, rows,
                     Bytes(static_cast<std::size_t>(maskStride) * height, 0));
}

Bytes pngImage(const Bitmap& bitmap) { return encodePng(bitmap); }

// The directory, then each image in turn.
Bytes iconFile(const std::vector<Bytes>& images) {
    Bytes file;
    put16(file, 0);
    put16(file, 1);
    put16(file, static_cast<std::uint32_t>(images.size()));
    // Image data starts after the 6-byte directory header and 16 bytes for each entry: 22 for one
    // image, 38 for two. The images are appended below in the same order, so that adding up their
    // sizes gives true offsets.
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (const Bytes& image : images) {
        // Width, height, colour count and the reserved byte stay 0, and each entry claims 32 bits,
        // whatever its image is. The cases where the largest or the deepest image wins can
        // therefore pass just when the decoder looks into the images themselves.
        file.insert(file.end(), {0, 0, 0, 0});
        put16(file, 1);
        put16(file, 32);
        put32(file, static_cast<std::uint32_t>(image.size()));
        put32(file, offset);
        offset += static_cast<std::uint32_t>(image.size());
    }
    for (const Bytes& image : images) file.insert(file.end(), image.begin(), image.end());
    return file;
}

Bitmap pattern(int width, int height) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        // Red follows x and green follows y, so swapped axes or a flipped image would show. The
        // largest pattern used here is 6 x 6, which reaches 5 * 40 = 200 and stays within a byte.
        for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, rgb(40 * x, 40 * y, 200));
    }
    return bitmap;
}

TEST(IcoDecoder, ShowsTheImageOverWhite) {
    const Bitmap png = pattern(3, 2);
    struct Case {
        const char* name;
        Bytes icon;
        test::ExpectedPixels expected;
    };
    // To trace the first case: the bottom colour row comes first, and its bits 01 pick red, blue;
    // the top row's bits 10 pick blue, red. The mask has its one set bit in the top row at the
    // right, so that red turns white, giving blue, white, red, blue. In the alpha case, red at
    // alpha 0x80 over white keeps 255 - 128 = 127 of green and blue.
    const Case cases[] = {
        {"1 bit, mask clears the top right",
         iconFile({iconImage(2, 2, 1, {r, b}, {0b01000000, 0, 0, 0, 0b10000000, 0, 0, 0},
                             {0, 0, 0, 0, 0b01000000, 0, 0, 0})}),
         {2, 2, {b, w, r, b}}},
        {"4 bits",
         iconFile({iconImage(3, 1, 4, {k, r, g}, {0x12, 0x00, 0, 0}, {0b00100000, 0, 0, 0})}),
         {3, 1, {r, g, w}}},
        {"8 bits",
         iconFile({iconImage(2, 1, 8, {k, r, g}, {2, 1, 0, 0}, {0b10000000, 0, 0, 0})}),
         {2, 1, {w, r}}},
        {"24 bits",
         iconFile({iconImage(2, 1, 24, {}, {0xFF, 0, 0, 0, 0xFF, 0, 0, 0}, {0b01000000, 0, 0, 0})}),
         {2, 1, {b, w}}},
        // Alpha set: the mask, all transparent here, plays no part.
        {"32 bits, alpha over white",
         iconFile(
             {iconImage(3, 1, 32, {}, {0, 0, 0xFF, 0xFF, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0x80}, {0xE0, 0, 0, 0})}),
         {3, 1, {r, w, rgb(255, 127, 127)}}},
        {"32 bits, no alpha: the mask",
         iconFile({iconImage(2, 1, 32, {}, {0, 0xFF, 0, 0, 0, 0xFF, 0, 0}, {0x40, 0, 0, 0})}),
         {2, 1, {rgb(0, 255, 0), w}}},
        {"32 bits, no alpha and no mask: opaque",
         iconFile({iconImage(1, 1, 32, {}, {0x10, 0x20, 0x30, 0}, {})}),
         {1, 1, {rgb(0x30, 0x20, 0x10)}}},
        {"PNG entry", iconFile({pngImage(png)}), {3, 2, png.pixels()}},
        {"largest area wins",
         iconFile({solidImage(2, 2, 32, r), solidImage(4, 4, 4, g), solidImage(3, 3, 24, b)}),
         {4, 4, std::vector<Rgb>(16, g)}},
        {"same area: the deeper wins",
         iconFile({solidImage(4, 4, 8, r), solidImage(4, 4, 24, b), solidImage(4, 4, 1, g)}),
         {4, 4, std::vector<Rgb>(16, b)}},
        {"same area and depth: the first wins",
         iconFile({solidImage(2, 2, 8, r), solidImage(2, 2, 8, b)}),
         {2, 2, std::vector<Rgb>(4, r)}},
        {"PNG entry larger than the BMP ones",
         iconFile({solidImage(2, 2, 32, r), pngImage(png), solidImage(1, 1, 8, b)}),
         {3, 2, png.pixels()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectPixels([](const Bytes& b) { return decodeIco(b); }, c.icon, c.expected);
    }
}

// Takes the bytes by value, so the caller's good file stays whole and calls can be nested to
// change two fields. Four bytes are written, so at a 16-bit field the neighbour is written as well
// and v must carry both: at 12 in an image, 0x00070001 means 1 plane and 7 bits.
Bytes withField32(Bytes bytes, std::size_t at, std::uint32_t v) {
    set32(bytes, at, v);
    return bytes;
}

// A broken entry is passed over: the largest entry that decodes is shown,
// whether the broken one is larger, smaller, or cannot even be described.
TEST(IcoDecoder, ShowsTheLargestEntryThatDecodes) {
    const Bytes small = solidImage(2, 2, 8, r);
    Bytes cutLarge = solidImage(8, 8, 24, b);
    // Eight pixels at 24 bits fill 24 bytes with no padding. The resize keeps the 40-byte header
    // and 8 * 24 = 192 bytes of colour rows, and drops the 32 bytes of AND mask.
    cutLarge.resize(40 + 8 * 24);  // the pixels end half-way
    Bytes badPng = pngImage(pattern(6, 6));
    // A PNG ends in a 12-byte IEND chunk, so the checksum of the chunk before it lies 16 to 13
    // bytes from the end. Flipping one bit there leaves the header and its 6 x 6 size readable,
    // and the damage shows up in decoding.
    badPng.at(badPng.size() - 14) ^= 0x01;  // the IDAT's CRC
    const Bytes badDepth = withField32(solidImage(5, 5, 8, g), 12, 0x00070001);
    struct Case {
        const char* name;
        Bytes icon;
        test::ExpectedPixels expected;
    };
    // In the last case, 34 is the offset field of the second entry: 6 for the header, 16 for the
    // first entry, 12 into the second.
    const Case cases[] = {
        {"larger entry's pixels cut off", iconFile({cutLarge, small}), {2, 2, std::vector<Rgb>(4, r)}},
        {"larger PNG entry damaged", iconFile({small, badPng}), {2, 2, std::vector<Rgb>(4, r)}},
        {"an entry with a bad depth", iconFile({badDepth, small}), {2, 2, std::vector<Rgb>(4, r)}},
        {"smaller entry broken",
         iconFile({small, solidImage(4, 4, 8, g), badDepth}),
         {4, 4, std::vector<Rgb>(16, g)}},
        {"an entry past the end",
         withField32(iconFile({small, small}), 34, 100000),
         {2, 2, std::vector<Rgb>(4, r)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectPixels([](const Bytes& bytes) { return decodeIco(bytes); }, c.icon, c.expected);
    }
}

TEST(IcoDecoder, DecodesAnEntryOnItsOwn) {
    // The same image as the "8 bits" case, without a directory in front: decodeIconDib takes the
    // bytes of one entry and halves the height by itself.
    const Bitmap decoded = decodeIconDib(iconImage(2, 1, 8, {k, r, g}, {2, 1, 0, 0}, {0b10000000, 0, 0, 0}));
    EXPECT_EQ(test::pixelsOf(decoded), (std::vector<Rgb>{w, r}));
}

TEST(IcoDecoder, BadFilesGiveTheIconText) {
    const Bytes good = iconFile({solidImage(2, 2, 8, r)});
    const Bytes image = solidImage(2, 2, 8, r);
    // Offsets: directory header 6, entry 16 (length at 14, offset at 18), image at 22.
    Bytes cutDirectory = iconFile({image, image});
    // Two entries are announced, but the second one ends after 8 of its 16 bytes.
    cutDirectory.resize(6 + 16 + 8);
    Bytes noMask = iconFile({iconImage(2, 1, 8, {r}, {0, 0, 0, 0}, {})});
    Bytes cutImage = image;
    // Header, the single palette colour, and 2 of the 8 colour bytes.
    cutImage.resize(40 + 4 + 2);
    Bytes fakePng = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The copy must be taken before fakePng grows, since this case wants the eight signature bytes
    // alone.
    Bytes shortPng = fakePng;
    fakePng.resize(64, 0x41);
    set32(fakePng, 12, 0x52444849);  // "IHDR" read as little-endian bytes
    // Bit depth 8 and colour type 2 (plain RGB) are a legal pair at their places in IHDR. The
    // chunk length, the sides and the rest are the filler byte 0x41.
    fakePng[24] = 8;
    fakePng[25] = 2;
    Bytes negativeHeight = iconFile({withField32(image, 8, static_cast<std::uint32_t>(-4))});
    Bytes rle = iconFile({withField32(image, 16, 1)});
    Bytes badBitCount = iconFile({withField32(image, 12, 0x00030001)});
    Bytes badHeader = iconFile({withField32(image, 0, 7)});
    // Both sides are shown as 20000, since the 40000 counts the mask rows too.
    Bytes hugeImage = iconFile({withField32(withField32(image, 4, 20000), 8, 40000)});
    Bytes everyEntryBad = iconFile({withField32(image, 12, 0x00070001), cutImage, fakePng});

    struct Case {
        const char* name;
        Bytes bytes;
    };
    // good is 22 + 60 = 82 bytes long. A length of 82 from offset 22 would end at 104, past the
    // file. In the wrapping case 0xFFFFFFF0 + 0x20 comes to 0x10 in 32 bits, so a sum taken at
    // that width would seem to lie inside the file.
    const Case cases[] = {
        {"empty", {}},
        {"shorter than the directory header", Bytes(good.begin(), good.begin() + 5)},
        {"reserved field set", withField32(good, 0, 0x00010001)},
        {"cursor", withField32(good, 0, 0x00020000)},
        {"type 1, no images", withField32(good, 2, 0x00000001)},
        {"directory cut off", cutDirectory},
        {"image offset past the end", withField32(good, 18, 100000)},
        {"image length 0", withField32(good, 14, 0)},
        {"image length past the end", withField32(good, 14, static_cast<std::uint32_t>(good.size()))},
        {"image offset and length wrapping", withField32(withField32(good, 18, 0xFFFFFFF0), 14, 0x20)},
        {"header size 7", badHeader},
        {"bit count 3", badBitCount},
        {"negative height", negativeHeight},
        {"run-length coding", rle},
        {"past the largest side", hugeImage},
        {"pixels cut off", iconFile({cutImage})},
        {"8 bits without its mask", noMask},
        {"PNG signature, then garbage", iconFile({fakePng})},
        {"PNG signature only", iconFile({shortPng})},
        {"every entry bad", everyEntryBad},
    };
    for (const Case& c : cases) {
        // decodeError gives "" for a file that decodes, so a bad file that slips through fails
        // here as well as one refused with another text.
        EXPECT_EQ(test::decodeError(decodeIco, c.bytes), text::badIcon) << c.name;
    }
    EXPECT_EQ(test::decodeError(decodeIconDib, Bytes{}), text::badIcon);
    // 47 bytes hold the header, one palette colour and 3 of the 8 colour bytes.
    EXPECT_EQ(test::decodeError(decodeIconDib, Bytes(image.begin(), image.begin() + 47)), text::badIcon);
}

// Every NAME.ico of the folder against NAME.png, its largest image drawn over
// white by another program; blending may round the other way by one.
TEST(IcoDecoder, AgreesWithAnotherProgramsRendering) {
    const std::filesystem::path dir = std::filesystem::path(TUILAGE_TEST_DATA) / "ico";
    int icons = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".ico") continue;
        ++icons;
        SCOPED_TRACE(entry.path().filename().string());
        std::filesystem::path reference = entry.path();
        reference.replace_extension(".png");
        const Bitmap ours = decodeIco(test::readByteVector(entry.path()));
        const Bitmap theirs = decodePng(test::readByteVector(reference));
        // A size mismatch has to end the test, because the loop below indexes both pixel lists by
        // the length of ours.
        ASSERT_EQ(ours.width(), theirs.width());
        ASSERT_EQ(ours.height(), theirs.height());
        int wrong = 0;
        for (std::size_t i = 0; i < ours.pixels().size(); ++i) {
            const Rgb o = ours.pixels()[i];
            const Rgb t = theirs.pixels()[i];
            // Each channel is compared by itself; the casts to int let a difference go negative
            // before abs. The break counts a pixel once, however many of its channels are off.
            for (int shift : {0, 8, 16}) {
                if (std::abs(static_cast<int>((o >> shift) & 0xFF) - static_cast<int>((t >> shift) & 0xFF)) >
                    1) {
                    ++wrong;
                    break;
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
    // Without this, a folder with no icons in it would pass.
    EXPECT_GT(icons, 0);
}

// The directory alone tells a stream's reader whether the decoder could show
// anything, and how far the file goes.
TEST(IcoDecoder, TheDirectoryTellsWhatTheFileHolds) {
    const Bytes small = solidImage(2, 2, 8, r);
    const Bytes two = iconFile({small, small});
    Bytes trailing = two;
    trailing.resize(two.size() + 1000, 0);
    Bytes cutDirectory = two;
    cutDirectory.resize(6 + 16 + 8);
    // Far above the 158 bytes of two, so the cap matters just in the cases that use it as an image
    // offset: such an image would end beyond it.
    const std::uint64_t cap = 1000000;
    // The expected count is the end of the furthest image that can be used: 6 + 32 + 60 + 60 = 158
    // for two, and 98 once the second is out of reach. Emptying the first image changes nothing,
    // as the second still ends at 158.
    const struct Case {
        const char* name;
        Bytes icon;
        std::optional<std::uint64_t> fileBytes;  // nullopt: refused from the head
    } cases[] = {
        {"two images", two, two.size()},
        {"bytes after the last image", trailing, two.size()},
        {"the second image past the cap", withField32(two, 34, cap), 6 + 32 + small.size()},
        {"the first image empty", withField32(two, 14, 0), two.size()},
        {"reserved field set", withField32(two, 0, 1), std::nullopt},
        {"a cursor", withField32(two, 0, 0x00020000), std::nullopt},
        {"no entries", withField32(two, 2, 0x00000001), std::nullopt},
        {"the directory cut short", cutDirectory, std::nullopt},
        {"every image past the cap", withField32(withField32(two, 18, cap), 34, cap), std::nullopt},
        {"every image empty", withField32(withField32(two, 14, 0), 30, 0), std::nullopt},
        {"zeros", Bytes(64, 0), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<PictureHead> head = icoHead(c.icon, cap);
        // Has to stop the test on a mismatch, since the branch below reads c.fileBytes on the
        // strength of head being set.
        ASSERT_EQ(head.has_value(), c.fileBytes.has_value());
        if (head) {
            // The head leaves the picture's size unset; it answers with a byte count alone.
            EXPECT_FALSE(head->size);
            EXPECT_EQ(head->fileBytes, *c.fileBytes);
            // What the directory says the file holds is all the decoder needs.
            const Bytes held(c.icon.begin(), c.icon.begin() + static_cast<std::ptrdiff_t>(head->fileBytes));
            EXPECT_EQ(decodeIco(held).pixels(), decodeIco(c.icon).pixels());
        } else {
            // A head refused on the directory must match a file that the decoder refuses too,
            // otherwise a stream would reject icons that open from disk.
            EXPECT_EQ(test::decodeError([](const Bytes& b) { return decodeIco(b); }, c.icon), text::badIcon);
        }
    }
}

}  // namespace
}  // namespace tuilage
