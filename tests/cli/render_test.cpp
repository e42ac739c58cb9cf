// SPDX-License-Identifier: GPL-2.0-or-later
// `tuilage-asm render`: the level picture as a PNG, every cell checked against
// its sheet tile reduced to black and white, or the outside-the-sheet pattern.
#include <gtest/gtest.h>

#include "cli/cli_support.h"
#include "cli/sheet_files.h"
#include "level/level_picture.h"
#include "picture/decoders.h"
#include "resources/embedded.h"

namespace tuilage::test {
namespace {

const std::string levelDir = dataDir + "/cli/level";
// Varied tile numbers, with 300, -5, -99, -1, 256 and 999 among them.
const std::string wideLevel = levelDir + "/wide_values/input.txt";

// The cells of a well-formed level file (32 CR LF lines of 64 three-character fields).
std::vector<std::vector<int>> cellsOf(const std::string& path) {
    const std::string text = readBytes(path);
    std::vector<std::vector<int>> rows;
    for (std::size_t at = 0; at + 194 <= text.size(); at += 194) {
        std::vector<int> row;
        for (int c = 0; c < 64; ++c) row.push_back(std::stoi(text.substr(at + 3 * c, 3)));
        rows.push_back(row);
    }
    return rows;
}

Bitmap bitmapOf(const std::string& png) {
    return decodePng(std::span(reinterpret_cast<const std::uint8_t*>(png.data()), png.size()));
}

// Compares every pixel of the picture with what cell value v drawn from sheet
// must give; tile column and row by division truncated toward zero.
void expectPicture(const Bitmap& picture, const std::vector<std::vector<int>>& cells, const Bitmap& sheet,
                   const std::string& what) {
    ASSERT_EQ(picture.width(), 512) << what;
    ASSERT_EQ(picture.height(), 256) << what;
    ASSERT_EQ(cells.size(), 32u) << what;
    int wrongCells = 0;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 64; ++c) {
            const int v = cells[r][c];
            bool same = true;
            for (int y = 0; y < 8; ++y) {
                for (int x = 0; x < 8; ++x) {
                    const int sx = (v % 16) * 8 + x, sy = (v / 16) * 8 + y;
                    const Rgb want = sheet.contains(sx, sy) ? reduceToBlackWhite(sheet.readPixel(sx, sy))
                                                            : outsideSheetPixel(c * 8 + x, r * 8 + y);
                    same = same && picture.readPixel(c * 8 + x, r * 8 + y) == want;
                }
            }
            if (!same && ++wrongCells <= 5)
                ADD_FAILURE() << what << ": cell (" << c << ", " << r << ") = " << v;
        }
    }
    EXPECT_EQ(wrongCells, 0) << what;
}

// Every colour the sheet uses, with the colour each must become.
TEST(Render, ReductionKeepsWhiteAndBlackensBlackAndRed) {
    EXPECT_EQ(reduceToBlackWhite(clWhite), clWhite);
    EXPECT_EQ(reduceToBlackWhite(clBlack), clBlack);
    EXPECT_EQ(reduceToBlackWhite(clRed), clBlack);
    // The pattern for cells outside the sheet has both colours in every 8 x 8 square.
    int black = 0;
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) black += outsideSheetPixel(8 + x, 16 + y) == clBlack;
    }
    EXPECT_GT(black, 0);
    EXPECT_LT(black, 64);
}

