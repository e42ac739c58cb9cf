// SPDX-License-Identifier: GPL-2.0-or-later
// The shipped Z80 decoder proven on emulated hardware: assembled by the GNU
// assembler for Z80 together with tuilage-asm's -f rle output, run in z80ex,
// it must rebuild -f bin's 2048 bytes exactly, within its buffer, in the
// documented cycles, also in place; called from C built by sdcc, it must too;
// every assembler makes the same routine and the same data; and the command's
// options and refusals.
#include "listing/rle_decoder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <sstream>

#include "cli/assemblers.h"
#include "cli/cli_support.h"
#include "level/level_file.h"
#include "listing/rle.h"
#include "support/z80_machine.h"

namespace tuilage::test {
namespace {

const std::string decoderDir = dataDir + "/../../listing/z80";
const std::string sampleLevel = dataDir + "/../../examples/sample_level.txt";

std::string decoderFile(Syntax syntax) { return decoderDir + "/" + std::string(rleDecoderFile(syntax)); }

// A level's 2048 bytes, row by row, as a level text file.
void writeLevel(const std::string& path, const Bytes& cells) {
    CellMap map;
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c) map.set(c, r, cells[r * levelColumns + c]);
    }
    writeBytes(path, levelFileText(map));
}

// The symbols of an object file and their addresses, from nm.
std::map<std::string, unsigned> symbols(const std::string& object) {
    const RunResult nm = runProgram({"z80-unknown-coff-nm", object});
    EXPECT_EQ(nm.exitCode, 0) << nm;
    std::map<std::string, unsigned> out;
    std::istringstream lines(nm.out);
    std::string address, kind, name;
    while (lines >> address >> kind >> name)
        out[name] = static_cast<unsigned>(std::stoul(address, nullptr, 16));
    return out;
}

struct LevelCase {
    std::string name;
    Bytes cells;  // empty: read from a file
    std::string file;
};

Bytes run(std::size_t n, std::uint8_t value) { return Bytes(n, value); }

// n bytes of 100 to 249 with no two neighbours equal.
Bytes distinct(std::size_t n, std::uint8_t seed) {
    Bytes out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(static_cast<std::uint8_t>(100 + (seed + i * 7) % 150));
    return out;
}

void append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

// Levels made of runs of every length the format tells apart: literal runs of
// 1 to 63 bytes and repeats of 2 to 63 (one-byte counts), and two-byte counts
// of 64, 255, 256 and 257. Each piece is followed by a repeat of 6 bytes, which no
// encoding as short gains by joining to a literal.
std::vector<LevelCase> everyLengthLevels() {
    std::vector<Bytes> pieces;
    std::uint8_t value = 0;
    const std::size_t longLengths[] = {64, 255, 256, 257};
    for (std::size_t n = 1; n <= rleShortMax; ++n) pieces.push_back(distinct(n, value++));
    for (const std::size_t n : longLengths) pieces.push_back(distinct(n, value++));
    for (std::size_t n = 2; n <= rleShortMax; ++n) pieces.push_back(run(n, value++ % 100));
    for (const std::size_t n : longLengths) pieces.push_back(run(n, value++ % 100));

    // Repeats take 0 to 99, literals 100 to 249, the separating repeats 250.
    std::vector<LevelCase> levels;
    Bytes level;
    const auto close = [&] {
        level.resize(2048, 99);
        levels.push_back({"runs of every length " + std::to_string(levels.size() + 1), level, ""});
        level.clear();
    };
    for (const Bytes& piece : pieces) {
        if (level.size() + piece.size() + 6 + 2 > 2048) close();
        append(level, piece);
        append(level, run(6, 250));
    }
    close();
    return levels;
}

std::vector<LevelCase> levelCases() {
    std::mt19937 random(80);
    Bytes noise(2048);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    // A repeat across every 256-byte boundary, one of them 300 bytes long.
    Bytes crossing = distinct(2048, 3);
    for (std::size_t k = 1; k < 8; ++k) {
        const std::size_t half = k == 4 ? 150 : 9;
        std::fill(crossing.begin() + static_cast<std::ptrdiff_t>(k * 256 - half),
                  crossing.begin() + static_cast<std::ptrdiff_t>(k * 256 + half),
                  static_cast<std::uint8_t>(k));
    }
    std::vector<LevelCase> cases = {
        {"blank", run(2048, 0), ""},
        {"full of one tile", run(2048, 37), ""},
        {"random", noise, ""},
        {"sample level", {}, sampleLevel},
        {"a run across every 256-byte boundary", crossing, ""},
    };
    for (auto& level : everyLengthLevels()) cases.push_back(level);
    return cases;
}

