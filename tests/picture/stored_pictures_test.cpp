// SPDX-License-Identifier: GPL-2.0-or-later
// The pictures embedded in the program, checked field by field in their
// bitmap files, and still what the sheet-drawing tool draws today.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "picture/byte_reader.h"
#include "resources/embedded.h"
#include "support/files.h"
#include "support/process.h"

namespace tuilage {
namespace {

using Bytes = std::span<const std::uint8_t>;
using Colour = std::array<int, 3>;

// The header fields the window relies on, read straight from the file.
struct Header {
    std::uint32_t pixelsAt, infoSize, width, compression, colours;
    std::int32_t height;
    int bitsPerPixel;
    std::vector<Colour> palette;
};

Header readHeader(Bytes b, std::size_t paletteSize) {
    EXPECT_GE(b.size(), 54 + 4 * paletteSize);
    const ByteReader r(b, "the stored picture ends inside its header");
    EXPECT_EQ(r.u8(0), 'B');
    EXPECT_EQ(r.u8(1), 'M');
    EXPECT_EQ(r.u32(2), b.size());
    Header h{r.u32(10), r.u32(14), r.u32(18), r.u32(30), r.u32(46), r.i32(22), r.u16(28), {}};
    EXPECT_EQ(r.u16(26), 1);  // planes
    for (std::size_t i = 0; i < paletteSize; ++i) {
        const std::size_t at = 54 + 4 * i;
        h.palette.push_back({r.u8(at + 2), r.u8(at + 1), r.u8(at)});  // stored blue, green, red
    }
    return h;
}

// Palette index of pixel (x, y), counted from the top, of a bottom-up 4-bit picture.
int index4(Bytes b, const Header& h, int x, int y) {
    const std::size_t stride = (h.width * 4 + 31) / 32 * 4;
    const std::size_t row = static_cast<std::size_t>(h.height - 1 - y);
    const std::uint8_t byte = b[h.pixelsAt + row * stride + static_cast<std::size_t>(x) / 2];
    return x % 2 == 0 ? byte >> 4 : byte & 0x0F;
}

const std::vector<Colour> windowsColours = {
    {0, 0, 0},     {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128}, {128, 0, 128},
    {0, 128, 128}, {128, 128, 128}, {192, 192, 192}, {255, 0, 0},     {0, 255, 0}, {255, 255, 0},
    {0, 0, 255},   {255, 0, 255},   {0, 255, 255},   {255, 255, 255},
};
constexpr int blackIndex = 0;
constexpr int redIndex = 9;
constexpr int whiteIndex = 15;

TEST(StoredPictures, DefaultSheet) {
    const Bytes b = defaultSheetBmp();
    const Header h = readHeader(b, 16);
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, 128u);
    EXPECT_EQ(h.height, 128);  // positive: bottom-up
    EXPECT_EQ(h.bitsPerPixel, 4);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_TRUE(h.colours == 0 || h.colours == 16) << h.colours;
    EXPECT_EQ(h.pixelsAt, 54u + 16 * 4);
    EXPECT_EQ(h.palette, windowsColours);
    ASSERT_EQ(b.size(), h.pixelsAt + 64u * 128);

    std::set<int> used;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) used.insert(index4(b, h, x, y));
    EXPECT_EQ(used, (std::set<int>{blackIndex, redIndex, whiteIndex}));

    // A fresh level is all tile 0, so tile 0 must be blank.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) EXPECT_EQ(index4(b, h, x, y), whiteIndex) << x << "," << y;
}

TEST(StoredPictures, BlankLevel) {
    const Bytes b = blankLevelBmp();
    const Header h = readHeader(b, 2);
    EXPECT_EQ(h.infoSize, 40u);
    EXPECT_EQ(h.width, 512u);
    EXPECT_EQ(h.height, 256);
    EXPECT_EQ(h.bitsPerPixel, 1);
    EXPECT_EQ(h.compression, 0u);
    EXPECT_TRUE(h.colours == 0 || h.colours == 2) << h.colours;
    EXPECT_EQ(h.pixelsAt, 54u + 2 * 4);
    EXPECT_EQ(h.palette, (std::vector<Colour>{{0, 0, 0}, {255, 255, 255}}));
    // 512 pixels a row fill 64 bytes exactly, so every bit is a pixel: all index 1.
    ASSERT_EQ(b.size(), h.pixelsAt + 64u * 256);
    std::size_t notWhite = 0;
    for (std::size_t i = h.pixelsAt; i < b.size(); ++i) notWhite += b[i] != 0xFF;
    EXPECT_EQ(notWhite, 0u);
}

// The embedded files are committed; this catches artwork changed without
// running the tool again.
TEST(StoredPictures, AreWhatTheToolDraws) {
    const std::filesystem::path tool = std::filesystem::path(TUILAGE_BIN_DIR) / "draw-default-sheet";
    ASSERT_TRUE(std::filesystem::exists(tool)) << "draw-default-sheet not built";
    const test::ScratchDir dir;
    const std::string sheet = dir / "sheet.bmp";
    const std::string blank = dir / "blank.bmp";
    ASSERT_EQ(test::runProgram({tool.string(), sheet, blank}).exitCode, 0);

    const Bytes embeddedSheet = defaultSheetBmp();
    const Bytes embeddedBlank = blankLevelBmp();
    EXPECT_EQ(test::readByteVector(sheet),
              std::vector<std::uint8_t>(embeddedSheet.begin(), embeddedSheet.end()));
    EXPECT_EQ(test::readByteVector(blank),
              std::vector<std::uint8_t>(embeddedBlank.begin(), embeddedBlank.end()));
}

}  // namespace
}  // namespace tuilage
