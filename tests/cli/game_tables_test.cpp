// SPDX-License-Identifier: GPL-2.0-or-later
// The entity and tile flag tables assembled by each real assembler and
// compiled by sdcc: the listing's bytes are those of -f bin, and the kinds'
// and flags' symbols have the values the table uses.
#include <gtest/gtest.h>

#include "cli/assemblers.h"
#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

// Builds the object and tile flag tables twice, once as raw bytes with -f bin and once as a source
// listing, and expects the assembled or compiled listing to give the same bytes. The map comes
// from mapText, and probe appends data that spells out the symbols' values, so that one comparison
// covers both the table and its symbols. The parameterised test goes through the listing syntaxes
// one at a time. The plain tests link the C headers' declarations with gcc and check that clashing
// kinds are refused. Both runs of a pair need the same map and the same fields, or their bytes
// differ for reasons of the test's own.
std::string name(Syntax syntax) { return std::string(syntaxName(syntax)); }

// A small map of three kinds of objects and one without, with a tileset marking a few tiles.
std::string mapText(bool withObjects) {
    // Tile ids count from 0 while the layer's numbers and gid count from firstgid 1, so gid 3 is
    // tile id 2. The marked tiles are 2, 9, which carries two flags, and 255, the last of the 256.
    // The layer and tileset are the same with or without objects, so the flag table does not
    // depend on withObjects.
    std::string tmx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.8\" orientation=\"orthogonal\" width=\"4\" height=\"2\" tilewidth=\"8\" "
        "tileheight=\"8\">\n"
        " <tileset firstgid=\"1\" name=\"t\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"256\" "
        "columns=\"16\">\n"
        "  <image source=\"t.png\" width=\"128\" height=\"128\"/>\n"
        "  <tile id=\"2\"><properties><property name=\"solid\" type=\"bool\" "
        "value=\"true\"/></properties></tile>\n"
        "  <tile id=\"9\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/>"
        "<property name=\"deadly\" type=\"bool\" value=\"true\"/></properties></tile>\n"
        "  <tile id=\"255\"><properties><property name=\"ladder\" type=\"bool\" "
        "value=\"true\"/></properties></tile>\n"
        " </tileset>\n"
        " <layer id=\"1\" name=\"ground\" width=\"4\" height=\"2\"><data "
        "encoding=\"csv\">1,2,3,4,5,6,7,8</data>"
        "</layer>\n"
        " <objectgroup id=\"2\" name=\"things\">\n";
    // The objects differ in what they state: the first door gives both hp and score, the chest and
    // spawn give neither and need the defaults, and the last door gives hp as a bool and no score.
    // Door comes first in the map and occurs twice, so numbering by first appearance would give
    // other values than the sorted order the tests expect.
    if (withObjects) {
        tmx +=
            "  <object id=\"1\" type=\"door\" x=\"16\" y=\"8\"><properties><property name=\"hp\" "
            "type=\"int\" "
            "value=\"-2\"/><property name=\"score\" type=\"int\" "
            "value=\"1000\"/></properties><point/></object>\n"
            "  <object id=\"2\" type=\"chest\" gid=\"3\" x=\"504\" y=\"256\" width=\"8\" height=\"8\"/>\n"
            "  <object id=\"3\" type=\"spawn\" x=\"0\" y=\"0\" width=\"8\" height=\"8\"/>\n"
            "  <object id=\"4\" type=\"door\" x=\"8\" y=\"0\"><properties><property name=\"hp\" "
            "type=\"bool\" "
            "value=\"true\"/></properties><point/></object>\n";
    }
    // Without objects the group is still there but empty. KindsThatMeetInOneSymbolAreRefused finds
    // this closing tag by its exact text, leading space included, to insert its own objects.
    return tmx + " </objectgroup>\n</map>\n";
}

// Data after the listing that holds the symbols' values, a byte each.
std::string probe(Syntax syntax, const std::vector<std::string>& symbols) {
    std::string list;
    for (const std::string& symbol : symbols) list += (list.empty() ? "" : ",") + symbol;
    // A row without an assembler is C, where the values become a second array after the table's.
    // Its size is the number of symbols, so callers pass at least one.
    if (!syntaxRow(syntax).assembler) {
        return "const unsigned char probe[" + std::to_string(symbols.size()) + "] = {" + list + "};\n";
    }
    std::string line;
    // The other syntaxes take the same comma-separated list as the operand of their own byte
    // directive.
    appendInstruction(line, syntax, byteDirective(syntax), list);
    return line;
}

