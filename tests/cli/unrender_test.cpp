// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm unrender end to end: render then unrender gives back the level's
// pictures, and its numbers where no two tiles look the same; drawn pictures
// made into a sheet of their distinct cells; and the refusals, which write nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

#include "cli/cli_support.h"
#include "cli/sheet_files.h"
#include "level/level_file.h"
#include "level/picture_cells.h"
#include "listing/readers.h"
#include "picture/decoders.h"
#include "picture/png_writer.h"
#include "support/picture_files.h"

namespace tuilage::test {
namespace {

const std::string sampleLevel = dataDir + "/../../examples/sample_level.txt";

// The level file as the editor loads it.
CellMap readLevel(const std::string& path) {
    const std::string text = readBytes(path);
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    CellMap map;
    loadLevelCells(
        [&lines](int row) {
            return row < static_cast<int>(lines.size())
                       ? std::string_view(lines[static_cast<std::size_t>(row)])
                       : std::string_view();
        },
        [&map](int column, int row, std::int32_t value) { map.set(column, row, value); });
    return map;
}

void writeLevel(const std::string& path, const std::function<std::int32_t(int, int)>& cell) {
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, cell(c, r));
    }
    writeBytes(path, levelFileText(map));
}

void writePng(const std::string& path, const Bitmap& picture) { writeBytes(path, pngFile(picture)); }

// A sheet whose tile k shows k in its top row and a mark below (tile 0
// blank): no two tiles alike.
Rgb distinctTilesPixel(int x, int y) {
    const int tile = (y / 8) * 16 + x / 8, bit = x % 8;
    if (tile == 0) return clWhite;
    if (y % 8 == 0) return (tile >> (7 - bit)) & 1 ? clBlack : clWhite;
    return y % 8 == 5 && bit == 3 ? clBlack : clWhite;
}

struct RoundTrip {
    std::string name;
    std::string sheet;  // empty: the built-in sheet
    std::string level;
    bool sameNumbers;  // each tile the level uses is the first of its look
};

// render, unrender, render again: the same picture, and the same numbers
// where a cell's tile is the first that looks so; otherwise that first one.
TEST(Unrender, RenderThenUnrenderGivesBackTheLevel) {
    ScratchDir dir;
    writeLevel(dir / "every_tile.txt", [](int c, int r) { return (r * 64 + c) % 256; });
    writeBytes(dir / "distinct.bmp", bmp24(128, 128, distinctTilesPixel));
    // Tile 9 as tile 5; tile 12 with red where tile 7 is black, so that they
    // look the same in the level picture.
    writeBytes(dir / "twins.bmp", bmp24(128, 128, [](int x, int y) {
                   const int tile = (y / 8) * 16 + x / 8;
                   const int same = tile == 9 ? 5 : tile == 12 ? 7 : tile;
                   const Rgb pixel = distinctTilesPixel((same % 16) * 8 + x % 8, (same / 16) * 8 + y % 8);
                   return tile == 12 && pixel == clBlack && x % 2 == 0 ? clRed : pixel;
               }));
    const std::vector<RoundTrip> cases = {
        {"built-in sheet, every tile", "", dir / "every_tile.txt", false},
        {"built-in sheet, the sample level and its red tiles", "", sampleLevel, true},
        {"a sheet of distinct tiles", dir / "distinct.bmp", dir / "every_tile.txt", true},
        {"a sheet with tiles that look the same", dir / "twins.bmp", dir / "every_tile.txt", false},
    };
    for (const RoundTrip& trip : cases) {
        SCOPED_TRACE(trip.name);
        std::vector<std::string> sheet;
        if (!trip.sheet.empty()) sheet = {"--sheet", trip.sheet};
        const auto withSheet = [&sheet](std::vector<std::string> args) {
            args.insert(args.end(), sheet.begin(), sheet.end());
            return args;
        };
        checkedAsm(withSheet({"render", trip.level, "-o", dir / "level.png"}));
        checkedAsm(withSheet({"unrender", dir / "level.png", "-o", dir / "back.txt"}));
        checkedAsm(withSheet({"render", dir / "back.txt", "-o", dir / "again.png"}));
        const Bitmap picture = readPng(dir / "level.png");
        EXPECT_TRUE(readPng(dir / "again.png") == picture) << "the same pixels";
        if (trip.sameNumbers) {
            EXPECT_EQ(readBytes(dir / "back.txt"), readBytes(trip.level));
            continue;
        }
        // Where a number changed, it is a smaller one drawing the same pixels.
        const CellMap before = readLevel(trip.level), after = readLevel(dir / "back.txt");
        std::set<std::pair<int, int>> changed;
        for (int r = 0; r < levelRows; ++r) {
            for (int c = 0; c < levelColumns; ++c) {
                if (after.get(c, r) == before.get(c, r)) continue;
                EXPECT_LT(after.get(c, r), before.get(c, r)) << c << "," << r;
                changed.insert({before.get(c, r), after.get(c, r)});
            }
        }
        if (trip.sheet.empty()) {
            for (const auto& [from, to] : changed) EXPECT_EQ(to, 0) << "tile " << from << " is blank";
            EXPECT_FALSE(changed.empty()) << "the built-in sheet's blank tiles";
        } else {
            EXPECT_EQ(changed, (std::set<std::pair<int, int>>{{9, 5}, {12, 7}}));
        }
    }
}

