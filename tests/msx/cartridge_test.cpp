// SPDX-License-Identifier: GPL-2.0-or-later
// The MSX cartridges of examples/msx/, built with make and run in openMSX:
// the machine shows the sheet and the level as the listings hold them, and
// the cursor keys move the window one cell a press, up to the level's edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "cli/assemblers.h"
#include "cli/cli_support.h"
#include "cli/sheet_files.h"
#include "picture/decoders.h"
#include "support/picture_files.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDir = fs::path(dataDir).parent_path().parent_path();
const std::string script = dataDir + "/msx/show_and_scroll.tcl";

constexpr int windowColumns = 32, windowRows = 24;
constexpr int screenLeft = 32, screenTop = 24;  // the 256 x 192 pixels inside the raw frame's border

struct Cartridge {
    std::string folder;
    bool runLength;      // the level unpacked into RAM at C000h
    std::string source;  // the game's own source
    std::string growth;  // 16 KiB of bytes more in the ROM, in the source's language
};

void PrintTo(const Cartridge& cartridge, std::ostream* os) { *os << cartridge.folder; }

const Cartridge cartridges[] = {
    {"gas", false, "game.s", "        .fill 16384, 1, 0\n"},
    {"sdas", true, "game.s", "        .ds 16384\n        .db 1\n"},
    {"pasmo", false, "game.asm", "        ds 4000h, 0\n"},
    {"z80asm", false, "game.asm", "        ds 4000h, 0\n"},
    {"sdcc", true, "game.c", "const unsigned char grown[16384] = {1};\n"},
};

// The window's top-left cell after each step of the script's key presses:
// right held long (once), down, then far past each edge.
const std::pair<int, int> stepWindows[] = {{1, 0}, {1, 1}, {32, 1}, {32, 8}, {0, 8}, {0, 0}};

// What a run of the script recorded.
struct Recorded {
    std::string vram, ram, ramBefore;
    std::vector<std::string> names;  // the name table after each step
    Bitmap screen0, screen4;         // at the start, and after the fourth step
};

// What the check expects, from tuilage-asm's own outputs.
struct Expected {
    std::string tiles;  // tiles -f bin
    std::string level;  // level -f bin
    Bitmap picture;     // render with the sheet the listing holds
};

std::string window(const std::string& level, int column, int row) {
    std::string cells;
    for (int r = 0; r < windowRows; ++r) cells += level.substr((row + r) * 64 + column, windowColumns);
    return cells;
}

// bytes' count bytes from pos, fewer or none where bytes is short.
std::string part(const std::string& bytes, std::size_t pos, std::size_t count = std::string::npos) {
    return pos > bytes.size() ? "" : bytes.substr(pos, count);
}

// Empty when equal, else where the first difference is.
std::string differences(const std::string& got, const std::string& want, const std::string& what) {
    if (got == want) return "";
    if (got.size() != want.size())
        return what + ": " + std::to_string(got.size()) + " bytes, not " + std::to_string(want.size());
    const auto at = std::mismatch(got.begin(), got.end(), want.begin()).first - got.begin();
    return what + ": byte " + std::to_string(at) + " differs";
}

bool dark(Rgb colour) {
    return 0.299 * redOf(colour) + 0.587 * greenOf(colour) + 0.114 * blueOf(colour) < 128;
}

// The frame against the level picture's window at cell (column, row), pixel
// for pixel by luminance; the border around it white.
std::string screenDifferences(const Bitmap& frame, const Bitmap& picture, int column, int row) {
    if (frame.width() != 320 || frame.height() != 240)
        return "frame of " + std::to_string(frame.width()) + " x " + std::to_string(frame.height());
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const int sx = x - screenLeft, sy = y - screenTop;
            const bool inside = sx >= 0 && sy >= 0 && sx < windowColumns * 8 && sy < windowRows * 8;
            const bool want = inside && dark(picture.readPixel(column * 8 + sx, row * 8 + sy));
            if (dark(frame.readPixel(x, y)) != want)
                return "screen pixel (" + std::to_string(sx) + ", " + std::to_string(sy) + ") is " +
                       (want ? "white" : "black");
        }
    }
    return "";
}

