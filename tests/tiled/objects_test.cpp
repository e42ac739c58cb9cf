// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm objects and tileflags on maps and tilesets as the real Tiled
// saves them (TMX and JSON): every object shape and position rule, fields and
// their fallbacks, 0, 1 and 255 objects, each refusal with its place; tile
// flags from a .tsx, the .tsj Tiled exports, and a map tmx made to name it.
#include <gtest/gtest.h>

#include <filesystem>

#include "tiled/tiled_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// A map of the level's size whose only layer besides the ground is an object layer of these objects.
std::string mapWith(const std::vector<std::string>& objects, const std::string& layer = "things") {
    // The objects are whole elements with their ids, one line each; a newline inside one would
    // shift the lines the tests expect. The ground layer after them fills its 64 x 32 = 2048 cells
    // with gid 1.
    std::string tmx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"64\" "
        "height=\"32\" "
        "tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"3\" nextobjectid=\"999\">\n"
        " <tileset firstgid=\"1\" name=\"sheet\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"256\" "
        "columns=\"16\">\n"
        "  <image source=\"sheet.png\" width=\"128\" height=\"128\"/>\n"
        " </tileset>\n"
        " <objectgroup id=\"2\" name=\"" +
        layer + "\">\n";
    // Line 7 onwards: one object a line.
    for (const std::string& object : objects) tmx += "  " + object + "\n";
    tmx += " </objectgroup>\n <layer id=\"1\" name=\"ground\" width=\"64\" height=\"32\">\n  " +
           dataElement(std::vector<std::uint32_t>(2048, 1), encodingTable[0]) + "\n </layer>\n</map>\n";
    return tmx;
}
constexpr int firstObjectLine = 7;

// One object and what the program must make of it. The kind is written out instead of worked out
// from the types, so a row with a new type can change the numbers of the others: a type bat would
// become 1 and chest 2.
struct Placed {
    std::string name;
    std::string object;  // the <object> element, id given by the table's order
    int column, row;
    int kind;             // in name order of the table's types: chest 1, door 2, spawn 3
    int hp, score;        // the fields' values, fallbacks 0 and 500 where absent
    std::string warning;  // after "object ID: ", empty: none
};

// Cells are pixels divided by 8 and rounded down: x 13.5 gives column 1 and y 7 row 0, with a
// warning. A tile object's y is its bottom edge, so y 64 with height 8 has its top at 56 and lies
// in row 7, and y 8 is the top row, not row 1. The point at (504, 248) is in the last cell, (63,
// 31). A boolean true reads as 1.
const std::vector<Placed> placedTable = {
    {"point on a cell", R"(type="door" x="16" y="24"><point/></object>)", 2, 3, 2, 0, 500, ""},
    {"rectangle by its top-left", R"(type="chest" x="40" y="8" width="16" height="8"/>)", 5, 1, 1, 0, 500,
     ""},
    {"tile object by its bottom-left", R"(type="chest" gid="5" x="24" y="64" width="8" height="8"/>)", 3, 7,
     1, 0, 500, ""},
    {"tile object in the top row", R"(type="door" gid="1" x="0" y="8" width="8" height="8"/>)", 0, 0, 2, 0,
     500, ""},
    {"last cell of the level", R"(type="spawn" x="504" y="248"><point/></object>)", 63, 31, 3, 0, 500, ""},
    {"off its cell, rounded down", R"(type="spawn" x="13.5" y="7"><point/></object>)", 1, 0, 3, 0, 500,
     "at (13.5, 7) pixels, not on a cell of 8 x 8; rounded down to cell (1, 0)"},
    {"no type", R"(x="8" y="8" width="8" height="8"/>)", 1, 1, 0, 0, 500, "no type (class); its kind is 0"},
    {"ellipse", R"(type="door" x="32" y="32" width="8" height="8"><ellipse/></object>)", 4, 4, 2, 0, 500,
     "an ellipse, not a point, rectangle or tile; placed by its x and y as a rectangle is"},
    {"polygon", R"(type="door" x="48" y="16"><polygon points="0,0 8,0 8,8"/></object>)", 6, 2, 2, 0, 500,
     "a polygon, not a point, rectangle or tile; placed by its x and y as a rectangle is"},
    {"fields set",
     R"(type="chest" x="8" y="16"><properties><property name="hp" type="int" value="-3"/>)"
     R"(<property name="score" type="int" value="65535"/></properties><point/></object>)",
     1, 2, 1, -3, 65535, ""},
    {"a boolean field",
     R"(type="door" x="0" y="16"><properties><property name="hp" type="bool" value="true"/>)"
     R"(</properties><point/></object>)",
     0, 2, 2, 1, 500, ""},
};