class GameTablesAssembled : public ::testing::TestWithParam<Syntax> {
protected:
    // A fatal failure here keeps the test body from running, so a missing assembler shows as a
    // failure and not as a skipped test.
    void SetUp() override { ASSERT_TRUE(assemblerInstalled(GetParam())); }
    ScratchDir dir;
};

TEST_P(GameTablesAssembled, ListingsHoldTheBinaryTablesAndTheSymbolsTheirValues) {
    const Syntax syntax = GetParam();
    for (const bool withObjects : {true, false}) {
        SCOPED_TRACE(withObjects ? "four objects" : "no objects");
        const std::string map = dir / "world.tmx";
        writeBytes(map, mapText(withObjects));
        // The score needs its 16 bits: neither the map's 1000 nor the default 300 fits a byte. The
        // hp field keeps the default width.
        const std::vector<std::string> fields{"--fields", "hp,score:16", "--default",
                                              "hp=7",     "--default",   "score=300"};
        std::vector<std::string> bin{"objects", map, "-f", "bin"};
        bin.insert(bin.end(), fields.begin(), fields.end());
        const std::string table = checkedAsm(bin).out;
        // One byte comes before the entries and is there even for an empty map. Each entry takes
        // six bytes, three of them the fields (one for hp, two for score), so four objects give 1
        // + 4 * 6 = 25.
        ASSERT_EQ(table.size(), withObjects ? 1u + 4 * 6 : 1u);

        std::vector<std::string> text{"objects", map, "--syntax", name(syntax), "--label", "things"};
        text.insert(text.end(), fields.begin(), fields.end());
        std::string source = checkedAsm(text).out;
        std::vector<std::string> kinds;
        std::string kindBytes;
        if (withObjects) {
            // Kinds are numbered from 1 in alphabetical order, whatever their order in the map.
            kinds = {"things_KIND_chest", "things_KIND_door", "things_KIND_spawn"};
            kindBytes = "\x01\x02\x03";
        }
        if (!kinds.empty()) source += probe(syntax, kinds);
        const Assembled assembled = assembleText(syntax, dir, source);
        ASSERT_TRUE(assembled.ok) << assembled << source;
        // Comparing inside EXPECT_TRUE keeps the binary bytes out of the failure message.
        EXPECT_TRUE(assembled.bytes == table + kindBytes);
    }

    // Without a label the symbols are named after the map's file.
    if (syntaxRow(syntax).assembler) {
        // The loop's last pass left the map without objects, so it is written again to have a
        // spawn kind.
        writeBytes(dir / "world.tmx", mapText(true));
        const std::string source = checkedAsm({"objects", dir / "world.tmx", "--syntax", name(syntax)}).out +
                                   probe(syntax, {"world_KIND_spawn"});
        const Assembled assembled = assembleText(syntax, dir, source);
        ASSERT_TRUE(assembled.ok) << assembled;
        // The probe comes last in the source, so the final byte is the symbol's value: spawn is
        // third after chest and door.
        EXPECT_EQ(assembled.bytes.back(), '\x03');
    }

    // For C the map on disk is still the one without objects, which changes nothing here because
    // the flags come from the tileset.
    const std::string flags =
        checkedAsm({"tileflags", dir / "world.tmx", "--flags", "solid,ladder,deadly", "-f", "bin"}).out;
    ASSERT_EQ(flags.size(), 256u);
    const std::string source = checkedAsm({"tileflags", dir / "world.tmx", "--flags", "solid,ladder,deadly",
                                           "--label", "tile_flags", "--syntax", name(syntax)})
                                   .out +
                               probe(syntax, {"tile_flags_SOLID", "tile_flags_LADDER", "tile_flags_DEADLY"});
    const Assembled assembled = assembleText(syntax, dir, source);
    ASSERT_TRUE(assembled.ok) << assembled;
    // Each flag's bit follows its place in --flags, not the map: solid 1, ladder 2, deadly 4.
    EXPECT_TRUE(assembled.bytes == flags + "\x01\x02\x04");
    // The table is indexed by tile id. Tile 9 is solid and deadly, 1 + 4 = 5, and tile 255 has
    // only ladder, 2.
    EXPECT_EQ(flags[2], '\x01');
    EXPECT_EQ(flags[9], '\x05');
    EXPECT_EQ(flags[255], '\x02');
}

INSTANTIATE_TEST_SUITE_P(Syntaxes, GameTablesAssembled, ::testing::ValuesIn(listingSyntaxes), syntaxTestName);

