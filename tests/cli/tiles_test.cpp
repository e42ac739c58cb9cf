// SPDX-License-Identifier: GPL-2.0-or-later
// `tuilage-asm tiles`: the tile listing of sheets written by the test, of the
// built-in sheet, of icons and metafiles (emptied), and the picture errors.
#include <gtest/gtest.h>

#include "cli/cli_support.h"
#include "cli/sheet_files.h"
#include "picture/decoders.h"
#include "picture/png_writer.h"
#include "resources/embedded.h"
#include "support/picture_files.h"

namespace tuilage::test {
namespace {

// Unlike in x and y and different from tile to tile, so a swap or a shift shows.
Rgb pattern(int x, int y) { return (x * 5 + y * 3 + (x / 8) * (y / 8 + 1)) % 7 < 3 ? clBlack : clWhite; }

// Models a picture smaller than the sheet: what lies right of width or below height counts as
// white. within(16, 16, black) leaves tiles 0, 1, 16 and 17 black and the rest blank. Only the
// upper bounds are tested, so x and y must not be negative.
PixelAt within(int width, int height, PixelAt pixel) {
    return [=](int x, int y) { return x < width && y < height ? pixel(x, y) : clWhite; };
}

// Goes through bitmapFrom and the PNG writer, so the pattern.png case depends on that writer as
// well as on the command's reader.
std::string pngOf(int width, int height, const PixelAt& pixel) {
    return pngFile(bitmapFrom(width, height, pixel));
}

TEST(Tiles, ListsTheBlackPixelsOfTheSheet) {
    const PixelAt white = [](int, int) { return clWhite; };
    const PixelAt black = [](int, int) { return clBlack; };
    const PixelAt checker = [](int x, int y) { return (x + y) % 2 == 0 ? clBlack : clWhite; };
    // Only exact black is set: one step off in any channel, red and grey are not.
    const PixelAt nearBlack = [](int x, int y) {
        // The index (x + 2 * y) % 6 puts all six colours in any six neighbouring pixels of a row
        // and moves them by two on the next. Pixel (0, 0) is black, (1, 0) is one step off in red,
        // (0, 1) one step off in green.
        const Rgb colours[] = {clBlack, rgb(1, 0, 0), rgb(0, 1, 0), rgb(0, 0, 1), clRed, rgb(40, 40, 40)};
        return colours[(x + 2 * y) % 6];
    };
    // What a sheet loses is warned about (the texts are golden files in data/cli/tiles).
    struct Case {
        std::string file;
        std::string bytes;
        // What the sheet should read as, which is not always what was drawn: the icon and the
        // metafiles expect white, and small pictures are padded through within.
        PixelAt expected;
        // True where stderr must hold something. A case with false fails on any output there.
        bool warns;
    };
    // Size, format and extension vary while the exit code stays 0. large.bmp is 200 x 150 and
    // expects the same listing as black.bmp, with a warning for the part cut off; even a file of
    // no bytes lists as a white sheet.
    const std::vector<Case> table = {
        {"white.bmp", bmp24(128, 128, white), white, false},
        {"black.bmp", bmp24(128, 128, black), black, false},
        {"checker.bmp", bmp24(128, 128, checker), checker, false},
        {"pattern.bmp", bmp24(128, 128, pattern), pattern, false},
        {"near_black.bmp", bmp24(128, 128, nearBlack), nearBlack, true},
        {"small.bmp", bmp24(16, 16, black), within(16, 16, black), true},
        {"narrow.bmp", bmp24(40, 128, pattern), within(40, 128, pattern), true},
        {"large.bmp", bmp24(200, 150, black), black, true},
        {"UPPER.BMP", bmp24(128, 128, pattern), pattern, false},
        {"pattern.png", pngOf(128, 128, pattern), pattern, false},
        {"empty.bmp", "", white, true},
        {"icon.ico", blackIcon(), white, true},
        {"drawing.emf", emf128(), white, true},
        {"drawing.wmf", wmf128(), white, true},
    };
    ScratchDir dir;
    for (const auto& c : table) {
        writeBytes(dir / c.file, c.bytes);
        const RunResult r = runAsm({"tiles", dir / c.file});
        EXPECT_EQ(r.exitCode, 0) << c.file << "\n" << r;
        EXPECT_EQ(r.err.empty(), !c.warns) << c.file << "\n" << r.err;
        const std::string expected = expectedTileListing(c.expected);
        // Checked apart from the content, so that a listing cut short or too long shows as two
        // numbers.
        EXPECT_EQ(r.out.size(), expected.size()) << c.file;
        // A plain comparison in EXPECT_TRUE keeps a failure from printing both listings whole. The
        // mismatch call is given both ends, so it stops at the shorter text; if the output is only
        // a prefix, the offset reported is its length.
        EXPECT_TRUE(r.out == expected)
            << c.file << ": first difference at byte "
            << std::mismatch(r.out.begin(), r.out.end(), expected.begin(), expected.end()).first -
                   r.out.begin();
    }
}

TEST(Tiles, WithoutSheetListsTheBuiltInSheet) {
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    // Fatal, because the loops below read fixed coordinates up to 127 in both directions.
    ASSERT_EQ(sheet.width(), 128);
    ASSERT_EQ(sheet.height(), 128);
    const RunResult r = runAsm({"tiles"});
    EXPECT_EQ(r.exitCode, 0) << r;
    // Its coloured pixels (red) are white in the listing: warned once, by tile.
    long coloured = 0;
    std::string tiles;
    for (int tile = 0; tile < 256; ++tile) {
        long inTile = 0;
        for (int y = 0; y < 8; ++y) {
            for (int x = 0; x < 8; ++x) {
                // Tiles are numbered along rows of 16. Tile 37 has 37 % 16 = 5 and 37 / 16 = 2, so
                // its pixels start at (40, 16).
                const Rgb pixel = sheet.readPixel(tile % 16 * 8 + x, tile / 16 * 8 + y);
                inTile += pixel != clBlack && pixel != clWhite;
            }
        }
        // Tiles are visited in rising order and each is named once, however many coloured pixels
        // it has; the separator goes before every number but the first.
        if (inTile > 0) tiles += (tiles.empty() ? "" : ", ") + std::to_string(tile);
        coloured += inTile;
    }
    // With no coloured pixel the text built below would announce 0 pixels and an empty list of
    // tiles, so the test stops here.
    ASSERT_GT(coloured, 0);
    const std::string warning = "built-in sheet: " + std::to_string(coloured) +
                                " pixels of other colours read as white, in tiles " + tiles;
    // Compares the whole of stderr, so a second warning or a repeated one fails too.
    EXPECT_EQ(r.err, "tuilage-asm: warning: " + warning + "\n");
    EXPECT_TRUE(r.out == expectedTileListing([&](int x, int y) { return sheet.readPixel(x, y); }));
    // Under --strict the same text becomes the error: no "warning: " before it, a full stop after
    // it, exit code 1 and nothing on stdout.
    const RunResult strict = runAsm({"tiles", "--strict"});
    EXPECT_EQ(strict.exitCode, 1) << strict;
    EXPECT_EQ(strict.out, "");
    EXPECT_EQ(strict.err, "tuilage-asm: " + warning + ".\n");
    // Tile 0 is blank (a fresh level is all tile 0); the sheet holds some artwork.
    const std::size_t firstBlock = 7 + 8 * 19;
    // Compares the first 7 + 8 * 19 = 159 bytes with the same stretch of an all white sheet's
    // listing.
    EXPECT_EQ(r.out.substr(0, firstBlock),
              expectedTileListing([](int, int) { return clWhite; }).substr(0, firstBlock));
    EXPECT_NE(r.out.find('1'), std::string::npos);
}

// The built-in sheet as a picture: as it is, and as its listing holds it,
// which lists the same bytes without a warning.
TEST(Sheet, WritesTheBuiltInSheetAsItIsOrAsListed) {
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    ScratchDir dir;
    const RunResult plain = runAsm({"sheet", "-o", dir / "sheet.png"});
    EXPECT_EQ(plain.exitCode, 0) << plain;
    EXPECT_EQ(plain.err, "");
    // Compares decoded pixels, not file bytes, since the source is a BMP and the output a PNG. The
    // red pixels must survive, which is why no warning is expected above.
    EXPECT_TRUE(readPng(dir / "sheet.png") == sheet);

    const RunResult listed = runAsm({"sheet", "--as-listed", "-o", dir / "listed.png"});
    EXPECT_EQ(listed.exitCode, 0) << listed;
    const Bitmap asListed = readPng(dir / "listed.png");
    ASSERT_EQ(asListed.width(), 128);
    ASSERT_EQ(asListed.height(), 128);
    // Counted rather than checked pixel by pixel, so a wrong picture gives one failure instead of
    // up to 16384.
    int differ = 0;
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const Rgb want = sheet.readPixel(x, y) == clBlack ? clBlack : clWhite;
            differ += asListed.readPixel(x, y) != want;
        }
    }
    EXPECT_EQ(differ, 0);
    // Keeps the check above from passing for nothing: on a sheet of pure black and white,
    // --as-listed would change no pixel.
    EXPECT_NE(asListed, sheet) << "the built-in sheet's red pixels are white as listed";
    const RunResult fromPicture = runAsm({"tiles", dir / "listed.png"});
    EXPECT_EQ(fromPicture.err, "");
    // Only stdout is compared, because the run on the built-in sheet does warn about its colours.
    EXPECT_TRUE(fromPicture.out == runAsm({"tiles"}).out);