std::vector<std::string> objectElements(const std::vector<Placed>& table) {
    std::vector<std::string> objects;
    for (std::size_t i = 0; i < table.size(); ++i)
        objects.push_back("<object id=\"" + std::to_string(i + 1) + "\" " + table[i].object);
    return objects;
}

// A count byte, then six bytes an object: column, row, kind, hp, and score with its low byte
// first. The masks take the two's-complement bytes, so hp -3 becomes 0xFD; the fallback 500 is
// 0x01F4, written F4 01. The one count byte holds the 255 objects of the largest table built here.
std::string expectedTable(const std::vector<Placed>& table) {
    std::string bytes(1, static_cast<char>(table.size()));
    for (const Placed& p : table) {
        for (const int b : {p.column, p.row, p.kind, p.hp & 0xFF, p.score & 0xFF, (p.score >> 8) & 0xFF})
            bytes += static_cast<char>(b);
    }
    return bytes;
}

// The fallback 500 does not fit in a byte, so losing the high byte of score would show even in
// rows that set no score.
const std::vector<std::string> fieldArgs{"--fields", "hp,score:16", "--default",
                                         "hp=0",     "--default",   "score=500"};

// Tiled's saves of a map: TMX and JSON, from the map as written here.
std::vector<std::string> tiledSaves(const ScratchDir& dir, const ScratchDir& home, const std::string& map) {
    std::vector<std::string> saves;
    for (const std::string extension : {"tmx", "json"}) {
        const std::string saved = dir / ("saved." + extension);
        const RunResult t = runTiled(home, {"--export-map", map, saved});
        // EXPECT, not ASSERT, because an ASSERT needs a function returning void. After a failed
        // export the path still joins the list, so the caller goes on to use it.
        EXPECT_EQ(t.exitCode, 0) << t;
        saves.push_back(saved);
    }
    return saves;
}

TEST(Objects, EveryShapeAndPositionRuleAsTiledSavesThem) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    ScratchDir dir, home;
    writeBytes(dir / "map.tmx", mapWith(objectElements(placedTable)));
    std::string warnings;
    for (std::size_t i = 0; i < placedTable.size(); ++i) {
        if (placedTable[i].warning.empty()) continue;
        warnings += "tuilage-asm: warning: map.tmx:" + std::to_string(firstObjectLine + i) + ": object " +
                    std::to_string(i + 1) + ": " + placedTable[i].warning + "\n";
    }
    std::vector<std::string> args{asmPath, "objects", "map.tmx", "-f", "bin", "-o", "table.bin"};
    args.insert(args.end(), fieldArgs.begin(), fieldArgs.end());
    const RunResult own = runIn(dir.path().string(), args);
    ASSERT_EQ(own.exitCode, 0) << own;
    EXPECT_EQ(own.err, warnings);
    EXPECT_TRUE(readBytes(dir / "table.bin") == expectedTable(placedTable));

    for (const std::string& saved : tiledSaves(dir, home, dir / "map.tmx")) {
        SCOPED_TRACE(saved);
        // Replaces the map's name and keeps the options. For the saves the table is compared but
        // not the warnings, whose expected text names map.tmx and its lines.
        args[2] = saved;
        const RunResult r = runIn(dir.path().string(), args);
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_TRUE(readBytes(dir / "table.bin") == expectedTable(placedTable));
    }
}

// Newer Tiled writes an object's type as its class, in either form.
TEST(Objects, ClassOfNewerTiledIsTheKind) {
    ScratchDir dir;
    writeBytes(dir / "class.tmx", mapWith({R"(<object id="1" class="spawn" x="8" y="8"><point/></object>)",
                                           R"(<object id="2" class="door" x="0" y="0"><point/></object>)"}));
    // The same two objects as in the TMX, with the point marked by a boolean member instead of a
    // child element. This map has neither a ground layer nor a tileset, so the command must do
    // without them.
    writeBytes(dir / "class.json",
               R"({"type": "map", "width": 64, "height": 32, "tilewidth": 8, "tileheight": 8, "layers": [)"
               R"({"type": "objectgroup", "name": "things", "objects": [)"
               R"({"id": 1, "class": "spawn", "x": 8, "y": 8, "point": true},)"
               R"({"id": 2, "class": "door", "x": 0, "y": 0, "point": true}]}]})");
    for (const std::string map : {"class.tmx", "class.json"}) {
        SCOPED_TRACE(map);
        const RunResult r = runProgram({asmPath, "objects", dir / map, "-f", "bin", "-o", dir / "t.bin"});
        ASSERT_EQ(r.exitCode, 0) << r;
        // Without --fields an object takes three bytes. After the count 2 come 1, 1, 2 for spawn
        // in cell (1, 1) and 0, 0, 1 for door in cell (0, 0), as door sorts before spawn. The
        // length 7 is needed because a string made from the pointer alone would end at the first
        // zero byte.
        EXPECT_TRUE(readBytes(dir / "t.bin") == std::string("\x02\x01\x01\x02\x00\x00\x01", 7));
    }
}

