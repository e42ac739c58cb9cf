// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's listing options and readers end to end: round trips through
// untiles and unlevel in every syntax, warnings and errors for numbers that
// are not bytes, and the usage errors of the new options.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_support.h"
#include "cli/sheet_files.h"
#include "listing/syntax.h"
#include "picture/decoders.h"

namespace tuilage::test {
namespace {

// Drives the command line from files in a scratch folder and checks exit codes, messages and the
// files left behind. The round trips write a listing, read it back with the opposite command and
// compare the result with the source, once per syntax. The tests of cell values pin down when a
// number outside a byte is a warning and when it stops the run. The rest cover the options: the
// output formats, the combinations that are refused, and the header, which has to stay in step
// with its listing.
const std::string levelDir = dataDir + "/cli/level";

std::string name(Syntax syntax) { return std::string(syntaxName(syntax)); }

TEST(ListingRoundTrip, TilesThenUntilesGivesBackTheBlackPixels) {
    ScratchDir dir;
    // Mixes three colours by k % 3: (0, 0) gives 0 and is black, (1, 0) gives 13 and is white, (2,
    // 0) gives 26 and is the almost black rgb(0, 0, 1). The last one tests that nothing but pure
    // black counts as a set pixel.
    const PixelAt pixel = [](int x, int y) -> Rgb {
        const unsigned k = static_cast<unsigned>(x * 13 + y * 5 + (x * y) % 7);
        return k % 3 == 0 ? clBlack : k % 3 == 1 ? clWhite : rgb(0, 0, 1);
    };
    const std::string sheet = dir / "sheet.bmp";
    writeBytes(sheet, bmp24(128, 128, pixel));
    for (const Syntax syntax : allSyntaxes) {
        const std::string listing = dir / "tiles.asm";
        // The listing gets a syntax and a label of its own, yet untiles below is told neither and
        // has to work them out from the text.
        const RunResult tiles =
            runAsm({"tiles", sheet, "--syntax", name(syntax), "--label", "gfx", "-o", listing});
        ASSERT_EQ(tiles.exitCode, 0) << tiles;
        // Once from the path to -o, once from standard input to standard output.
        const RunResult toFile = runAsm({"untiles", listing, "-o", dir / "back.png"});
        ASSERT_EQ(toFile.exitCode, 0) << toFile;
        const RunResult toStdout = runAsm({"untiles", "-"}, listing);
        ASSERT_EQ(toStdout.exitCode, 0) << toStdout;
        EXPECT_EQ(toStdout.out, readBytes(dir / "back.png")) << name(syntax);
        // Nothing but the sheet, the listing and the picture may remain, so a temporary file left
        // by either command fails here. The same names are written over in each pass, which keeps
        // the list the same for every syntax.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"back.png", "sheet.bmp", "tiles.asm"}));

        const Bytes png = readByteVector(dir / "back.png");
        const Bitmap back = decodePng(png);
        // The size is checked with ASSERT because the loops below read 128 by 128 pixels whatever
        // the picture holds.
        ASSERT_EQ(back.width(), 128);
        ASSERT_EQ(back.height(), 128);
        for (int y = 0; y < 128; ++y) {
            for (int x = 0; x < 128; ++x) {
                // The listing keeps one bit per pixel, so both other colours come back as white.
                // ASSERT stops at the first wrong pixel instead of reporting up to 16384 of them.
                ASSERT_EQ(back.readPixel(x, y), pixel(x, y) == clBlack ? clBlack : clWhite)
                    << name(syntax) << " " << x << "," << y;
            }
        }
    }
}

TEST(ListingRoundTrip, LevelThenUnlevelGivesBackTheLevelFile) {
    ScratchDir dir;
    for (const std::string& level :
         {dataDir + "/z80/all_bytes.txt", levelDir + "/fresh/input.txt", levelDir + "/varied/input.txt"}) {
        for (const Syntax syntax : allSyntaxes) {
            for (const bool crlf : {false, true}) {
                std::vector<std::string> args{"level",      level, "--syntax",
                                              name(syntax), "-o",  dir / "level.asm"};
                if (crlf) args.push_back("--crlf");
                const RunResult listing = runAsm(args);
                // This has to stop the test: level.asm is still there from the pass before, and
                // unlevel would read that old listing without complaint.
                ASSERT_EQ(listing.exitCode, 0) << listing;
                const RunResult back = runAsm({"unlevel", dir / "level.asm", "-o", dir / "back.txt"});
                // A failed run would leave the back.txt of the pass before, which may hold the
                // very bytes expected, so the comparison must not be reached.
                ASSERT_EQ(back.exitCode, 0) << back;
                // The option --crlf changes the line ends of the listing and not of the level read
                // back, so the same bytes are expected for both values.
                EXPECT_EQ(readBytes(dir / "back.txt"), readBytes(level))
                    << level << " " << name(syntax) << crlf;
            }
        }
    }
}

// wide_values.txt holds 300, -5, -99, -1, 256 and 999 among bytes.
TEST(LevelBytes, NumbersOutsideAByteWarnInTextAndStopBinAndStrict) {
    ScratchDir dir;
    const std::string level = levelDir + "/wide_values/input.txt";
    const std::string warnings =
        "tuilage-asm: warning: " + level + ":1: cell (0, 0) holds 300, which is not a byte (0 to 255)\n" +
        "tuilage-asm: warning: " + level + ":1: cell (1, 0) holds -5, which is not a byte (0 to 255)\n" +
        "tuilage-asm: warning: " + level + ":4: cell (5, 3) holds -99, which is not a byte (0 to 255)\n" +
        "tuilage-asm: warning: " + level + ":11: cell (10, 10) holds -1, which is not a byte (0 to 255)\n" +
        "tuilage-asm: warning: " + level + ":21: cell (20, 20) holds 256, which is not a byte (0 to 255)\n" +
        "tuilage-asm: warning: " + level + ":32: cell (63, 31) holds 999, which is not a byte (0 to 255)\n";
    for (const Syntax syntax : allSyntaxes) {
        const RunResult text = runAsm({"level", level, "--syntax", name(syntax)});
        EXPECT_EQ(text.exitCode, 0) << text;
        EXPECT_EQ(text.err, warnings);
        // Cut down to a byte, 300 would read 44 and -5 would read 251. Finding both numbers
        // unchanged shows that the text listing does not wrap them.
        EXPECT_NE(text.out.find("300,-5,"), std::string::npos) << "the numbers stay as stored";
    }
    const std::string error =
        "tuilage-asm: " + level + ":1: cell (0, 0) holds 300, which is not a byte (0 to 255)\n";
    // Either --strict or the bin format is enough to turn the first bad cell into an error. The
    // run stops there, so one line is expected instead of six, without the word warning.
    for (const std::vector<std::string>& extra : {std::vector<std::string>{"--strict"},
                                                  {"-f", "bin"},
                                                  {"-f", "bin", "--strict"},
                                                  {"--strict", "--syntax", "sdas"}}) {
        std::vector<std::string> args{"level", level, "-o", dir / "out"};
        args.insert(args.end(), extra.begin(), extra.end());
        const RunResult r = runAsm(args);
        EXPECT_EQ(r.exitCode, 1) << extra[0] << "\n" << r;
        EXPECT_EQ(r.err, error);
        // The output was named with -o, so an empty folder shows that the cells are checked before
        // the file is created.
        EXPECT_TRUE(dir.names().empty()) << "nothing is written";
    }
    // From standard input the file is named as the compilers name it.
    const RunResult piped = runAsm({"level", "-", "--strict"}, level);
    EXPECT_EQ(piped.err, "tuilage-asm: <stdin>:1: cell (0, 0) holds 300, which is not a byte (0 to 255)\n");
}

TEST(LevelBytes, ManyNumbersOutsideAByteEndInTheirCount) {
    ScratchDir dir;
    std::string file;
    // 192 digits make 64 cells of three characters, each holding 999. The 32 rows give 2048 cells,
    // all of them outside a byte.
    for (int r = 0; r < 32; ++r) file += std::string(192, '9') + "\r\n";
    writeBytes(dir / "all999.txt", file);
    const RunResult r = runAsm({"level", dir / "all999.txt"});
    EXPECT_EQ(r.exitCode, 0) << r;
    std::size_t lines = 0;
    for (const char c : r.err) lines += c == '\n';
    // Twenty cells are named one by one and a last line counts the others, 2048 - 20 = 2028, which
    // makes 21 lines.
    EXPECT_EQ(lines, 21u) << r.err;
    EXPECT_NE(r.err.find("tuilage-asm: warning: " + dir / "all999.txt" + ":1: cell (19, 0) holds 999"),
              std::string::npos);
    EXPECT_NE(
        r.err.find("tuilage-asm: warning: " + dir / "all999.txt" + ": 2028 more cells outside 0 to 255\n"),
        std::string::npos)
        << r.err;
}

TEST(ListingOptions, BinIsCheckedLikeText) {
    ScratchDir dir;
    const RunResult write = runAsm({"tiles", "-f", "bin", "-o", dir / "tiles.bin"});
    ASSERT_EQ(write.exitCode, 0) << write;
    // 2048 bytes are what 128 by 128 pixels take at one bit each, with no header or padding around
    // them.
    EXPECT_EQ(readBytes(dir / "tiles.bin").size(), 2048u);
    EXPECT_EQ(runAsm({"tiles", "-f", "bin", "--check", dir / "tiles.bin"}).exitCode, 0);
    // Without -f the run makes a text listing, which cannot match the binary file. --check
    // therefore needs the same format option as the run that wrote the file.
    EXPECT_EQ(runAsm({"tiles", "--check", dir / "tiles.bin"}).exitCode, 1);
    EXPECT_EQ(runAsm({"tiles", "-f", "text"}).out, runAsm({"tiles"}).out);
}

TEST(ListingOptions, UsageErrorsWriteNothing) {
    ScratchDir dir;
    const std::string level = levelDir + "/varied/input.txt";
    const std::string listing = dataDir + "/cli/unlevel/gas_listing/input.asm";
    // Both paths lie in the scratch folder, where nothing exists yet, so a refusal that still
    // wrote something is seen at once.
    const std::string out = dir / "out", header = dir / "out.h";
    // Each error is given without the program's name, which is added below. Options that would
    // have no effect are expected to be refused, not ignored. In the case that names input_rle no
    // label is given: the name is built from the file input.txt and the format.
    const struct {
        std::vector<std::string> args;
        std::string error;
    } cases[] = {
        {{"tiles", "--syntax", "sdcc", "-o", out}, "unknown syntax sdcc (gas|sdas|pasmo|z80asm|c)"},
        {{"level", level, "--syntax", "GAS", "-o", out}, "unknown syntax GAS (gas|sdas|pasmo|z80asm|c)"},
        {{"level", level, "--syntax", "C", "-o", out}, "unknown syntax C (gas|sdas|pasmo|z80asm|c)"},
        {{"tiles", "--label", "1st", "-o", out}, "--label '1st' is not a symbol gas takes"},
        {{"tiles", "--label", "hl", "-o", out}, "--label 'hl' is not a symbol gas takes"},
        {{"level", level, "--syntax", "pasmo", "--label", "ld", "-o", out},
         "--label 'ld' is not a symbol pasmo takes"},
        {{"level", level, "--syntax", "z80asm", "--label", "t$", "-o", out},
         "--label 't$' is not a symbol z80asm takes"},
        {{"level", level, "--label", "", "-o", out}, "--label '' is not a symbol gas takes"},
        {{"tiles", "--syntax", "c", "--label", "int", "-o", out}, "--label 'int' is not a symbol c takes"},
        {{"level", level, "--syntax", "c", "--label", "__at", "-o", out},
         "--label '__at' is not a symbol c takes: C reserves the names that start with __ or with _ and a "
         "capital letter"},
        {{"tiles", "--syntax", "c", "--label", "_Tiles", "-o", out},
         "--label '_Tiles' is not a symbol c takes: C reserves the names that start with __ or with _ and a "
         "capital letter"},
        {{"tiles", "--syntax", "c", "--label", "printf", "-o", out},
         "--label 'printf' is not a symbol c takes: printf is an external name of the C standard library"},
        {{"level", level, "--syntax", "c", "--label", "exit", "-o", out},
         "--label 'exit' is not a symbol c takes: exit is an external name of the C standard library"},
        {{"level", level, "--syntax", "c", "--label", ".t", "-o", out},
         "--label '.t' is not a symbol c takes"},
        {{"tiles", "-f", "bin", "--syntax", "c", "-o", out}, "--syntax has no effect on -f bin"},
        {{"tiles", "-f", "rle-bin", "-o", out}, "unknown format rle-bin (text or bin)"},
        {{"tiles", "-f", "bin", "--syntax", "gas", "-o", out}, "--syntax has no effect on -f bin"},
        {{"level", level, "-f", "bin", "--label", "x", "-o", out}, "--label has no effect on -f bin"},
        {{"level", level, "-f", "bin", "--crlf", "-o", out}, "--crlf has no effect on -f bin"},
        {{"tiles", "--from-label", "tiles", "-o", out}, "tiles has no --from-label"},
        {{"untiles", listing, "--from-label", "", "-o", out}, "--from-label needs a label's name"},
        {{"unlevel", listing, "--from-label", "::", "-o", out}, "--from-label needs a label's name"},
        {{"untiles", "-o", out}, "untiles needs one LISTING"},
        {{"untiles", listing, listing, "-o", out}, "untiles needs one LISTING"},
        {{"untiles", listing, "--label", "x", "-o", out}, "untiles has no --label"},
        {{"untiles", listing, "--syntax", "tasm", "-o", out},
         "unknown syntax tasm (gas|sdas|pasmo|z80asm|c)"},
        {{"unlevel", listing, "-f", "bin", "-o", out}, "unknown format bin (text, rle or rle-bin)"},
        {{"unlevel", listing, "-f", "rle-bin", "--syntax", "c", "-o", out},
         "--syntax has no effect on -f rle-bin"},
        {{"unlevel", listing, "-f", "rle-bin", "--from-label", "x", "-o", out},
         "--from-label has no effect on -f rle-bin"},
        {{"unlevel", listing, "--crlf", "-o", out}, "unlevel has no --crlf"},
        {{"unlevel", "-o", out}, "unlevel needs one LISTING"},
        {{"tiles", "--header", header, "-o", out},
         "--header needs --syntax c, or sdas, whose labels C reaches"},
        {{"level", level, "--syntax", "pasmo", "--header", header, "-o", out},
         "--header needs --syntax c, or sdas, whose labels C reaches"},
        {{"tiles", "--syntax", "sdas", "--header", header, "-o", out},
         "--header needs --label _NAME, a label that C reaches"},
        {{"level", level, "-f", "rle", "--syntax", "sdas", "--header", header, "-o", out},
         "--header: C reaches no label 'input_rle'; name it _NAME"},
        {{"levels", level, "--syntax", "sdas", "--label", "_int", "--header", header, "-o", out},
         "--header: C reaches no label '_int'; name it _NAME"},
        {{"tiles", "--syntax", "c", "--header", out, "-o", out}, "the output and --header name one file"},
        {{"level", level, "-f", "bin", "--header", header, "-o", out}, "--header has no effect on -f bin"},
        {{"levels", level, "--syntax", "c", "--label", "main", "-o", out},
         "--label 'main' is not a symbol c takes"},
    };
    std::vector<Refusal> refusals;
    // The error text also serves as the case's name, so a failure shows which message was
    // expected. Exit code 2 applies to every case here, since each one is a mistake in the command
    // line.
    for (const auto& c : cases) refusals.push_back({c.error, c.args, 2, "tuilage-asm: " + c.error});
    // No shared arguments are passed, because every case names its own -o. The last list holds the
    // files that must not exist afterwards.
    expectRefusals(refusals, {}, {out, header});
}

// The header is a second output of the run: written with the listing or not
// at all, compared by --check, and on standard output written before it.
TEST(ListingOptions, HeaderIsWrittenWithTheListingOrNotAtAll) {
    ScratchDir dir;
    const std::string level = levelDir + "/varied/input.txt";
    // The common part of the runs below, without an output. Each run works on a copy and adds -o
    // or --check. The header's path is at index 5, which the unwritable case relies on.
    const std::vector<std::string> write = {"level", level, "--syntax", "c", "--header", dir / "l.h"};
    auto withOut = write;
    withOut.insert(withOut.end(), {"-o", dir / "l.c"});
    ASSERT_EQ(runAsm(withOut).exitCode, 0);
    // Both files are kept in memory because the steps below spoil or remove the ones on disk.
    const std::string listing = readBytes(dir / "l.c"), header = readBytes(dir / "l.h");
    // No label was given, so the array takes its name from the file input.txt. Its size is the
    // 2048 cells of a level.
    EXPECT_NE(header.find("extern const unsigned char input[2048];\n"), std::string::npos) << header;

    auto check = write;
    check.insert(check.end(), {"--check", dir / "l.c"});
    EXPECT_EQ(runAsm(check).exitCode, 0);
    // One more line end makes the header stale while the listing still matches. The error must
    // then name the header, which shows that --check looks at both files.
    writeBytes(dir / "l.h", header + "\n");
    const RunResult stale = runAsm(check);
    EXPECT_EQ(stale.exitCode, 1);
    EXPECT_EQ(stale.err, "tuilage-asm: " + dir / "l.h" + " is out of date\n");

    // A header that cannot be written leaves the old listing as it was.
    writeBytes(dir / "l.c", "old");
    auto unwritable = write;
    // Replaces the header's path with one in a folder that does not exist, while the listing's own
    // path stays writable.
    unwritable[5] = dir / "no_such_folder/l.h";
    unwritable.insert(unwritable.end(), {"-o", dir / "l.c"});
    EXPECT_EQ(runAsm(unwritable).exitCode, 1);
    EXPECT_EQ(readBytes(dir / "l.c"), "old");

    // The header on disk is still the stale one from above. Removing it makes sure that the one
    // read below was written by this run.
    std::filesystem::remove(dir / "l.h");
    const RunResult toStdout = runAsm(write);
    EXPECT_EQ(toStdout.exitCode, 0) << toStdout;
    EXPECT_EQ(toStdout.out, listing);
    // The first line of a header names the listing it belongs to, so it differs when the listing
    // goes to standard output. From the first line end on, the text must equal the header written
    // before.
    EXPECT_EQ(readBytes(dir / "l.h"),
              "// The declarations of standard output, written with it by tuilage-asm" +
                  header.substr(header.find('\n')));
}

TEST(ListingOptions, HelpNamesEveryCommandAndOption) {
    const RunResult r = runAsm({"--help"});
    // Options are searched together with their placeholders, so changing NAME or FORMAT in the
    // help text fails here as well.
    for (const char* word : {"untiles", "unlevel", "--syntax SYNTAX", "--label NAME", "-f FORMAT", "--strict",
                             "--from-label NAME", "sdas", "pasmo", "z80asm"}) {
        EXPECT_NE(r.out.find(word), std::string::npos) << word;
    }
}

TEST(ListingReaders, MissingListingsAreNamed) {
    ScratchDir dir;
    // Both readers must report a missing file with the same words and the path as it was given.
    for (const std::string command : {"untiles", "unlevel"}) {
        const RunResult r = runAsm({command, dir / "missing.asm", "-o", dir / "out"});
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: Impossible d'ouvrir le fichier " + dir / "missing.asm" + ".\n");
        // The folder must still be empty: the output may not be created before the listing has
        // been opened.
        EXPECT_EQ(dir.names(), std::vector<std::string>{});
    }
}

}  // namespace
}  // namespace tuilage::test