    const RunResult operand = runAsm({"sheet", dir / "sheet.png"});
    EXPECT_EQ(operand.exitCode, 2) << operand;
    // rfind with position 0 can match only at the start, so this tests the first line and allows
    // more text after it. Exit code 2 marks a wrong command line, where a bad picture gives 1.
    EXPECT_EQ(operand.err.rfind("tuilage-asm: sheet takes no operand\n", 0), 0u) << operand.err;
}

TEST(Tiles, PictureErrors) {
    ScratchDir dir;
    // A valid picture, so the cases that use it can fail only because of the file's name.
    const std::string goodBmp = bmp24(8, 8, pattern);
    struct Case {
        std::string file;
        std::string bytes;
        std::string err;
    };
    // The extension also picks the decoder: bitmap.png holds a good BMP and is still refused as a
    // PNG. short.bmp passes its length, 5, because the literal has zero bytes that would otherwise
    // end the string; it starts with BM but stops early, and so gets the read error instead of the
    // one for a wrong bitmap.
    const std::vector<Case> table = {
        // The extension decides before the file is read; no full stop after ")".
        {"sheet.jpg", goodBmp, "Extension de fichier graphique inconnue (.jpg)"},
        {"sheet.JPEG", goodBmp, "Extension de fichier graphique inconnue (.JPEG)"},
        {"sheet.gif", goodBmp, "Extension de fichier graphique inconnue (.gif)"},
        {"sheet", goodBmp, "Extension de fichier graphique inconnue (.)"},
        {"short.bmp", std::string("BM\x10\0\0", 5), "Erreur de lecture du flux."},
        {"text.bmp", std::string(100, 'x'), "Image bitmap incorrecte."},
        {"text.ico", std::string(100, 'x'), "Image icône incorrecte."},
        {"text.emf", std::string(100, 'x'), "MetaFichier incorrect."},
        {"text.wmf", std::string(100, 'x'), "MetaFichier incorrect."},
        {"text.png", std::string(100, 'x'), "Image PNG incorrecte."},
        {"bitmap.png", goodBmp, "Image PNG incorrecte."},
    };
    for (const auto& c : table) {
        writeBytes(dir / c.file, c.bytes);
        const RunResult r = runAsm({"tiles", dir / c.file});
        EXPECT_EQ(r.exitCode, 1) << c.file << "\n" << r;
        EXPECT_EQ(r.out, "") << c.file;
        // Each expected text carries its own final punctuation, as the messages do not all end
        // alike.
        EXPECT_EQ(r.err, "tuilage-asm: " + c.err + "\n") << c.file;
    }
    // This file is never written, yet the complaint is about the extension and not about a file
    // that cannot be opened.
    const RunResult missing = runAsm({"tiles", dir / "missing.jpg"});
    EXPECT_EQ(missing.err, "tuilage-asm: Extension de fichier graphique inconnue (.jpg)\n");
}

}  // namespace
}  // namespace tuilage::test
