// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm levels end to end: the listing of one, three and 64 levels
// assembled by each real assembler, its table holding the levels' addresses
// and each level its -f bin or -f rle-bin bytes; the run-length levels decoded
// in the emulator from their table entries; and the refusals.
#include <gtest/gtest.h>

#include <random>

#include "cli/assemblers.h"
#include "cli/cli_support.h"
#include "level/level_file.h"
#include "listing/readers.h"
#include "listing/rle.h"
#include "listing/rle_decoder.h"
#include "support/z80_machine.h"

namespace tuilage::test {
namespace {

// Runs the levels command over sets of level files and holds the result against what the level
// command gives for each file alone. The parameterized test takes one syntax at a time: it writes
// the files, lists them, assembles the listing with some words added behind it, and follows the
// table to each level's bytes. Run-length sets go on to an emulated Z80, where the decoder
// assembled at the start of the test unpacks them. The plain tests compare the listing's text, its
// reading back and the error messages, each in a scratch folder of its own.
const std::string decoderDir = dataDir + "/../../listing/z80";
const std::string sampleLevel = dataDir + "/../../examples/sample_level.txt";

std::string name(Syntax syntax) { return std::string(syntaxName(syntax)); }

// A level file of the given cells, row by row.
void writeLevel(const std::string& path, const Bytes& cells) {
    // The cells are in row-major order while the map takes the column first: with 64 columns, cell
    // (5, 3) comes from index 3 * 64 + 5 = 197. The vector must hold levelRows * levelColumns
    // values, as the index is not checked here.
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, cells[r * levelColumns + c]);
    }
    writeBytes(path, levelFileText(map));
}

// Level k of a set: a ground of one tile with a few walls and things on it,
// every level different; noisy ones have no runs at all.
Bytes makeLevel(std::size_t k, bool noisy) {
    // The seed depends on k alone, so a level can be made again with the same cells in another
    // test or another run.
    std::mt19937 random(static_cast<unsigned>(k) + 7);
    Bytes cells(static_cast<std::size_t>(levelCells), static_cast<std::uint8_t>(k % 5));
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // A noisy level draws one number for each cell, because the test on noisy comes first and
        // skips the other draw. Otherwise about one cell in 23 is replaced, which leaves long runs
        // of the ground tile. The cast keeps the low eight bits of the draw.
        if (noisy || random() % 23 == 0) cells[i] = static_cast<std::uint8_t>(random());
    }
    // Marks cell k with a value from 200 to 249, well above the ground tiles 0 to 4. Levels 1 and
    // 6 share ground 1, for instance, but carry 201 in cell 1 and 206 in cell 6.
    cells[k % cells.size()] = static_cast<std::uint8_t>(200 + k % 50);
    return cells;
}

// One set of levels to list and assemble. The cases differ in how many levels they hold and in
// whether these are compressed.
struct TableCase {
    std::string name;
    std::size_t count;
    // Chooses -f rle for the listing and -f rle-bin for the expected bytes, which have to change
    // together. It also decides whether the decoding part runs.
    bool runLength;
};

class LevelsAssembled : public ::testing::TestWithParam<Syntax> {
protected:
    // A fatal failure here keeps the test body from running, so a missing assembler is reported as
    // a failure by itself instead of as a row of failed assemblies.
    void SetUp() override { ASSERT_TRUE(assemblerInstalled(GetParam())); }
    ScratchDir dir;
};