// A picture with 256 distinct cells, the blank one among them, as drawn by hand.
Bitmap drawnPicture(int distinct, bool withBlank) {
    Bitmap picture(512, 256, clWhite);
    for (int i = 0; i < 2048; ++i) {
        // Cell i shows pattern i % distinct; pattern 0 is blank when withBlank.
        const int k = i % distinct + (withBlank ? 0 : 1);
        if (k == 0) continue;
        const int x0 = (i % 64) * 8, y0 = (i / 64) * 8;
        for (int bit = 0; bit < 8; ++bit) {
            if ((k >> (7 - bit)) & 1) picture.setPixel(x0 + bit, y0, clBlack);
            if ((k >> 8) & 1) picture.setPixel(x0 + bit, y0 + 7, clBlack);
        }
    }
    return picture;
}

TEST(Unrender, DistinctCellsBecomeASheetInTheOrderTheyAppear) {
    ScratchDir dir;
    const Bitmap picture = drawnPicture(256, true);
    writeBytes(dir / "drawn.bmp", bmpFile(picture));
    checkedAsm({"unrender", dir / "drawn.bmp", "--sheet-out", dir / "tiles.png", "-o", dir / "level.txt"});
    const Bitmap sheet = readPng(dir / "tiles.png");
    ASSERT_EQ(sheet.width(), 128);
    ASSERT_EQ(sheet.height(), 128);
    EXPECT_TRUE(
        checkedAsm({"render", dir / "level.txt", "--sheet", dir / "tiles.png", "-o", dir / "again.png"})
            .err.empty());
    EXPECT_TRUE(readPng(dir / "again.png") == picture) << "the level drawn with its new sheet is the picture";
    // Each new cell takes the next number, the blank one 0.
    const CellMap level = readLevel(dir / "level.txt");
    std::int32_t next = 1;
    for (int i = 0; i < 2048; ++i) {
        const std::int32_t tile = level.get(i % 64, i / 64);
        if (i % 256 == 0) {
            EXPECT_EQ(tile, 0) << i;
        } else if (i < 256) {
            EXPECT_EQ(tile, next++) << i;
        } else {
            EXPECT_EQ(tile, level.get(i % 256 % 64, i % 256 / 64)) << i;
        }
    }
    // Without a blank cell tile 0 is blank all the same, and no cell uses it.
    writePng(dir / "full.png", drawnPicture(100, false));
    checkedAsm({"unrender", dir / "full.png", "--sheet-out", dir / "full_tiles.png", "-o", dir / "full.txt"});
    const Bitmap fullSheet = readPng(dir / "full_tiles.png");
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) EXPECT_EQ(fullSheet.readPixel(x, y), clWhite);
    }
    EXPECT_EQ(readLevel(dir / "full.txt").get(0, 0), 1);
}