TEST(Objects, NoneOneAndAsManyAsTheCountHolds) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    // 255 is the most a count byte holds; 256 is among the refusals below. With 0 objects the
    // table is the single byte 0.
    for (const std::size_t count : {0, 1, 255}) {
        SCOPED_TRACE(count);
        ScratchDir dir, home;
        std::vector<Placed> table;
        for (std::size_t i = 0; i < count; ++i) {
            // Fills the level row by row, 64 cells a row, so no position is outside it: the last
            // of 255 objects, i = 254, is in cell (62, 3).
            const int column = static_cast<int>(i % 64), row = static_cast<int>(i / 64);
            // The types t0, t1 and t2 take turns and sort in that order, so type i % 3 is kind i %
            // 3 + 1. That also holds for a single object, where t0 is the only type.
            table.push_back({"",
                             "type=\"t" + std::to_string(i % 3) + "\" x=\"" + std::to_string(column * 8) +
                                 "\" y=\"" + std::to_string(row * 8) + "\"><point/></object>",
                             column, row, static_cast<int>(i % 3) + 1, 0, 500, ""});
        }
        writeBytes(dir / "map.tmx", mapWith(objectElements(table)));
        std::vector<std::string> maps{dir / "map.tmx"};
        for (const std::string& saved : tiledSaves(dir, home, dir / "map.tmx")) maps.push_back(saved);
        for (const std::string& map : maps) {
            std::vector<std::string> args{asmPath, "objects", map, "-f", "bin", "-o", dir / "t.bin"};
            args.insert(args.end(), fieldArgs.begin(), fieldArgs.end());
            const RunResult r = runProgram(args);
            ASSERT_EQ(r.exitCode, 0) << r;
            EXPECT_TRUE(readBytes(dir / "t.bin") == expectedTable(table)) << map;
        }
    }
}