class RleDecoder : public ::testing::Test {
protected:
    void SetUp() override {
        for (const std::string tool :
             {"z80-unknown-coff-as", "z80-unknown-coff-objcopy", "z80-unknown-coff-nm"}) {
            ASSERT_TRUE(onPath(tool)) << tool << " not found: install the Debian package binutils-z80";
        }
    }
    ScratchDir dir;
};

TEST_F(RleDecoder, RebuildsEveryLevelInTheEmulator) {
    std::set<std::pair<bool, std::size_t>> lengthsSeen;
    for (const LevelCase& level : levelCases()) {
        SCOPED_TRACE(level.name);
        const std::string levelFile = level.file.empty() ? dir / "level.txt" : level.file;
        if (level.file.empty()) writeLevel(levelFile, level.cells);

        const std::string expected = checkedAsm({"level", levelFile, "-f", "bin"}).out;
        ASSERT_EQ(expected.size(), 2048u);
        if (!level.cells.empty()) {
            ASSERT_EQ(expected, std::string(level.cells.begin(), level.cells.end()));
        }
        const std::string packed = checkedAsm({"level", levelFile, "-f", "rle-bin"}).out;
        checkedAsm({"level", levelFile, "-f", "rle", "--label", "level", "-o", dir / "level.s"});

        // One source: the shipped decoder, then the level's data under its label.
        writeBytes(dir / "program.s",
                   ".include \"" + decoderFile(Syntax::gas) + "\"\n.include \"" + dir / "level.s" + "\"\n");
        const RunResult as = runProgram({"z80-unknown-coff-as", "-o", dir / "program.o", dir / "program.s"});
        ASSERT_EQ(as.exitCode, 0) << as;
        ASSERT_EQ(as.err, "") << as;
        const RunResult copy =
            runProgram({"z80-unknown-coff-objcopy", "-O", "binary", dir / "program.o", dir / "program.bin"});
        ASSERT_EQ(copy.exitCode, 0) << copy;
        const Bytes program = readByteVector(dir / "program.bin");
        const auto symbol = symbols(dir / "program.o");
        ASSERT_TRUE(symbol.contains("rle_decode") && symbol.contains("level")) << "symbols missing";
        ASSERT_EQ(symbol.at("level") - symbol.at("rle_decode"), 38u) << "the routine's documented size";
        ASSERT_EQ(std::string(program.begin() + symbol.at("level"), program.end()), packed)
            << "-f rle and -f rle-bin differ";

        // Decoded from where the program holds it, then in place: copied to the
        // end of a 2051-byte buffer and decoded over itself.
        constexpr std::uint16_t origin = 0x1000;
        constexpr std::uint16_t buffer = 0x8000;
        const Bytes packedBytes(packed.begin(), packed.end());
        std::uint64_t cycles = 0;
        for (const bool inPlace : {false, true}) {
            SCOPED_TRACE(inPlace ? "in place" : "from the program");
            Z80Machine z80;
            z80.load(origin, program);
            std::uint16_t data = origin + symbol.at("level");
            if (inPlace) {
                ASSERT_LE(packed.size(), 2048 + rleInPlaceMargin);
                data = buffer + 2048 + rleInPlaceMargin - packed.size();
                z80.load(data, packedBytes);
            }
            z80.setReg(regHL, data);
            z80.setReg(regDE, buffer);
            const std::uint16_t untouched[] = {0x1111, 0x2222, 0x3333, 0x4444, 0x5555, 0x6666};
            const Z80_REG_T kept[] = {regIX, regIY, regAF_, regBC_, regDE_, regHL_};
            for (std::size_t i = 0; i < std::size(kept); ++i) z80.setReg(kept[i], untouched[i]);

            const Z80Machine::CallResult result = z80.call(origin + symbol.at("rle_decode"), 1'000'000);
            ASSERT_TRUE(result.returned) << "no return within " << result.cycles << " cycles";
            EXPECT_EQ(std::string(z80.memory.begin() + buffer, z80.memory.begin() + buffer + 2048), expected);
            EXPECT_EQ(z80.reg(regHL), data + packed.size()) << "HL after the end mark";
            EXPECT_EQ(z80.reg(regDE), buffer + 2048) << "DE after the last byte";
            for (std::size_t i = 0; i < std::size(kept); ++i) {
                EXPECT_EQ(z80.reg(kept[i]), untouched[i]) << "register " << i;
            }
            EXPECT_EQ(z80.reg(regSP), Z80Machine::stackTop);
            const auto outside = std::find_if(z80.writes.begin(), z80.writes.end(), [](std::uint16_t a) {
                const bool inBuffer = a >= buffer && a < buffer + 2048;
                const bool onStack = a >= Z80Machine::stackTop - 4 && a < Z80Machine::stackTop - 2;
                return !inBuffer && !onStack;
            });
            EXPECT_EQ(outside, z80.writes.end())
                << "a write at " << (outside == z80.writes.end() ? 0 : *outside);
            if (inPlace) {
                EXPECT_EQ(result.cycles, cycles) << "the same work in place";
            }
            cycles = result.cycles;
        }

        const std::vector<RleToken> tokens = rleTokens(packedBytes, 2048);
        EXPECT_EQ(cycles, rleDecodeCycles(tokens)) << "the documented cycles";
        for (const RleToken& token : tokens) lengthsSeen.insert({token.repeat, token.length});
    }

    // The levels did make runs of every length the format tells apart.
    for (const bool repeat : {false, true}) {
        std::vector<std::size_t> lengths;
        for (std::size_t n = repeat ? 2 : 1; n <= rleShortMax; ++n) lengths.push_back(n);
        for (const std::size_t n : {64, 255, 256, 257, 2048}) lengths.push_back(n);
        for (const std::size_t n : lengths)
            EXPECT_TRUE(lengthsSeen.contains({repeat, n})) << repeat << " " << n;
    }
}