TEST(Render, DrawsEveryCellFromTheSheet) {
    ScratchDir dir;
    const Rgb colours[] = {clWhite, clBlack, clRed, rgb(200, 200, 200), rgb(60, 60, 60), clBlue, clGreen};
    const PixelAt coloured = [&](int x, int y) { return colours[(x * 3 + y * 5 + x / 8 + y / 8) % 7]; };
    const PixelAt black = [](int, int) { return clBlack; };
    writeBytes(dir / "coloured.bmp", bmp24(128, 128, coloured));
    writeBytes(dir / "small.bmp", bmp24(16, 16, black));
    writeBytes(dir / "wide.bmp", bmp24(200, 128, coloured));
    writeBytes(dir / "tall.bmp", bmp24(128, 600, coloured));
    writeBytes(dir / "wide_and_short.bmp", bmp24(300, 40, coloured));
    writeBytes(dir / "icon.ico", blackIcon());
    const auto cells = cellsOf(wideLevel);

    struct Case {
        std::string name;
        std::vector<std::string> args;
        std::string stdinPath;
        Bitmap sheet;
        std::string warning = {};  // a sheet that is not 128 x 128: what of it render draws
    };
    const std::string out = dir / "level.png";
    const std::vector<Case> table = {
        {"default sheet", {"render", wideLevel, "-o", out}, "/dev/null", decodeBmp(defaultSheetBmp())},
        {"coloured sheet",
         {"render", wideLevel, "--sheet", dir / "coloured.bmp", "-o", out},
         "/dev/null",
         bitmapFrom(128, 128, coloured)},
        {"from stdin",
         {"render", "-", "--sheet", dir / "coloured.bmp", "-o", out},
         wideLevel,
         bitmapFrom(128, 128, coloured)},
        // Only tiles 0, 1, 16 and 17 lie inside a 16 x 16 sheet.
        {"small sheet",
         {"render", wideLevel, "--sheet", dir / "small.bmp", "-o", out},
         "/dev/null",
         Bitmap(16, 16, clBlack),
         dir / "small.bmp" +
             ": sheet of 16 x 16 pixels, not 128 x 128: columns 16 to 127 and rows 16 to 127 drawn as the "
             "pattern of cells outside the sheet"},
        // No tile number reaches a column past 128.
        {"wide sheet",
         {"render", wideLevel, "--sheet", dir / "wide.bmp", "-o", out},
         "/dev/null",
         bitmapFrom(200, 128, coloured),
         dir / "wide.bmp" + ": sheet of 200 x 128 pixels, not 128 x 128: columns 128 to 199 never drawn"},
        // 256, 300 and 999 are drawn from below row 128; 999, the highest a field holds, from row 496.
        {"tall sheet",
         {"render", wideLevel, "--sheet", dir / "tall.bmp", "-o", out},
         "/dev/null",
         bitmapFrom(128, 600, coloured),
         dir / "tall.bmp" +
             ": sheet of 128 x 600 pixels, not 128 x 128: rows 128 to 503 drawn for tiles 256 and up; rows "
             "504 to 599 never drawn"},
        {"wide and short sheet",
         {"render", wideLevel, "--sheet", dir / "wide_and_short.bmp", "-o", out},
         "/dev/null",
         bitmapFrom(300, 40, coloured),
         dir / "wide_and_short.bmp" +
             ": sheet of 300 x 40 pixels, not 128 x 128: columns 128 to 299 never drawn; rows 40 to 127 "
             "drawn as the pattern of cells outside the sheet"},
        // An icon used as a bitmap is emptied: no cell holds a tile of it.
        {"icon sheet",
         {"render", wideLevel, "--sheet", dir / "icon.ico", "-o", out},
         "/dev/null",
         Bitmap(),
         dir / "icon.ico" + ": sheet of 0 x 0 pixels, not 128 x 128: every cell drawn as the pattern of "
                            "cells outside the sheet"},
    };
    for (const auto& c : table) {
        std::filesystem::remove(out);
        const RunResult r = runAsm(c.args, c.stdinPath);
        ASSERT_EQ(r.exitCode, 0) << c.name << "\n" << r;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(r.err, c.warning.empty() ? "" : "tuilage-asm: warning: " + c.warning + "\n") << c.name;
        expectPicture(bitmapOf(readBytes(out)), cells, c.sheet, c.name);
        if (c.warning.empty()) continue;
        // --strict refuses such a sheet, and writes nothing.
        std::filesystem::remove(out);
        std::vector<std::string> strict = c.args;
        strict.push_back("--strict");
        const RunResult refused = runAsm(strict, c.stdinPath);
        EXPECT_EQ(refused.exitCode, 1) << c.name << "\n" << refused;
        EXPECT_EQ(refused.err, "tuilage-asm: " + c.warning + ".\n") << c.name;
        EXPECT_FALSE(std::filesystem::exists(out)) << c.name;
    }
}

// A sheet whose tiles all differ and a level whose numbers differ along every row
// and column: a cell drawn from the wrong tile or into the wrong place shows.
TEST(Render, CellOrderFollowsTheLevelFile) {
    ScratchDir dir;
    const PixelAt tileId = [](int x, int y) {
        // Each tile draws its own number in binary along its top row; the rest white.
        const int tile = (y / 8) * 16 + x / 8;
        return y % 8 == 0 && ((tile >> (x % 8)) & 1) ? clBlack : clWhite;
    };
    writeBytes(dir / "ids.bmp", bmp24(128, 128, tileId));
    const Bitmap sheet = bitmapFrom(128, 128, tileId);
    const std::string level = levelDir + "/varied/input.txt";
    const RunResult r = runAsm({"render", level, "--sheet", dir / "ids.bmp", "-o", dir / "out.png"});
    ASSERT_EQ(r.exitCode, 0) << r;
    expectPicture(bitmapOf(readBytes(dir / "out.png")), cellsOf(level), sheet, "tile numbers");
}

TEST(Render, BadLevelWritesNoPicture) {
    ScratchDir dir;
    const RunResult r = runAsm({"render", levelDir + "/short_189/input.txt", "-o", dir / "out.png"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err,
              "tuilage-asm: " + levelDir +
                  "/short_189/input.txt:10: cell (63, 9): '' n'est pas une valeur entière correcte.\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tuilage::test