// Adds one word per label and one for the count behind the listing, so the assembler's own values
// can be read from the output. The layout checked is table, levels, label words, count word. For
// three raw levels that is 6 + 3 * 2048 + 6 + 2 = 6158 bytes.
TEST_P(LevelsAssembled, TableHoldsTheLabelsAndEachLevelItsBytes) {
    const Syntax syntax = GetParam();
    const Assembled decoder = assemble(syntax, dir, decoderDir + "/" + std::string(rleDecoderFile(syntax)));
    ASSERT_TRUE(decoder.ok) << decoder;

    const TableCase cases[] = {
        {"one raw level", 1, false},        {"three raw levels", 3, false},
        {"one run-length level", 1, true},  {"three run-length levels", 3, true},
        {"64 run-length levels", 64, true},
    };
    for (const TableCase& table : cases) {
        SCOPED_TRACE(table.name);
        // The sample level first, a level without runs among the others.
        std::vector<std::string> args{"levels"};
        std::vector<std::string> expected;
        for (std::size_t k = 0; k < table.count; ++k) {
            std::string path = sampleLevel;
            if (k > 0) {
                path = dir / ("level" + std::to_string(k) + ".txt");
                writeLevel(path, makeLevel(k, k == 1));
            }
            args.push_back(path);
            // The expected bytes come from the level command run on the same file, so this test
            // checks how levels arranges them and leaves their content to the tests of level.
            expected.push_back(checkedAsm({"level", path, "-f", table.runLength ? "rle-bin" : "bin"}).out);
        }
        // The options go behind the paths, which keeps the path of level k at args[1 + k] for the
        // decoding loop below.
        args.insert(args.end(), {"--label", "levels", "--syntax", name(syntax), "-o", dir / "levels.asm"});
        if (table.runLength) args.insert(args.end(), {"-f", "rle"});
        checkedAsm(args);

        // The assembler's own idea of each level's label and of the count, in words after the listing.
        std::string source = readBytes(dir / "levels.asm");
        for (std::size_t k = 0; k < table.count; ++k) {
            appendInstruction(source, syntax, wordDirective(syntax), "levels_" + std::to_string(k));
        }
        appendInstruction(source, syntax, wordDirective(syntax), "levels_count");
        const Assembled assembled = assembleText(syntax, dir, source);
        ASSERT_TRUE(assembled.ok) << assembled;
        const std::string& bytes = assembled.bytes;
        // The first level starts right behind the table of two-byte entries: at 6 for three
        // levels, at 128 for 64. The table's addresses can be compared with offsets into the
        // output because the listing is assembled from address 0.
        std::size_t at = 2 * table.count;
        for (std::size_t k = 0; k < table.count; ++k) {
            SCOPED_TRACE("level " + std::to_string(k));
            const std::uint16_t address = wordAt(bytes, 2 * k);
            ASSERT_EQ(address, at) << "levels one after the other behind the table";
            // The label words start 2 * count + 2 bytes before the end. In the 6158 bytes of three
            // raw levels they begin at 6150, just where the last level stops.
            ASSERT_EQ(wordAt(bytes, bytes.size() - 2 - 2 * table.count + 2 * k), address) << "its label";
            EXPECT_EQ(bytes.substr(address, expected[k].size()), expected[k]);
            at += expected[k].size();
        }
        // After the loop, at is the end of the last level, so stray bytes between the levels and
        // the added words would show up here.
        ASSERT_EQ(bytes.size(), at + 2 * table.count + 2) << "nothing else in the listing";
        EXPECT_EQ(wordAt(bytes, bytes.size() - 2), table.count) << "levels_count";
        if (!table.runLength) continue;

        // Decoded by the shipped routine from each table entry, the program
        // loaded away from address 0 where the return lands.
        constexpr std::uint16_t routine = 0x0100, origin = 0x1000, buffer = 0x8000;
        // The program must end below the buffer, or decoding would overwrite levels still to be
        // read. That leaves 0x7000 = 28672 bytes for the listing and the added words.
        ASSERT_LT(origin + bytes.size(), buffer);
        for (std::size_t k = 0; k < table.count; ++k) {
            // A new machine for each level, so nothing decoded earlier can pass for the output of
            // this one.
            Z80Machine z80;
            z80.load(routine, Bytes(decoder.bytes.begin(), decoder.bytes.end()));
            z80.load(origin, Bytes(bytes.begin(), bytes.end()));
            // The table counts from address 0 and the program sits at origin, so origin is added.
            // With 64 levels the first entry is 128 = 0x80, and HL becomes 0x1080.
            z80.setReg(regHL, static_cast<std::uint16_t>(origin + wordAt(bytes, 2 * k)));
            z80.setReg(regDE, buffer);
            ASSERT_TRUE(z80.call(routine, 1'000'000).returned) << "level " << k;
            // The reference is the raw form of the same file, not the compressed bytes in
            // expected.
            const std::string bin = checkedAsm({"level", args[1 + k], "-f", "bin"}).out;
            EXPECT_EQ(std::string(z80.memory.begin() + buffer, z80.memory.begin() + buffer + 2048), bin)
                << "level " << k;
        }
    }
}