// C code that includes the header alone gets each table with its size and
// the kinds' and flags' values; the rooms' table points at each room's array.
TEST(GameTables, HeadersGiveGccTheTablesAndTheirSymbols) {
    ASSERT_TRUE(onPath("gcc")) << "gcc not found: install the Debian package gcc";
    ScratchDir dir;
    writeBytes(dir / "world.tmx", mapText(true));
    const std::string level = dataDir + "/../../examples/sample_level.txt";
    checkedAsm({"objects", dir / "world.tmx", "--syntax", "c", "--label", "things", "--fields", "hp",
                "--default", "hp=0", "--header", dir / "things.h", "-o", dir / "things.c"});
    checkedAsm({"tileflags", dir / "world.tmx", "--flags", "solid,ladder,deadly", "--syntax", "c", "--label",
                "flags", "--header", dir / "flags.h", "-o", dir / "flags.c"});
    // Rooms of 32 by 16 cells cut the level into four, each an array of 32 * 16 = 512 bytes, which
    // is the length main.c writes for each room.
    checkedAsm({"level", level, "--rooms", "32x16", "--syntax", "c", "--label", "room", "--header",
                dir / "room.h", "-o", dir / "room.c"});
    writeBytes(
        dir / "main.c",
        "#include <stdio.h>\n#include \"things.h\"\n#include \"flags.h\"\n#include \"room.h\"\n"
        "int main(void) {\n"
        "    const unsigned char symbols[] = {things_KIND_chest, things_KIND_door, things_KIND_spawn,\n"
        "                                     flags_SOLID, flags_LADDER, flags_DEADLY, room_count};\n"
        "    unsigned k;\n"
        "    if (fwrite(symbols, 1, sizeof symbols, stdout) != sizeof symbols) return 1;\n"
        "    if (fwrite(things, 1, sizeof things, stdout) != sizeof things) return 1;\n"
        "    if (fwrite(flags, 1, sizeof flags, stdout) != sizeof flags) return 1;\n"
        "    for (k = 0; k < room_count; ++k) if (fwrite(room[k], 1, 512, stdout) != 512) return 1;\n"
        "    return room[1] == room_1 ? 0 : 1;\n}\n");
    const RunResult built =
        runProgram({"gcc", "-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic-errors", "-o",
                    dir / "program", dir / "main.c", dir / "things.c", dir / "flags.c", dir / "room.c"});
    ASSERT_EQ(built.exitCode, 0) << built;
    const RunResult run = runProgram({dir / "program"});
    ASSERT_EQ(run.exitCode, 0) << run;
    // Three kinds, three flags and then room_count, 4, in the order of main.c's symbols array.
    std::string expected("\x01\x02\x03\x01\x02\x04\x04", 7);
    expected +=
        checkedAsm({"objects", dir / "world.tmx", "--fields", "hp", "--default", "hp=0", "-f", "bin"}).out;
    expected +=
        checkedAsm({"tileflags", dir / "world.tmx", "--flags", "solid,ladder,deadly", "-f", "bin"}).out;
    // Rooms are numbered left to right, then top to bottom, so the windows must come in this order
    // to match room[0] to room[3].
    for (const std::string window : {"0,0,32,16", "32,0,32,16", "0,16,32,16", "32,16,32,16"})
        expected += checkedAsm({"level", level, "--window", window, "-f", "bin"}).out;
    EXPECT_TRUE(run.out == expected);
}

// Two kinds that one symbol would stand for are refused, not merged.
TEST(GameTables, KindsThatMeetInOneSymbolAreRefused) {
    ScratchDir dir;
    std::string map = mapText(false);
    // Replacing zero characters inserts the objects ahead of the closing tag. If mapText no longer
    // held that text, find would give npos and replace would throw.
    map.replace(map.find(" </objectgroup>"), 0,
                "  <object id=\"1\" type=\"big door\" x=\"0\" y=\"0\"><point/></object>\n"
                "  <object id=\"2\" type=\"big_door\" x=\"0\" y=\"0\"><point/></object>\n");
    writeBytes(dir / "m.tmx", map);
    const RunResult r = runAsm({"objects", dir / "m.tmx", "--label", "t", "-o", dir / "out.s"});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_EQ(r.err, "tuilage-asm: 'big door' and 'big_door' both become the symbol t_KIND_big_door.\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "out.s"));
    // -f bin has no symbols, so nothing meets there.
    EXPECT_EQ(runAsm({"objects", dir / "m.tmx", "-f", "bin", "-o", dir / "out.bin"}).exitCode, 0);
}

}  // namespace
}  // namespace tuilage::test