// Only pure black is black: grey, even a dark one, reads as white, with a warning.
TEST(Unrender, OtherColoursReadAsWhiteWithAWarning) {
    ScratchDir dir;
    Bitmap picture = drawnPicture(3, true);
    picture.setPixel(100, 3, rgb(128, 128, 128));
    // Cell (5, 30) shows pattern 2, its one black pixel here made dark grey.
    picture.setPixel(8 * 5 + 6, 8 * 30, rgb(32, 32, 32));
    writePng(dir / "grey.png", picture);
    const RunResult r =
        runAsm({"unrender", dir / "grey.png", "--sheet-out", dir / "tiles.png", "-o", dir / "l.txt"});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "tuilage-asm: warning: " + dir / "grey.png" +
                         ": 2 pixels of other colours read as white (first at 100, 3: #808080)\n");
    const Bitmap sheet = readPng(dir / "tiles.png");
    const std::set<Rgb> colours(sheet.pixels().begin(), sheet.pixels().end());
    EXPECT_EQ(colours, (std::set<Rgb>{clBlack, clWhite}));
    const CellMap level = readLevel(dir / "l.txt");
    EXPECT_EQ(level.get(5, 30), 0) << "the dark grey pixel read as white: a blank cell";
    EXPECT_NE(level.get(5 + 3, 30), 0) << "the same pattern in pure black";

    // --strict makes it the error, and nothing is written.
    const RunResult strict = runAsm({"unrender", dir / "grey.png", "--strict", "-o", dir / "strict.txt"});
    EXPECT_EQ(strict.exitCode, 1) << strict;
    EXPECT_FALSE(std::filesystem::exists(dir / "strict.txt"));
}