// Each syntax becomes a test of its own, so one failing assembler does not hide the results of the
// others.
INSTANTIATE_TEST_SUITE_P(Assemblers, LevelsAssembled, ::testing::ValuesIn(allSyntaxes), syntaxTestName);

// Each level's part is the level command's own listing of it under its label,
// after a comment naming its file; unlevel reads each one back by its label.
TEST(Levels, EachLevelIsItsLevelListingAndReadsBack) {
    ScratchDir dir;
    const std::string second = dir / "second.txt";
    writeLevel(second, makeLevel(2, false));
    for (const bool runLength : {false, true}) {
        for (const bool crlf : {false, true}) {
            SCOPED_TRACE(std::to_string(runLength) + std::to_string(crlf));
            std::vector<std::string> args{"levels", sampleLevel, second, "--label", "world"};
            // These options go to levels and to level alike. The two outputs can match byte for
            // byte only if both use the same format and line ends.
            std::vector<std::string> extra;
            if (runLength) extra = {"-f", "rle"};
            if (crlf) extra.push_back("--crlf");
            args.insert(args.end(), extra.begin(), extra.end());
            const RunResult listing = checkedAsm(args);
            const std::string eol = crlf ? "\r\n" : "\n";
            std::string expected =
                "world_count = 2" + eol + "world:" + eol + ".dw world_0" + eol + ".dw world_1" + eol;
            for (const std::string& path : {sampleLevel, second}) {
                const std::string label = path == sampleLevel ? "world_0" : "world_1";
                std::vector<std::string> level{"level", path, "--label", label};
                level.insert(level.end(), extra.begin(), extra.end());
                expected += ";from " + path + eol + checkedAsm(level).out;
            }
            EXPECT_EQ(listing.out, expected);

            // The reading back covers the raw listings, with both kinds of line end. The files
            // hold the text that the level command started from, so unlevel must return it
            // exactly.
            if (runLength) continue;
            writeBytes(dir / "world.s", listing.out);
            for (const std::string& path : {sampleLevel, second}) {
                const std::string label = path == sampleLevel ? "world_0" : "world_1";
                EXPECT_EQ(checkedAsm({"unlevel", dir / "world.s", "--from-label", label}).out,
                          readBytes(path));
            }
            // The arguments still carry --crlf when it was asked for, so --check makes the same
            // listing again and compares it with the one just written.
            args.insert(args.end(), {"--check", dir / "world.s"});
            EXPECT_EQ(runAsm(args).exitCode, 0);
        }
    }
}

// A file name cannot end the comment that names it and write assembler lines.
TEST(Levels, ControlCharactersOfAFileNameStayInItsComment) {
    ScratchDir dir;
    // The blank after the line feed matters: copied as it is, the rest of the name would stand on
    // a line of its own, indented like an instruction.
    const std::string odd = dir / "a\n ld a,1\r.txt";
    writeLevel(odd, makeLevel(1, false));
    const RunResult listing = checkedAsm({"levels", odd, "--label", "t"});
    // The label directly after the comment's line end shows that the whole name stayed on one
    // line.
    EXPECT_NE(listing.out.find(";from " + dir.path().string() + "/a\\x0A ld a,1\\x0D.txt\nt_0:\n"),
              std::string::npos)
        << listing.out.substr(0, 200);
}