// Every difference between what the machine showed and what is expected.
std::vector<std::string> check(const Recorded& rec, const Expected& want, bool runLength) {
    std::vector<std::string> found;
    const auto note = [&found](const std::string& difference) {
        if (!difference.empty()) found.push_back(difference);
    };
    note(differences(part(rec.vram, 0, 2048), want.tiles, "pattern table"));
    note(differences(part(rec.vram, 0x2000, 32), std::string(32, '\x1F'), "colour table"));
    note(differences(part(rec.vram, 0x1800, 768), window(want.level, 0, 0), "name table at the start"));
    for (std::size_t i = 0; i < std::size(stepWindows); ++i) {
        const auto [column, row] = stepWindows[i];
        note(differences(i < rec.names.size() ? rec.names[i] : "", window(want.level, column, row),
                         "name table after step " + std::to_string(i + 1)));
    }
    note(screenDifferences(rec.screen0, want.picture, 0, 0));
    note(screenDifferences(rec.screen4, want.picture, 32, 8));
    if (runLength) {
        note(differences(part(rec.ram, 0, 2048), want.level, "the level in RAM"));
        note(differences(part(rec.ram, 2048), part(rec.ramBefore, 2048), "RAM after the level"));
    }
    return found;
}

// tuilage-asm installed once, the sheet and the level made for the test,
// and what tuilage-asm says the machine must show.
class MsxCartridge : public ::testing::TestWithParam<Cartridge> {
protected:
    static void SetUpTestSuite() {
        for (const std::string tool : {"make", "openmsx"}) ASSERT_TRUE(onPath(tool)) << tool << " not found";
        dir = std::make_unique<ScratchDir>();
        const std::string prefix = *dir / "prefix";
        const RunResult install = installBuild(prefix);
        ASSERT_EQ(install.exitCode, 0) << install;
        pathVariable = pathFirst(prefix + "/bin");

        // No two tiles alike (a tile's top row is its number), and red
        // pixels, which the listing leaves white.
        writeBytes(*dir / "sheet.bmp", bmp24(128, 128, [](int x, int y) {
            if (y % 8 == 0) return ((y / 8 * 16 + x / 8) >> (7 - x % 8)) & 1 ? clBlack : clWhite;
            if ((x * 3 + y * 5) % 23 == 0) return clRed;
            return (x * 7 + y * 131 + (x * y) % 13) % 3 == 0 ? clBlack : clWhite;
        }));
        // No window of the level is another one shifted by a cell.
        std::string level;
        for (int r = 0; r < 32; ++r) {
            for (int c = 0; c < 64; ++c) {
                const std::string n = std::to_string((c * 3 + r * 101 + c * r) % 256);
                level += std::string(3 - n.size(), '0') + n;
            }
            level += "\r\n";
        }
        writeBytes(*dir / "level.txt", level);
        const auto made = [](const std::vector<std::string>& args) {
            const RunResult r = runAsm(args);
            EXPECT_EQ(r.exitCode, 0) << r;
        };
        made({"tiles", *dir / "sheet.bmp", "-f", "bin", "-o", *dir / "tiles.bin"});
        made({"tiles", *dir / "sheet.bmp", "-o", *dir / "tiles.s"});
        made({"untiles", *dir / "tiles.s", "-o", *dir / "listed.png"});
        made({"level", *dir / "level.txt", "-f", "bin", "-o", *dir / "level.bin"});
        made({"render", *dir / "level.txt", "--sheet", *dir / "listed.png", "-o", *dir / "level.png"});
        expected = {readBytes(*dir / "tiles.bin"), readBytes(*dir / "level.bin"),
                    readPng(*dir / "level.png")};
    }
    static void TearDownTestSuite() { dir.reset(); }

