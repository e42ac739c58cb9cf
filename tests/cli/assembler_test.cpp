// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's listings through each real Z80 assembler, and C through sdcc:
// in its syntax every one assembles them to the bytes -f bin writes, which are
// the sheet's black pixels and the level's cells.
#include <gtest/gtest.h>

#include "cli/assemblers.h"
#include "cli/sheet_files.h"

namespace tuilage::test {
namespace {

// Plain, and with a label and CR LF line ends: neither adds or changes a byte.
const std::vector<std::vector<std::string>> variants = {{}, {"--label", "data_1", "--crlf"}};

class ListingAssembler : public ::testing::TestWithParam<Syntax> {
protected:
    void SetUp() override { ASSERT_TRUE(assemblerInstalled(GetParam())); }

    // Assembles `tuilage-asm args --syntax S [variant]` for every variant and
    // compares with `tuilage-asm args -f bin` and with expected.
    void expectSameBytes(const std::vector<std::string>& args, const std::string& expected) {
        const Syntax syntax = GetParam();
        ASSERT_EQ(expected.size(), 2048u);
        std::vector<std::string> binArgs = args;
        binArgs.insert(binArgs.end(), {"-f", "bin"});
        const RunResult bin = runAsm(binArgs);
        ASSERT_EQ(bin.exitCode, 0) << bin;
        EXPECT_EQ(bin.out, expected) << "-f bin";
        for (const auto& variant : variants) {
            std::vector<std::string> textArgs = args;
            const std::string source = dir / ("listing" + std::string(syntaxRow(syntax).sourceExtension));
            textArgs.insert(textArgs.end(), {"--syntax", std::string(syntaxName(syntax)), "-o", source});
            textArgs.insert(textArgs.end(), variant.begin(), variant.end());
            const RunResult text = runAsm(textArgs);
            ASSERT_EQ(text.exitCode, 0) << text;
            const Assembled a = assemble(syntax, dir, source);
            ASSERT_TRUE(a.ok) << a;
            ASSERT_EQ(a.bytes.size(), 2048u) << variant.size();
            for (std::size_t at = 0; at < 2048; at += 64) {
                EXPECT_EQ(a.bytes.substr(at, 64), expected.substr(at, 64))
                    << "bytes from " << at << " " << variant.size();
            }
        }
    }
    ScratchDir dir;
};

// Eight bytes a tile, tiles in order of their number, bit 7 the leftmost pixel.
std::string pixelBytes(const PixelAt& pixel) {
    std::string bytes;
    for (int tile = 0; tile < 256; ++tile) {
        for (int y = 0; y < 8; ++y) {
            unsigned byte = 0;
            for (int x = 0; x < 8; ++x) {
                if (pixel((tile % 16) * 8 + x, (tile / 16) * 8 + y) == 0) byte |= 0x80u >> x;
            }
            bytes += static_cast<char>(byte);
        }
    }
    return bytes;
}

TEST_P(ListingAssembler, TileListingGivesTheSheetsBlackPixels) {
    // Black, white and a blue one step from black, in a pattern no tile repeats.
    const PixelAt pixel = [](int x, int y) -> Rgb {
        const unsigned k = static_cast<unsigned>(x * 7 + y * 131 + (x * y) % 13);
        return k % 3 == 0 ? clBlack : k % 3 == 1 ? clWhite : rgb(0, 0, 1);
    };
    const std::string sheet = dir / "sheet.bmp";
    writeBytes(sheet, bmp24(128, 128, pixel));
    expectSameBytes({"tiles", sheet}, pixelBytes(pixel));
}

TEST_P(ListingAssembler, LevelListingGivesTheCellsRowByRow) {
    // Every byte value eight times.
    const std::string level = dataDir + "/z80/all_bytes.txt";
    const std::string text = readBytes(level);
    ASSERT_EQ(text.size(), 32u * 194u);
    std::string cells;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 64; ++c) cells += static_cast<char>(std::stoi(text.substr(r * 194 + c * 3, 3)));
    }
    expectSameBytes({"level", level}, cells);
}

// C too: sdcc compiles its array to the same bytes.
INSTANTIATE_TEST_SUITE_P(Assemblers, ListingAssembler, ::testing::ValuesIn(listingSyntaxes), syntaxTestName);

}  // namespace
}  // namespace tuilage::test