TEST(Unrender, RefusalsWriteNothing) {
    ScratchDir dir;
    const std::string level = dir / "level.png", sheet = dir / "tiles.png", out = dir / "out.txt";
    writePng(level, drawnPicture(257, true));
    writePng(dir / "no_blank.png", drawnPicture(256, false));
    writeBytes(dir / "small.bmp", bmp24(128, 128, [](int, int) { return clWhite; }));
    writeBytes(dir / "wide.bmp", bmp24(513, 256, [](int, int) { return clWhite; }));
    writeBytes(dir / "icon.ico", blackIcon());
    writeBytes(dir / "sheet.emf", emf128());
    // Cells outside a sheet draw a checkerboard, which the built-in sheet has as
    // tile 5 but a sheet of distinct tiles has not.
    const std::string distinct = dir / "distinct.bmp";
    writeBytes(distinct, bmp24(128, 128, distinctTilesPixel));
    checkedAsm({"render", dataDir + "/cli/level/wide_values/input.txt", "--sheet", distinct, "-o",
                dir / "wide_values.png"});
    Bitmap dot(512, 256, clWhite);
    dot.setPixel(12 * 8, 5 * 8, clBlack);
    writePng(dir / "dot.png", dot);

    expectRefusals(
        {
            {"257 distinct cells",
             {"unrender", level, "--sheet-out", sheet},
             1,
             "tuilage-asm: " + level + ": 257 distinct cells, more than the 256 tiles of a sheet."},
            {"256 distinct cells and no blank one",
             {"unrender", dir / "no_blank.png", "--sheet-out", sheet},
             1,
             "tuilage-asm: " + dir / "no_blank.png" +
                 ": 256 distinct cells and the blank tile 0, more than the 256 tiles of a sheet."},
            {"cells of no tile",
             {"unrender", dir / "wide_values.png", "--sheet", distinct},
             1,
             "tuilage-asm: " + dir / "wide_values.png" + ": cell (0, 0) and 5 others match no tile of " +
                 distinct + "."},
            {"one cell of no tile",
             {"unrender", dir / "dot.png"},
             1,
             "tuilage-asm: " + dir / "dot.png" + ": cell (12, 5) matches no tile of the built-in sheet."},
            {"a sheet's size",
             {"unrender", dir / "small.bmp"},
             1,
             "tuilage-asm: " + dir / "small.bmp" + ": picture of 128 x 128 pixels, not 512 x 256."},
            {"one column too many",
             {"unrender", dir / "wide.bmp"},
             1,
             "tuilage-asm: " + dir / "wide.bmp" + ": picture of 513 x 256 pixels, not 512 x 256."},
            {"an icon, read with its pixels",
             {"unrender", dir / "icon.ico"},
             1,
             "tuilage-asm: " + dir / "icon.ico" + ": picture of 16 x 16 pixels, not 512 x 256."},
            {"a metafile",
             {"unrender", dir / "sheet.emf"},
             1,
             "tuilage-asm: " + dir / "sheet.emf" + ": a metafile has no pixels to read."},
            {"a missing picture",
             {"unrender", dir / "none.png"},
             1,
             "tuilage-asm: Impossible d'ouvrir le fichier " + dir / "none.png" + "."},
            {"a starting sheet that the new cells take past 256 tiles",
             {"unrender", level, "--sheet", dir / "small.bmp", "--sheet-out", sheet},
             1,
             "tuilage-asm: " + level +
                 ": its new cells take the sheet to 257 tiles (1 kept, 256 new), more than 256."},
            {"many pictures, one level file",
             {"unrender", level, dir / "dot.png"},
             2,
             "tuilage-asm: unrender writes many levels with -d DIR, not -o"},
            {"-o and -d",
             {"unrender", level, "-d", dir.path().string()},
             2,
             "tuilage-asm: -o and -d exclude each other"},
            {"one file for both outputs",
             {"unrender", level, "--sheet-out", out},
             2,
             "tuilage-asm: -o and --sheet-out name one file"},
            {"no picture", {"unrender"}, 2, "tuilage-asm: unrender needs one PICTURE"},
        },
        {"-o", out}, {out, sheet});
    // An output that is an input would replace it.
    // Pictures that would convert, so that only the refusal stops them.
    writePng(dir / "white.png", Bitmap(512, 256, clWhite));
    checkedAsm({"render", sampleLevel, "--sheet", distinct, "-o", dir / "drawn.png"});
    const std::string picture = readBytes(dir / "white.png"), sheetBytes = readBytes(distinct);
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"unrender", dir / "white.png", "-o", dir / "white.png"},
          std::vector<std::string>{"unrender", dir / "drawn.png", "--sheet", distinct, "-o", distinct},
          std::vector<std::string>{"unrender", dir / "white.png", "--sheet-out", dir / "white.png", "-o",
                                   out}}) {
        const RunResult r = runAsm(args);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_NE(r.err.find(" is the input file "), std::string::npos) << r;
        EXPECT_EQ(readBytes(dir / "white.png"), picture);
        EXPECT_EQ(readBytes(distinct), sheetBytes);
        EXPECT_FALSE(std::filesystem::exists(out));
    }

    const RunResult noOut = runAsm({"unrender", level});
    EXPECT_EQ(noOut.exitCode, 2) << noOut;
    EXPECT_EQ(noOut.err.substr(0, noOut.err.find('\n')), "tuilage-asm: unrender needs -o LEVEL.txt");
}

// The level picture of map drawn by pasting each cell's tile from sheet, colours and all.
Bitmap pastedPicture(const CellMap& map, const Bitmap& sheet) {
    Bitmap picture(512, 256, clWhite);
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) {
            const int tile = map.get(c, r);
            const int left = tile % 16 * 8, top = tile / 16 * 8;
            picture.copyRect(sheet, Rect{left, top, left + 8, top + 8}, c * 8, r * 8);
        }
    }
    return picture;
}