    // Builds the folder's game.rom from the test's sheet and level.
    static std::string build(const std::string& folder, const std::string& name) {
        const std::string work = *dir / name;
        fs::copy(sourceDir / "examples/msx" / folder, work);
        const RunResult r = runProgram({"env", pathVariable, "make", "-C", work,
                                        "SHEET=" + *dir / "sheet.bmp", "LEVEL=" + *dir / "level.txt"});
        EXPECT_EQ(r.exitCode, 0) << r;
        return work + "/game.rom";
    }

    // Runs rom in openMSX under the script; what it recorded.
    static Recorded run(const std::string& rom, const std::string& name) {
        const std::string out = *dir / ("out_" + name), home = *dir / ("home_" + name);
        fs::create_directories(out);
        fs::create_directories(home);
        const std::string bytes = readBytes(rom);
        EXPECT_EQ(bytes.size(), 16384u);
        EXPECT_EQ(bytes.substr(0, 2), "AB");
        const unsigned init = bytes.size() < 4 ? 0
                                               : static_cast<unsigned char>(bytes[2]) |
                                                     static_cast<unsigned char>(bytes[3]) << 8;
        // The child's alarm ends a hung emulator after a minute.
        const RunResult r =
            runProgram({"env", "HOME=" + home, "SDL_VIDEODRIVER=dummy", "SDL_AUDIODRIVER=dummy",
                        "TUILAGE_MSX_OUT=" + out, "TUILAGE_MSX_INIT=" + std::to_string(init), "openmsx",
                        "-machine", "C-BIOS_MSX1", "-carta", rom, "-script", script});
        EXPECT_EQ(r.exitCode, 0) << r;
        EXPECT_FALSE(fs::exists(out + "/error.txt")) << readBytes(out + "/error.txt");
        EXPECT_TRUE(fs::exists(out + "/done.txt")) << r;
        Recorded rec;
        const auto file = [&out](const std::string& n) {
            return fs::exists(out + "/" + n) ? readBytes(out + "/" + n) : "";
        };
        const auto picture = [&out](const std::string& n) {
            return fs::exists(out + "/" + n) ? readPng(out + "/" + n) : Bitmap();
        };
        rec.vram = file("vram.bin");
        rec.ram = file("ram.bin");
        rec.ramBefore = file("ram_before.bin");
        for (std::size_t i = 1; i <= std::size(stepWindows); ++i)
            rec.names.push_back(file("names" + std::to_string(i) + ".bin"));
        rec.screen0 = picture("screen0.png");
        rec.screen4 = picture("screen4.png");
        EXPECT_EQ(rec.vram.size(), 0x4000u);
        EXPECT_EQ(rec.ram.size(), 0x1000u);
        EXPECT_EQ(rec.ramBefore.size(), 0x1000u);
        return rec;
    }

    static inline std::unique_ptr<ScratchDir> dir;
    static inline std::string pathVariable;
    static inline Expected expected;
};

TEST_P(MsxCartridge, ShowsTheLevelAndScrollsItInOpenMsx) {
    const Cartridge& cartridge = GetParam();
    const Recorded rec = run(build(cartridge.folder, cartridge.folder), cartridge.folder);
    for (const std::string& difference : check(rec, expected, cartridge.runLength))
        ADD_FAILURE() << difference;
}

// Plain make, from the folder's own sheet and level, as a user first runs it:
// the built-in sheet as listed and the sample level.
TEST_P(MsxCartridge, BuildsFromItsOwnFiles) {
    const std::string work = *dir / ("own_" + GetParam().folder);
    fs::copy(sourceDir / "examples/msx" / GetParam().folder, work);
    const RunResult sheet = runAsm({"sheet", "--as-listed", "--check", work + "/tiles.png"});
    EXPECT_EQ(sheet.exitCode, 0) << sheet;
    EXPECT_EQ(readBytes(work + "/level1.txt"), readBytes(sourceDir / "examples/sample_level.txt"));
    const RunResult r = runProgram({"env", pathVariable, "make", "-C", work});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "") << r;
    const std::string rom = readBytes(work + "/game.rom");
    EXPECT_EQ(rom.size(), 16384u);
    EXPECT_EQ(rom.substr(0, 2), "AB");
}