TEST(Objects, RefusalsNameTheObjectAndItsLineAndWriteNothing) {
    // args are added to the common ones; where they are empty, no fields are asked for and the
    // refusal is about position or count.
    struct Case {
        std::string name;
        std::vector<std::string> objects;
        std::vector<std::string> args;
        std::string err;  // after "tuilage-asm: "
    };
    // One object more than a count byte holds. They share a cell inside the level, so their
    // positions are not the reason for the refusal.
    std::vector<std::string> many;
    for (int i = 1; i <= 256; ++i)
        many.push_back("<object id=\"" + std::to_string(i) +
                       "\" type=\"a\" x=\"0\" y=\"0\"><point/></object>");
    // x 512 / 8 is column 64, one past the last, 63; y -1 gives row -1 because rounding goes down
    // and not towards zero. The tile object at y 4 is 8 high, so its top is at -4, again row -1.
    // The ranges take signed and unsigned values alike, -128 to 255 for a byte, and 256 and -32769
    // are the first values outside theirs. A property without a type attribute counts as a string.
    const std::vector<Case> table = {
        {"right of the level",
         {R"(<object id="4" type="a" x="512" y="0"><point/></object>)"},
         {},
         "map.tmx:7: object 4: at (512, 0) pixels, cell (64, 0), outside the level's 64 x 32 cells.\n"},
        {"above the level",
         {R"(<object id="5" type="a" x="0" y="-1"><point/></object>)"},
         {},
         "map.tmx:7: object 5: at (0, -1) pixels, cell (0, -1), outside the level's 64 x 32 cells.\n"},
        {"tile object standing on the top edge",
         {R"(<object id="6" type="a" gid="1" x="0" y="4" width="8" height="8"/>)"},
         {},
         "map.tmx:7: object 6: at (0, -4) pixels, cell (0, -1), outside the level's 64 x 32 cells.\n"},
        {"below the level",
         {R"(<object id="7" type="a" x="0" y="256" width="8" height="8"/>)"},
         {},
         "map.tmx:7: object 7: at (0, 256) pixels, cell (0, 32), outside the level's 64 x 32 cells.\n"},
        {"256 objects",
         many,
         {},
         "map.tmx:6: object layer 'things' holds 256 objects; a table counts at most 255.\n"},
        {"missing field",
         {R"(<object id="1" type="a" x="0" y="0"><point/></object>)",
          R"(<object id="2" type="a" x="0" y="0"><point/></object>)"},
         {"--fields", "hp"},
         "map.tmx:7: object 1: no property 'hp' (or give --default hp=VALUE)\n"},
        {"field out of its byte",
         {R"(<object id="3" type="a" x="0" y="0"><properties>)"
          R"(<property name="hp" type="int" value="256"/></properties><point/></object>)"},
         {"--fields", "hp"},
         "map.tmx:7: object 3: property 'hp' is 256, outside a byte (-128 to 255)\n"},
        {"field out of its word",
         {R"(<object id="3" type="a" x="0" y="0"><properties>)"
          R"(<property name="hp" type="int" value="-32769"/></properties><point/></object>)"},
         {"--fields", "hp:16"},
         "map.tmx:7: object 3: property 'hp' is -32769, outside a word (-32768 to 65535)\n"},
        {"field of text",
         {R"(<object id="3" type="a" x="0" y="0"><properties>)"
          R"(<property name="hp" value="lots"/></properties><point/></object>)"},
         {"--fields", "hp"},
         "map.tmx:7: object 3: property 'hp' is of type string, not int or bool.\n"},
        {"no such layer",
         {},
         {"--layer", "enemies"},
         "map.tmx:2: 'enemies' is not the name of an object layer of the map.\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        writeBytes(dir / "map.tmx", mapWith(c.objects));
        std::vector<std::string> args{asmPath, "objects", "map.tmx", "-o", "out.s"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = runIn(dir.path().string(), args);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + c.err);
        // The folder is new for each case, so an out.s here could only come from the refused run.
        EXPECT_FALSE(fs::exists(dir / "out.s"));
    }
}

// The flags of the sheet's tiles: tile, then the flags set on it.
struct TileFlagCase {
    // The tile's id in the tileset, counted from 0, and so its index in the table of flags; not a
    // gid.
    int tile;
    std::vector<std::string> set;
};

const std::vector<TileFlagCase> flagTable = {
    {0, {"solid"}}, {1, {"solid", "ladder"}}, {17, {"deadly"}}, {200, {"ladder", "deadly"}}, {255, {"solid"}},
};
// The order gives the bits: solid is bit 0, ladder bit 1, deadly bit 2. It has to match the
// --flags list the test passes.
const std::vector<std::string> flagNames{"solid", "ladder", "deadly"};

std::string tsxWithFlags() {
    std::string tsx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset version=\"1.8\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"256\" "
        "columns=\"16\">\n <image source=\"tiles.png\" width=\"128\" height=\"128\"/>\n";
    for (const TileFlagCase& c : flagTable) {
        tsx += " <tile id=\"" + std::to_string(c.tile) + "\">\n  <properties>\n";
        for (const std::string& flag : flagNames) {
            const bool set = std::find(c.set.begin(), c.set.end(), flag) != c.set.end();
            // A flag written false reads as clear, as one not written at all does.
            if (set || c.tile == 17)
                tsx += "   <property name=\"" + flag + "\" type=\"bool\" value=\"" +
                       (set ? "true" : "false") + "\"/>\n";
        }
        // An integer beside the flags: it must not disturb the table when it is not asked for, and
        // is refused when named as a flag.
        tsx += "   <property name=\"score\" type=\"int\" value=\"10\"/>\n  </properties>\n </tile>\n";
    }
    return tsx + "</tileset>\n";
}

std::string expectedFlags() {
    std::string bytes(256, '\0');
    for (const TileFlagCase& c : flagTable) {
        // Bit k belongs to the name at index k: tile 1 gets 1 + 2 = 3, tile 17 gets 4 and tile 200
        // gets 2 + 4 = 6. Tiles not in flagTable stay 0.
        for (std::size_t k = 0; k < flagNames.size(); ++k) {
            if (std::find(c.set.begin(), c.set.end(), flagNames[k]) != c.set.end())
                bytes[static_cast<std::size_t>(c.tile)] = static_cast<char>(bytes[c.tile] | (1 << k));
        }
    }
    return bytes;
}

TEST(TileFlags, FromTheTilesetTiledSavesAndTheMapThatNamesIt) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    ScratchDir dir, home;
    writeBytes(dir / "tiles.tsx", tsxWithFlags());
    // tiles.tsx names tiles.png as its image and the tmx command takes the same picture as its
    // sheet, so it is made before either is used.
    ASSERT_EQ(
        runProgram({asmPath, "render", dataDir + "/../../examples/sample_level.txt", "-o", dir / "tiles.png"})
            .exitCode,
        0);
    const RunResult exported = runTiled(home, {"--export-tileset", dir / "tiles.tsx", dir / "tiles.tsj"});
    ASSERT_EQ(exported.exitCode, 0) << exported;

    // tmx names the tileset beside the sheet instead of writing one, and Tiled keeps naming it.
    writeBytes(dir / "level.txt", levelFileText(CellMap()));
    // tiles.tsx is already beside tiles.png here. Once it is renamed below, the same command
    // writes a tileset of its own, with own.tileset.png as its image.
    const RunResult tmx = runProgram(
        {asmPath, "tmx", dir / "level.txt", "--sheet", dir / "tiles.png", "-o", dir / "level.tmx"});
    ASSERT_EQ(tmx.exitCode, 0) << tmx;
    EXPECT_NE(readBytes(dir / "level.tmx").find("<tileset firstgid=\"1\" source=\"tiles.tsx\"/>"),
              std::string::npos);
    const RunResult saved = runTiled(home, {"--export-map", dir / "level.tmx", dir / "level.json"});
    ASSERT_EQ(saved.exitCode, 0) << saved;
    EXPECT_NE(readBytes(dir / "level.json").find("tiles.tsx"), std::string::npos);
    // There is no -o, so the level comes on standard output. It must equal the text tmx was given,
    // after the way through TMX and Tiled's JSON.
    const RunResult back = runProgram({asmPath, "fromtmx", dir / "level.json"});
    EXPECT_EQ(back.exitCode, 0) << back;
    EXPECT_TRUE(back.out == levelFileText(CellMap()));

    // The two maps name the tileset file rather than hold its flags, so reading them has to follow
    // that name to give the same table.
    for (const std::string file : {"tiles.tsx", "tiles.tsj", "level.tmx", "level.json"}) {
        SCOPED_TRACE(file);
        const RunResult r = runProgram({asmPath, "tileflags", dir / file, "--flags", "solid,ladder,deadly",
                                        "-f", "bin", "-o", dir / "flags.bin"});
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(readBytes(dir / "flags.bin") == expectedFlags());
    }
    // --tileset names another file; a map without it gets its own tileset again.
    fs::rename(dir / "tiles.tsx", dir / "kept.tsx");
    ASSERT_EQ(runProgram({asmPath, "tmx", dir / "level.txt", "--sheet", dir / "tiles.png", "--tileset",
                          dir / "kept.tsx", "-o", dir / "named.tmx"})
                  .exitCode,
              0);
    EXPECT_NE(readBytes(dir / "named.tmx").find("source=\"kept.tsx\""), std::string::npos);
    ASSERT_EQ(
        runProgram({asmPath, "tmx", dir / "level.txt", "--sheet", dir / "tiles.png", "-o", dir / "own.tmx"})
            .exitCode,
        0);
    EXPECT_NE(readBytes(dir / "own.tmx").find("<image source=\"own.tileset.png\""), std::string::npos);
}

