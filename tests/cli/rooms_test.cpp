// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm level --window and --rooms end to end: windows at the level's
// corners in every syntax and format, assembled (C compiled by sdcc) to the
// window's cells; rooms of several sizes behind their table, each room's
// bytes checked, the run-length ones decoded in the emulator; the refusals.
#include <gtest/gtest.h>

#include <random>

#include "cli/assemblers.h"
#include "cli/cli_support.h"
#include "level/level_file.h"
#include "listing/rle.h"
#include "listing/rle_decoder.h"
#include "support/z80_machine.h"

namespace tuilage::test {
namespace {

// Checks cut-outs of one generated level against a copy of its cells kept in memory.
// writeTestLevel fills that copy and the input file together, and cellsOf takes the expected bytes
// straight from the copy, so expectations don't pass through the command line tool. Binary and
// text output are tied to each other: run-length bytes are decoded once on the host, then
// assembled text only has to equal them. The rooms test follows the table's words as a Z80 program
// would, and needs the decoder assembled before its first run-length room.
const std::string decoderDir = dataDir + "/../../listing/z80";

std::string name(Syntax syntax) { return std::string(syntaxName(syntax)); }

// A level of runs and noise, every cell a byte, its cells kept for the expectations.
struct TestLevel {
    // Must stay equal to what the file at path holds, as the tests read expected cells from here
    // and hand only path to the tool.
    CellMap map;
    std::string path;
};

// The fixed seed gives the same level on each run and platform. About one cell in three is noise
// from 0 to 255; the others take their row band's value, (r / 4) % 7, so row 13 has 3 and rows 28
// to 31 are back at 0. Neighbouring cells of a band therefore form runs broken by noise.
TestLevel writeTestLevel(const ScratchDir& dir) {
    TestLevel level;
    std::mt19937 random(27);
    for (int r = 0; r < levelRows; ++r) {
        for (int c = 0; c < levelColumns; ++c)
            level.map.set(c, r, random() % 3 == 0 ? static_cast<int>(random() % 256) : (r / 4) % 7);
    }
    level.path = dir / "level.txt";
    writeBytes(level.path, levelFileText(level.map));
    return level;
}

// Joins the cells row by row, left to right, the order the tool's output is compared in. Values
// above 127 keep their bit pattern in the char. The rectangle must lie inside the level, as
// nothing here checks it.
std::string cellsOf(const CellMap& map, int column, int row, int width, int height) {
    std::string bytes;
    for (int r = row; r < row + height; ++r) {
        for (int c = column; c < column + width; ++c) bytes += static_cast<char>(map.get(c, r));
    }
    return bytes;
}

// Decodes on the host into exactly size bytes. Requiring consumed to equal the whole input catches
// trailing bytes that a comparison of the cells alone would miss. The checks are EXPECT, so the
// caller still gets the buffer to compare.
std::string decoded(const std::string& packed, std::size_t size) {
    std::vector<std::uint8_t> out(size);
    const std::vector<std::uint8_t> data(packed.begin(), packed.end());
    const RleDecoded result = rleDecode(data, out);
    EXPECT_EQ(result.written, size);
    EXPECT_EQ(result.consumed, data.size());
    return std::string(out.begin(), out.end());
}

struct Window {
    std::string name;
    int column, row, width, height;
};

// A screen at each corner, the whole level, a single cell in the last corner, an odd strip.
const Window windows[] = {
    {"top left screen", 0, 0, 32, 24},     {"top right screen", 32, 0, 32, 24},
    {"bottom left screen", 0, 8, 32, 24},  {"bottom right screen", 32, 8, 32, 24},
    {"whole level", 0, 0, 64, 32},         {"last cell", 63, 31, 1, 1},
    {"strip of 17 columns", 5, 30, 17, 2},
};

class WindowAssembled : public ::testing::TestWithParam<Syntax> {
protected:
    // A fatal failure here keeps the test body from running, so a missing assembler shows as a
    // failure and not as a silent skip.
    void SetUp() override { ASSERT_TRUE(assemblerInstalled(GetParam())); }
    ScratchDir dir;
};

TEST_P(WindowAssembled, EveryFormatHoldsTheWindowsCellsAlone) {
    const Syntax syntax = GetParam();
    const TestLevel level = writeTestLevel(dir);
    for (const Window& w : windows) {
        SCOPED_TRACE(w.name);
        const std::string expected = cellsOf(level.map, w.column, w.row, w.width, w.height);
        // Order is column, row, width, height: the strip becomes 5,30,17,2, which covers columns 5
        // to 21 of rows 30 and 31, 34 cells.
        const std::string window = std::to_string(w.column) + "," + std::to_string(w.row) + "," +
                                   std::to_string(w.width) + "," + std::to_string(w.height);
        const std::vector<std::string> base{"level", level.path, "--window", window};
        // Copies base on each call, so options of one format don't leak into the next.
        const auto with = [&](std::vector<std::string> more) {
            std::vector<std::string> args = base;
            args.insert(args.end(), more.begin(), more.end());
            return checkedAsm(args).out;
        };
        // Comparing inside EXPECT_TRUE keeps up to 2048 raw bytes out of the failure message.
        EXPECT_TRUE(with({"-f", "bin"}) == expected);
        const std::string packed = with({"-f", "rle-bin"});
        EXPECT_TRUE(decoded(packed, expected.size()) == expected);

        const Assembled listing =
            assembleText(syntax, dir, with({"--syntax", name(syntax), "--label", "screen"}));
        ASSERT_TRUE(listing.ok) << listing;
        EXPECT_TRUE(listing.bytes == expected);
        const Assembled rle =
            assembleText(syntax, dir, with({"--syntax", name(syntax), "--label", "screen", "-f", "rle"}));
        ASSERT_TRUE(rle.ok) << rle;
        // packed was decoded and compared above, so equal bytes are enough here.
        EXPECT_TRUE(rle.bytes == packed);
    }
}

INSTANTIATE_TEST_SUITE_P(Syntaxes, WindowAssembled, ::testing::ValuesIn(listingSyntaxes), syntaxTestName);

struct RoomSize {
    int width, height;
};

class RoomsAssembled : public ::testing::TestWithParam<Syntax> {
protected:
    void SetUp() override { ASSERT_TRUE(assemblerInstalled(GetParam())); }
    ScratchDir dir;
};

// The table's words give each room's place; after the listing, words of the
// assembler's own NAME_count and last room label check the symbols.
TEST_P(RoomsAssembled, TableGivesEachRoomItsCells) {
    const Syntax syntax = GetParam();
    const TestLevel level = writeTestLevel(dir);
    // Assembled once per syntax; its bytes are loaded again for each room that is decoded below.
    const Assembled decoder = assemble(syntax, dir, decoderDir + "/" + std::string(rleDecoderFile(syntax)));
    ASSERT_TRUE(decoder.ok) << decoder;
    for (const RoomSize size : {RoomSize{64, 32}, RoomSize{32, 16}, RoomSize{16, 8}, RoomSize{32, 32},
                                RoomSize{8, 4}, RoomSize{1, 1}}) {
        for (const bool runLength : {false, true}) {
            const std::string rooms = std::to_string(size.width) + "x" + std::to_string(size.height);
            SCOPED_TRACE(rooms + (runLength ? " rle" : " raw"));
            std::vector<std::string> args{"level",   level.path, "--rooms",  rooms,
                                          "--label", "room",     "--syntax", name(syntax)};
            if (runLength) args.insert(args.end(), {"-f", "rle"});
            std::string source = checkedAsm(args).out;
            // Rooms per row times rows of rooms: 16x8 gives 4 * 4 = 16, 1x1 gives 2048.
            const std::size_t count = (64 / size.width) * (32 / size.height);
            // These two words add four bytes at the very end; the checks below find them by
            // counting back from the end and allow for them in the total size.
            appendInstruction(source, syntax, wordDirective(syntax), "room_count");
            appendInstruction(source, syntax, wordDirective(syntax), "room_" + std::to_string(count - 1));
            const Assembled assembled = assembleText(syntax, dir, source);
            ASSERT_TRUE(assembled.ok) << assembled;
            const std::string& bytes = assembled.bytes;
            ASSERT_EQ(wordAt(bytes, bytes.size() - 4), count);
            // The last room's label must equal the last table entry, for four rooms the word at
            // offset 6.
            ASSERT_EQ(wordAt(bytes, bytes.size() - 2), wordAt(bytes, 2 * (count - 1)));
            // Expected offset of the next room, starting just past the two-byte table entries. Raw
            // 32x16 rooms come at 8, 520, 1032 and 1544, ending at 2056, and the appended words
            // make 2060.
            std::size_t at = 2 * count;
            for (std::size_t k = 0; k < count; ++k) {
                SCOPED_TRACE("room " + std::to_string(k));
                // Rooms are numbered row by row: for 16x8, room 5 starts at column (5 % 4) * 16 =
                // 16 and row (5 / 4) * 8 = 8.
                const int column = static_cast<int>(k % (64 / size.width)) * size.width;
                const int row = static_cast<int>(k / (64 / size.width)) * size.height;
                const std::string cells = cellsOf(level.map, column, row, size.width, size.height);
                const std::size_t address = wordAt(bytes, 2 * k);
                // Table words serve directly as offsets into bytes, as the listing is assembled
                // from address 0. Stopping on a mismatch keeps the substr calls below from
                // starting at a wrong place.
                ASSERT_EQ(address, at) << "rooms one after the other behind the table";
                if (!runLength) {
                    ASSERT_TRUE(bytes.substr(address, cells.size()) == cells);
                    at += cells.size();
                    continue;
                }
                // The window's own run-length bytes, which WindowAssembled checks against -f rle-bin.
                const std::vector<std::uint8_t> compressed =
                    rleCompress(std::vector<std::uint8_t>(cells.begin(), cells.end()));
                const std::string packed(compressed.begin(), compressed.end());
                ASSERT_TRUE(bytes.substr(address, packed.size()) == packed);
                at += packed.size();
                // The shipped routine decodes the first and the last room from their table entries.
                if (k != 0 && k + 1 != count) continue;
                // The routine has room up to 0x0FFF before the listing loaded at origin would
                // overwrite it. The largest room, 2048 cells, fills 0x8000 to 0x87FF.
                constexpr std::uint16_t routine = 0x0100, origin = 0x1000, buffer = 0x8000;
                // Keeps the packed data below the buffer, so that decoding can't overwrite its own
                // source.
                ASSERT_LT(origin + bytes.size(), buffer);
                // A new machine for each decoded room, so cells left by an earlier one can't make
                // the comparison pass.
                Z80Machine z80;
                z80.load(routine, Bytes(decoder.bytes.begin(), decoder.bytes.end()));
                z80.load(origin, Bytes(bytes.begin(), bytes.end()));
                // The table counts from 0 but the listing sits at origin, hence the sum: an entry
                // of 8 becomes 0x1008.
                z80.setReg(regHL, static_cast<std::uint16_t>(origin + address));
                z80.setReg(regDE, buffer);
                ASSERT_TRUE(z80.call(routine, 1'000'000).returned);
                EXPECT_TRUE(std::string(z80.memory.begin() + buffer,
                                        z80.memory.begin() + buffer + cells.size()) == cells);
            }
            ASSERT_EQ(bytes.size(), at + 4) << "nothing else in the listing";
        }
    }
}

// A syntax in this list needs both a decoder source and a word directive, as the test asks for
// each.
INSTANTIATE_TEST_SUITE_P(Assemblers, RoomsAssembled, ::testing::ValuesIn(allSyntaxes), syntaxTestName);

TEST(Rooms, RefusalsWriteNothing) {
    ScratchDir dir;
    const TestLevel level = writeTestLevel(dir);
    const std::string out = dir / "out.s";
    // Puts -o out in every refused command, so each case names a file that could have been
    // written.
    const auto level_ = [&](std::vector<std::string> more) {
        std::vector<std::string> args{"level", level.path, "-o", out};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    };
    // Ending for windows that are malformed or empty, a negative column included.
    const std::string badWindow = ": X,Y,W,H, whole numbers, the window inside the 64 x 32 level";
    // Ending for well-formed windows that are too far over: 33 + 32 = 65 columns, or 9 + 24 = 33
    // rows.
    const std::string outside = " reaches outside the level: columns 0 to 63, rows 0 to 31";
    const std::string badRooms = ": WxH, W dividing 64 and H dividing 32";
    // Each case has one thing wrong. The bad room sizes carry a label so that the missing-label
    // refusal can't answer for them, and the window given along with rooms is a valid one, leaving
    // only the combination to refuse.
    expectRefusals(
        {
            {"window past the right", level_({"--window", "33,0,32,24"}), 2,
             "tuilage-asm: --window 33,0,32,24" + outside},
            {"window past the bottom", level_({"--window", "0,9,32,24"}), 2,
             "tuilage-asm: --window 0,9,32,24" + outside},
            {"window of no width", level_({"--window", "0,0,0,24"}), 2,
             "tuilage-asm: --window 0,0,0,24" + badWindow},
            {"three numbers", level_({"--window", "0,0,32"}), 2, "tuilage-asm: --window 0,0,32" + badWindow},
            {"negative column", level_({"--window", "-1,0,32,24"}), 2,
             "tuilage-asm: --window -1,0,32,24" + badWindow},
            {"rooms not dividing", level_({"--rooms", "24x16", "--label", "r"}), 2,
             "tuilage-asm: --rooms 24x16" + badRooms},
            {"rooms of no height", level_({"--rooms", "32x0", "--label", "r"}), 2,
             "tuilage-asm: --rooms 32x0" + badRooms},
            {"rooms without label", level_({"--rooms", "32x16"}), 2,
             "tuilage-asm: --rooms needs --label NAME, the table's label"},
            {"rooms as raw bytes", level_({"--rooms", "32x16", "--label", "r", "-f", "bin"}), 2,
             "tuilage-asm: --rooms writes -f text or -f rle, not bin: its table of addresses needs the "
             "assembler"},
            {"rooms and a window", level_({"--rooms", "32x16", "--label", "r", "--window", "0,0,1,1"}), 2,
             "tuilage-asm: --rooms and --window do not go together"},
        },
        {}, {out});
}

}  // namespace
}  // namespace tuilage::test