// A game grown past the cartridge's 16 KiB fails its build and leaves no ROM,
// rather than a ROM of another size.
TEST_P(MsxCartridge, AGameGrownPast16KiBStopsTheBuild) {
    const Cartridge& cartridge = GetParam();
    const std::string work = *dir / ("grown_" + cartridge.folder);
    fs::copy(sourceDir / "examples/msx" / cartridge.folder, work);
    // Before the padding to 8000h where the source pads, else at its end.
    std::string source = readBytes(work + "/" + cartridge.source);
    const std::size_t padding = source.find("ds      8000h - $");
    source.insert(padding == std::string::npos ? source.size() : source.rfind('\n', padding) + 1,
                  cartridge.growth);
    writeBytes(work + "/" + cartridge.source, source);
    const RunResult r = runProgram({"env", pathVariable, "make", "-C", work});
    EXPECT_NE(r.exitCode, 0) << r;
    EXPECT_NE(r.err, "") << r;
    EXPECT_FALSE(fs::exists(work + "/game.rom")) << readBytes(work + "/game.rom").size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Folders, MsxCartridge, ::testing::ValuesIn(cartridges),
                         [](const auto& info) { return info.param.folder; });

// A wrong bit of a tile and a wrong cell of the level, in the ROM itself:
// the check finds both, in VRAM and on the screen.
TEST_F(MsxCartridge, AWrongTileBitOrCellFailsTheCheck) {
    const std::string rom = build("gas", "to_corrupt");
    std::string bytes = readBytes(rom);
    const std::size_t tiles = bytes.find(expected.tiles), level = bytes.find(expected.level);
    ASSERT_NE(tiles, std::string::npos);
    ASSERT_NE(level, std::string::npos);
    // Tile 7's third row, shown in the start window; the cell at (5, 3).
    const int tile = 7;
    ASSERT_NE(window(expected.level, 0, 0).find(static_cast<char>(tile)), std::string::npos);
    bytes[tiles + tile * 8 + 2] ^= 0x10;
    bytes[level + 3 * 64 + 5] ^= 1;
    const std::string corrupted = *dir / "corrupted.rom";
    writeBytes(corrupted, bytes);

    const std::vector<std::string> found = check(run(corrupted, "corrupted"), expected, false);
    const auto reported = [&found](const std::string& start) {
        return std::any_of(found.begin(), found.end(),
                           [&](const std::string& d) { return d.starts_with(start); });
    };
    EXPECT_TRUE(reported("pattern table: byte " + std::to_string(tile * 8 + 2) + " differs"));
    EXPECT_TRUE(reported("name table at the start: byte " + std::to_string(3 * 32 + 5) + " differs"));
    EXPECT_TRUE(reported("screen pixel ")) << ::testing::PrintToString(found);
    EXPECT_FALSE(reported("colour table"));
}

// render draws the sheet's red pixels dark; the machine, given the listing,
// white: the picture to compare with is drawn with the sheet as listed.
TEST_F(MsxCartridge, ShowsRedPixelsWhite) {
    const Recorded rec = run(build("gas", "red"), "red");
    ASSERT_EQ(screenDifferences(rec.screen0, expected.picture, 0, 0), "");
    const RunResult r =
        runAsm({"render", *dir / "level.txt", "--sheet", *dir / "sheet.bmp", "-o", *dir / "dark_red.png"});
    ASSERT_EQ(r.exitCode, 0) << r;
    const std::string difference = screenDifferences(rec.screen0, readPng(*dir / "dark_red.png"), 0, 0);
    EXPECT_TRUE(difference.starts_with("screen pixel ") && difference.ends_with(" is white")) << difference;
}

}  // namespace
}  // namespace tuilage::test