TEST(TileFlags, RefusalsSayWhereAndWriteNothing) {
    ScratchDir dir;
    writeBytes(dir / "tiles.tsx", tsxWithFlags());
    struct Case {
        std::vector<std::string> args;
        // 1 for a fault in the input's contents, 2 for one in the command line.
        int status;
        std::string err;  // the first line of standard error
    };
    // Nine names are one more than a byte has bits. The cases give --label except where its
    // absence is the point, so that this is not what gets refused.
    const std::vector<Case> table = {
        {{"--flags", "score", "--label", "tf"},
         1,
         "tuilage-asm: tiles.tsx:7: tile 0: property 'score' is of type int, "
         "not bool."},
        {{"--flags", "a,b,c,d,e,f,g,h,i", "--label", "tf"},
         2,
         "tuilage-asm: --flags names 9 flags; a byte holds 8"},
        {{"--flags", "solid,solid", "--label", "tf"}, 2, "tuilage-asm: --flags names solid twice"},
        {{"--flags", "solid"},
         2,
         "tuilage-asm: tileflags needs --label NAME, the table's label and its symbols' prefix"},
        {{"--label", "tf"}, 2, "tuilage-asm: tileflags needs --flags A,B,..., the tiles' properties to read"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.err);
        std::vector<std::string> args{asmPath, "tileflags", "tiles.tsx", "-o", "out.s"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        const RunResult r = runIn(dir.path().string(), args);
        EXPECT_EQ(r.exitCode, c.status) << r;
        // If there is no newline, find gives npos and substr the whole text.
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
        EXPECT_FALSE(fs::exists(dir / "out.s"));
    }
}

}  // namespace
}  // namespace tuilage::test
