// The listings through the GNU assembler for Z80 (binutils-z80): they must
// assemble to the bytes computed from the cells and from the sheet's pixels.
#include <gtest/gtest.h>

#include "cli/cli_support.h"
#include "platform/decoders.h"
#include "resources/embedded.h"

namespace tuilage::test {
namespace {

const std::string assembler = "z80-unknown-coff-as";
const std::string objcopy = "z80-unknown-coff-objcopy";

bool onPath(const std::string& tool) { return runProgram({"sh", "-c", "command -v " + tool}).exitCode == 0; }

// The bytes of source as the assembler and objcopy -O binary make them.
std::string assemble(const ScratchDir& dir, const std::string& source) {
    const RunResult as = runProgram({assembler, "-o", dir / "out.o", source});
    EXPECT_EQ(as.exitCode, 0) << as;
    EXPECT_EQ(as.err, "") << "the assembler warned";
    const RunResult copy = runProgram({objcopy, "-O", "binary", dir / "out.o", dir / "out.bin"});
    EXPECT_EQ(copy.exitCode, 0) << copy;
    return readBytes(dir / "out.bin");
}

class Assembler : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& tool : {assembler, objcopy}) {
            ASSERT_TRUE(onPath(tool)) << tool << " not found: install the Debian package binutils-z80";
        }
    }
    ScratchDir dir;
};

// Every byte value eight times; the bytes follow the cells row by row.
TEST_F(Assembler, LevelListingGivesTheCellsRowByRow) {
    const std::string level = dataDir + "/z80/all_bytes.txt";
    const std::string text = readBytes(level);
    ASSERT_EQ(text.size(), 32u * 194u);
    std::string expected;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 64; ++c)
            expected += static_cast<char>(std::stoi(text.substr(r * 194 + c * 3, 3)));
    }

    // CR LF line ends (--crlf) assemble to the same bytes.
    for (const bool crlf : {false, true}) {
        std::vector<std::string> args{"level", level, "-o", dir / "level.s"};
        if (crlf) args.push_back("--crlf");
        const std::string eol = crlf ? "CR LF" : "LF";
        const RunResult r = runAsm(args);
        ASSERT_EQ(r.exitCode, 0) << r;
        const std::string bytes = assemble(dir, dir / "level.s");
        ASSERT_EQ(bytes.size(), 2048u) << eol;
        for (int row = 0; row < 32; ++row) {
            EXPECT_EQ(bytes.substr(row * 64, 64), expected.substr(row * 64, 64))
                << "row " << row << " " << eol;
        }
    }
}

// Eight bytes a tile, tiles in order of their number, bit 7 the leftmost pixel.
TEST_F(Assembler, DefaultSheetTileListingGivesItsBlackPixels) {
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    ASSERT_EQ(sheet.width(), 128);
    ASSERT_EQ(sheet.height(), 128);
    std::string expected;
    for (int tile = 0; tile < 256; ++tile) {
        for (int y = 0; y < 8; ++y) {
            unsigned byte = 0;
            for (int x = 0; x < 8; ++x) {
                if (sheet.readPixel((tile % 16) * 8 + x, (tile / 16) * 8 + y) == 0) byte |= 0x80u >> x;
            }
            expected += static_cast<char>(byte);
        }
    }
    ASSERT_NE(expected, std::string(2048, '\0')) << "the default sheet has no black pixel";

    const RunResult r = runAsm({"tiles", "-o", dir / "tiles.s"});
    ASSERT_EQ(r.exitCode, 0) << r;
    const std::string bytes = assemble(dir, dir / "tiles.s");
    ASSERT_EQ(bytes.size(), 2048u);
    for (int tile = 0; tile < 256; ++tile) {
        EXPECT_EQ(bytes.substr(tile * 8, 8), expected.substr(tile * 8, 8)) << "tile " << tile;
    }
}

}  // namespace
}  // namespace tuilage::test