// Each assembler's file of the decoder assembles to the GNU assembler's bytes,
// and -f rle in each syntax to -f rle-bin's bytes.
TEST_F(RleDecoder, EveryAssemblerMakesTheSameRoutineAndData) {
    const Assembled gas = assemble(Syntax::gas, dir, decoderFile(Syntax::gas));
    ASSERT_TRUE(gas.ok) << gas;
    ASSERT_EQ(gas.bytes.size(), 38u);
    const std::string packed = checkedAsm({"level", sampleLevel, "-f", "rle-bin"}).out;
    for (const Syntax syntax : allSyntaxes) {
        SCOPED_TRACE(syntaxName(syntax));
        ASSERT_TRUE(assemblerInstalled(syntax));
        const Assembled decoder = assemble(syntax, dir, decoderFile(syntax));
        ASSERT_TRUE(decoder.ok) << decoder;
        EXPECT_EQ(decoder.bytes, gas.bytes);
        const RunResult data = checkedAsm({"level", sampleLevel, "-f", "rle", "--syntax",
                                           std::string(syntaxName(syntax)), "--label", "level1"});
        const Assembled assembled = assembleText(syntax, dir, data.out);
        ASSERT_TRUE(assembled.ok) << assembled;
        EXPECT_EQ(assembled.bytes, packed);
    }
}

// The symbols of an sdcc link, from its .noi file ("DEF name 0xADDR" lines).
std::map<std::string, unsigned> noiSymbols(const std::string& path) {
    std::map<std::string, unsigned> out;
    std::istringstream lines(readBytes(path));
    std::string def, name, address;
    while (lines >> def >> name >> address) {
        if (def == "DEF") out[name] = static_cast<unsigned>(std::stoul(address, nullptr, 16));
    }
    return out;
}

// A C program built with sdcc calls the sdas decoder through rle_decode.h, on
// the data of -f rle --syntax c, and rebuilds the level's bytes in the
// emulator: built with sdcc's default convention and with --sdcccall 0, which
// the header's declaration overrides.
TEST_F(RleDecoder, ACallerInCBuiltBySdccRebuildsTheLevel) {
    ASSERT_TRUE(assemblerInstalled(Syntax::c));
    writeBytes(dir / "main.c",
               "#include \"rle_decode.h\"\n"
               "extern const unsigned char level1[];\n"
               "unsigned char map[2048];\n"
               "void decode_level(void) { rle_decode(level1, map); }\n");
    const auto ok = [](const RunResult& r) {
        EXPECT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.err, "") << r;
        return r.exitCode == 0;
    };
    ASSERT_TRUE(ok(runProgram({"sdasz80", "-o", dir / "rle_decode.rel", decoderFile(Syntax::sdas)})));
    const std::vector<LevelCase> all = levelCases();
    for (const LevelCase& level : {all[0], all[2], all[3], all[5]}) {
        SCOPED_TRACE(level.name);
        const std::string levelFile = level.file.empty() ? dir / "level.txt" : level.file;
        if (level.file.empty()) writeLevel(levelFile, level.cells);
        const std::string expected = checkedAsm({"level", levelFile, "-f", "bin"}).out;
        checkedAsm(
            {"level", levelFile, "-f", "rle", "--syntax", "c", "--label", "level1", "-o", dir / "level1.c"});
        ASSERT_TRUE(ok(runProgram({"sdcc", "-mz80", "-c", "-o", dir / "level1.rel", dir / "level1.c"})));
        for (const std::string convention : {"1", "0"}) {
            SCOPED_TRACE("--sdcccall " + convention);
            ASSERT_TRUE(ok(runProgram({"sdcc", "-mz80", "--sdcccall", convention, "-I", decoderDir, "-c",
                                       "-o", dir / "main.rel", dir / "main.c"})));
            ASSERT_TRUE(ok(runProgram({"sdcc", "-mz80", "--no-std-crt0", "--code-loc", "0x1000", "--data-loc",
                                       "0x8000", "-o", dir / "game.ihx", dir / "main.rel",
                                       dir / "rle_decode.rel", dir / "level1.rel"})));
            const auto symbol = noiSymbols(dir / "game.noi");
            ASSERT_TRUE(symbol.contains("_decode_level") && symbol.contains("_map") &&
                        symbol.contains("_rle_decode"))
                << readBytes(dir / "game.noi");
            const std::string program = ihexBytes(readBytes(dir / "game.ihx"));
            ASSERT_GT(program.size(), 0x1000u);
            Z80Machine z80;
            z80.load(0x1000, Bytes(program.begin() + 0x1000, program.end()));
            const Z80Machine::CallResult result = z80.call(symbol.at("_decode_level"), 1'000'000);
            ASSERT_TRUE(result.returned) << "no return within " << result.cycles << " cycles";
            const auto map = z80.memory.begin() + symbol.at("_map");
            EXPECT_EQ(std::string(map, map + 2048), expected);
        }
    }
}