// A level drawn from the picture of the built-in sheet, red pixels and all,
// comes back as render's picture of it does, with no word of its colours.
TEST(Unrender, CellsPastedFromTheBuiltInSheetInItsColoursMatch) {
    ScratchDir dir;
    checkedAsm({"sheet", "-o", dir / "builtin.png"});
    const Bitmap sheet = readPng(dir / "builtin.png");
    writeLevel(dir / "every_tile.txt", [](int c, int r) { return (r * 64 + c) % 256; });
    for (const std::string& level : {sampleLevel, dir / "every_tile.txt"}) {
        SCOPED_TRACE(level);
        writePng(dir / "pasted.png", pastedPicture(readLevel(level), sheet));
        checkedAsm({"render", level, "-o", dir / "rendered.png"});
        checkedAsm({"unrender", dir / "rendered.png", "-o", dir / "from_render.txt"});
        for (const std::vector<std::string>& sheetArgs :
             {std::vector<std::string>{}, std::vector<std::string>{"--sheet", dir / "builtin.png"}}) {
            std::vector<std::string> args{"unrender", dir / "pasted.png", "-o", dir / "pasted.txt"};
            args.insert(args.end(), sheetArgs.begin(), sheetArgs.end());
            checkedAsm(args);
            EXPECT_EQ(readBytes(dir / "pasted.txt"), readBytes(dir / "from_render.txt"));
        }
    }
}

// Pictures converted in one run against one sheet: the starting sheet's tiles
// keep their numbers, new cells take the numbers after its last tile that is
// not blank, picture by picture, and the sheet draws every level's picture.
TEST(Unrender, ManyPicturesShareOneSheet) {
    ScratchDir dir;
    // Tiles 1 to 9 of distinct looks, tile 4 blank among them; the rest blank.
    const auto startPixel = [](int x, int y) {
        const int tile = (y / 8) * 16 + x / 8;
        return tile < 10 && tile != 4 ? distinctTilesPixel(x, y) : clWhite;
    };
    writeBytes(dir / "start.bmp", bmp24(128, 128, startPixel));
    const Bitmap start = bitmapFrom(128, 128, startPixel);
    const auto newLook = [](int k) {
        CellPattern look{};
        look[2] = static_cast<std::uint8_t>(0x10 + k);
        look[6] = 0xFF;
        return look;
    };
    const auto paintCell = [&](Bitmap& picture, int column, int row, std::optional<int> tile, int look) {
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                const bool black = tile ? start.readPixel(*tile % 16 * 8 + x, *tile / 16 * 8 + y) == clBlack
                                        : (newLook(look)[static_cast<std::size_t>(y)] >> (7 - x)) & 1;
                picture.setPixel(column * 8 + x, row * 8 + y, black ? clBlack : clWhite);
            }
        }
    };
    // The first picture: tiles 3 and 5 and the new looks A, B; the second: B, C and tile 7.
    Bitmap first(512, 256, clWhite), second(512, 256, clWhite);
    paintCell(first, 0, 0, 3, 0);
    paintCell(first, 1, 0, std::nullopt, 'A');
    paintCell(first, 2, 5, 5, 0);
    paintCell(first, 63, 31, std::nullopt, 'B');
    paintCell(second, 0, 0, std::nullopt, 'B');
    paintCell(second, 10, 0, std::nullopt, 'C');
    paintCell(second, 11, 0, 7, 0);
    std::filesystem::create_directory(dir / "pictures");
    std::filesystem::create_directory(dir / "levels");
    writePng(dir / "pictures/first.png", first);
    writeBytes(dir / "pictures/second.bmp", bmpFile(second));

    const std::vector<std::string> pictures = {dir / "pictures/first.png", dir / "pictures/second.bmp"};
    for (const bool withStart : {true, false}) {
        SCOPED_TRACE(withStart ? "with a starting sheet" : "from nothing");
        std::vector<std::string> args{"unrender"};
        args.insert(args.end(), pictures.begin(), pictures.end());
        args.insert(args.end(), {"--sheet-out", dir / "shared.png", "-d", dir / "levels"});
        if (withStart) args.insert(args.end(), {"--sheet", dir / "start.bmp"});
        checkedAsm(args);
        const CellMap one = readLevel(dir / "levels/first.txt"), two = readLevel(dir / "levels/second.txt");
        // From nothing, tile 0 alone is kept, and the starting sheet's tiles are new cells too.
        struct Cell {
            const CellMap& level;
            int column, row, withStart, fromNothing;
        };
        const Cell cells[] = {
            {one, 0, 0, 3, 1}, {one, 1, 0, 10, 2}, {one, 2, 5, 5, 3},   {one, 63, 31, 11, 4},
            {one, 5, 5, 0, 0}, {two, 0, 0, 11, 4}, {two, 10, 0, 12, 5}, {two, 11, 0, 7, 6},
        };
        for (const Cell& cell : cells) {
            EXPECT_EQ(cell.level.get(cell.column, cell.row), withStart ? cell.withStart : cell.fromNothing)
                << cell.column << "," << cell.row;
        }
        const Bitmap shared = readPng(dir / "shared.png");
        if (withStart) {
            for (int y = 0; y < 128; ++y) {
                for (int x = 0; x < 128; ++x) {
                    if ((y / 8) * 16 + x / 8 >= 10) continue;
                    ASSERT_EQ(shared.readPixel(x, y), start.readPixel(x, y)) << x << "," << y;
                }
            }
        }
        for (const std::string name : {"first", "second"}) {
            checkedAsm({"render", dir / ("levels/" + name + ".txt"), "--sheet", dir / "shared.png", "-o",
                        dir / "again.png"});
            EXPECT_TRUE(readPng(dir / "again.png") == (name == "first" ? first : second)) << name;
        }
    }
}