TEST(Levels, RefusalsWriteNothing) {
    ScratchDir dir;
    const std::string level = dir / "level.txt";
    writeLevel(level, makeLevel(1, false));
    const std::string wide = dataDir + "/cli/level/wide_values/input.txt";
    std::vector<std::string> noisy;
    // Starts with the table, 40 entries of two bytes. The loop adds the compressed length of each
    // level, which gives the total that the error message has to name.
    std::size_t noisyBytes = 2 * 40;
    for (std::size_t k = 0; k < 40; ++k) {
        noisy.push_back(dir / ("noisy" + std::to_string(k) + ".txt"));
        const Bytes cells = makeLevel(k, true);
        writeLevel(noisy.back(), cells);
        noisyBytes += rleCompress(cells).size();
    }
    std::vector<std::string> fortyNoisy{"levels", "--label", "t", "-f", "rle"};
    fortyNoisy.insert(fortyNoisy.end(), noisy.begin(), noisy.end());
    std::vector<std::string> manyRaw{"levels", "--label", "t"};
    // The same file 64 times is enough, since repeated levels count in full: 64 * 2048 + 2 * 64 =
    // 131200 bytes.
    for (int k = 0; k < 64; ++k) manyRaw.push_back(level);

    // Exit code 2 stands for a mistake in the command line itself. Code 1 stands for a level that
    // cannot be opened or used, or for a set that is too large.
    expectRefusals(
        {
            {"no --label", {"levels", level}, 2, "tuilage-asm: levels needs --label NAME, the table's label"},
            {"no level", {"levels", "--label", "t"}, 2, "tuilage-asm: levels needs one LEVEL at least"},
            {"a raw format",
             {"levels", level, "--label", "t", "-f", "bin"},
             2,
             "tuilage-asm: levels writes -f text or -f rle, not bin"},
            {"not a symbol",
             {"levels", level, "--label", "ld", "--syntax", "pasmo"},
             2,
             "tuilage-asm: --label 'ld' is not a symbol pasmo takes"},
            {"standard input twice",
             {"levels", "-", "-", "--label", "t"},
             2,
             "tuilage-asm: levels reads standard input (\"-\") once at most"},
            {"a cell that is not a byte",
             {"levels", level, wide, "--label", "t"},
             1,
             "tuilage-asm: " + wide + ":1: cell (0, 0) holds 300, which is not a byte (0 to 255)"},
            {"a missing level",
             {"levels", level, dir / "none.txt", "--label", "t"},
             1,
             "tuilage-asm: Impossible d'ouvrir le fichier " + dir / "none.txt" + "."},
            {"64 raw levels", manyRaw, 1,
             "tuilage-asm: 64 levels and their table take at least 131200 bytes, more than the 65536 a Z80 "
             "addresses."},
            {"40 run-length levels without runs", fortyNoisy, 1,
             "tuilage-asm: 40 levels and their table take " + std::to_string(noisyBytes) +
                 " bytes, more than the 65536 a Z80 addresses."},
        },
        {"-o", dir / "out.s"}, {dir / "out.s"});

    // An output that is one of the levels would replace it.
    const std::string before = readBytes(level);
    // The first level is the output file spelled by way of the parent folder, so comparing the
    // paths as text would not find the match. The message quotes that spelling, which shows that
    // the first argument was the one recognised.
    const RunResult over = runAsm({"levels", dir / "../" + dir.path().filename().string() + "/level.txt",
                                   level, "--label", "t", "-o", level});
    EXPECT_EQ(over.exitCode, 1) << over;
    EXPECT_EQ(over.err, "tuilage-asm: " + level + " is the input file " + dir / "../" +
                            dir.path().filename().string() + "/level.txt; nothing written.\n");
    EXPECT_EQ(readBytes(level), before);
}

}  // namespace
}  // namespace tuilage::test