// Refused as for -f bin, and nothing written; --stats only where it has sizes.
TEST(RleCommand, RefusesWhatItCannotWrite) {
    ScratchDir dir;
    CellMap map;
    map.set(5, 2, 300);
    const std::string big = dir / "big.txt";
    writeBytes(big, levelFileText(map));
    const std::string sample = sampleLevel;
    const std::string notAByte =
        "tuilage-asm: " + big + ":3: cell (5, 2) holds 300, which is not a byte (0 to 255)";
    expectRefusals(
        {
            {"-f rle, a cell not a byte", {"level", big, "-f", "rle"}, 1, notAByte},
            {"-f rle-bin, a cell not a byte", {"level", big, "-f", "rle-bin"}, 1, notAByte},
            {"--stats of text",
             {"level", sample, "--stats"},
             2,
             "tuilage-asm: --stats needs -f rle or -f rle-bin"},
            {"--stats of bin",
             {"level", sample, "-f", "bin", "--stats"},
             2,
             "tuilage-asm: --stats needs -f rle or -f rle-bin"},
            {"--syntax of rle-bin",
             {"level", sample, "-f", "rle-bin", "--syntax", "sdas"},
             2,
             "tuilage-asm: --syntax has no effect on -f rle-bin"},
            {"--crlf of rle-bin",
             {"level", sample, "-f", "rle-bin", "--crlf"},
             2,
             "tuilage-asm: --crlf has no effect on -f rle-bin"},
            {"a label of no symbol",
             {"level", sample, "-f", "rle", "--label", "9x"},
             2,
             "tuilage-asm: --label '9x' is not a symbol gas takes"},
            {"no such format",
             {"level", sample, "-f", "rlebin"},
             2,
             "tuilage-asm: unknown format rlebin (text, bin, rle or rle-bin)"},
            {"rle of tiles", {"tiles", "-f", "rle"}, 2, "tuilage-asm: unknown format rle (text or bin)"},
        },
        {"-o", dir / "out"}, {dir / "out"});
}

// --stats: one line on standard error, the output unchanged.
TEST(RleCommand, StatsGivesTheSizesOnStandardError) {
    const RunResult plain = checkedAsm({"level", sampleLevel, "-f", "rle"});
    for (const std::string format : {"rle", "rle-bin"}) {
        const RunResult r = runAsm({"level", sampleLevel, "-f", format, "--stats"});
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + sampleLevel +
                             ": 2048 bytes, run-length 307 (15.0%), in place in a buffer of 2049\n");
        if (format == "rle") {
            EXPECT_EQ(r.out, plain.out);
        }
    }
    ScratchDir dir;
    writeLevel(dir / "blank.txt", Bytes(2048, 0));
    const RunResult blank = runAsm({"level", "-", "-f", "rle-bin", "--stats"}, dir / "blank.txt");
    EXPECT_EQ(blank.out, std::string("\xC8\x00\x00\x00", 4)) << blank;
    EXPECT_EQ(blank.err,
              "tuilage-asm: <stdin>: 2048 bytes, run-length 4 (0.2%), in place in a buffer of 2049\n");
}

}  // namespace
}  // namespace tuilage::test