// Every file of a run or none, and the first picture past the sheet's 256 tiles named.
TEST(Unrender, ManyPicturesAreWrittenAllOrNothing) {
    ScratchDir dir;
    std::filesystem::create_directory(dir / "levels");
    writePng(dir / "half.png", drawnPicture(200, true));
    // 260 patterns, the first 200 those of half.png.
    writePng(dir / "more.png", drawnPicture(260, true));
    writePng(dir / "dot.png", [] {
        Bitmap dot(512, 256, clWhite);
        dot.setPixel(12 * 8, 5 * 8, clBlack);
        return dot;
    }());
    const std::string levels = dir / "levels";
    expectRefusals(
        {
            {"the second picture takes the sheet past 256",
             {"unrender", dir / "dot.png", dir / "half.png", dir / "more.png", "--sheet-out", dir / "s.png",
              "-d", levels},
             1,
             "tuilage-asm: " + dir / "more.png" +
                 ": its new cells take the sheet to 260 tiles (1 kept, 259 new), more than 256."},
            {"a picture of no tile of the sheet",
             {"unrender", dir / "half.png", dir / "dot.png", "-d", levels},
             1,
             "tuilage-asm: " + dir / "half.png" +
                 ": cell (1, 0) and 2036 others match no tile of the built-in sheet."},
            {"the last picture missing",
             {"unrender", dir / "half.png", dir / "none.png", "--sheet-out", dir / "s.png", "-d", levels},
             1,
             "tuilage-asm: Impossible d'ouvrir le fichier " + dir / "none.png" + "."},
            {"a folder that is not there",
             {"unrender", dir / "half.png", dir / "dot.png", "--sheet-out", dir / "s.png", "-d",
              dir / "none"},
             1,
             "tuilage-asm: Impossible de créer le fichier " + dir / "none/half.txt" + "."},
            {"two pictures of one name",
             {"unrender", dir / "half.png", dir / "levels/../half.png", "-d", levels},
             2,
             "tuilage-asm: " + dir / "half.png" + " and " + dir / "levels/../half.png" +
                 " would both be written as " + levels + "/half.txt"},
            {"standard input",
             {"unrender", "-", "-d", levels},
             2,
             "tuilage-asm: -d names each level after its picture: standard input has none"},
            {"the sheet onto a level",
             {"unrender", dir / "half.png", "--sheet-out", levels + "/half.txt", "-d", levels},
             2,
             "tuilage-asm: --sheet-out names the level " + levels + "/half.txt"},
            {"no picture", {"unrender", "-d", levels}, 2, "tuilage-asm: unrender needs one PICTURE"},
        },
        {}, {dir / "s.png"});
    EXPECT_TRUE(std::filesystem::is_empty(levels));
}

}  // namespace
}  // namespace tuilage::test
