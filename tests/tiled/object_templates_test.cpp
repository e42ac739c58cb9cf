// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm objects on what a tile object and a template instance leave to
// their tile and template, and on turned objects, in the map and Tiled's saves.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "formats/tiled/tiled_objects.h"
#include "tiled/tiled_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// Tile 4 has a type and hp 7, tile 5 no type but hp 2 and score 50. At firstgid 1 a gid is the
// tile's id plus 1, so gid 5 below means tile 4 and gid 6 tile 5.
constexpr const char* tilesTsx =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<tileset version=\"1.8\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"256\" "
    "columns=\"16\">\n"
    " <image source=\"tiles.png\" width=\"128\" height=\"128\"/>\n"
    " <tile id=\"4\" type=\"chest\">\n  <properties>\n   <property name=\"hp\" type=\"int\" value=\"7\"/>\n"
    "  </properties>\n </tile>\n"
    " <tile id=\"5\">\n  <properties>\n   <property name=\"hp\" type=\"int\" value=\"2\"/>\n"
    "   <property name=\"score\" type=\"int\" value=\"50\"/>\n  </properties>\n </tile>\n"
    "</tileset>\n";

// The templates the maps below use, as Tiled 1.8 saves them.
const std::vector<std::pair<std::string, std::string>> templateFiles = {
    {"tpl/enemy.tx",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <tileset firstgid=\"1\" "
     "source=\"../tiles.tsx\"/>\n"
     " <object name=\"enemy\" type=\"enemy\" gid=\"5\" width=\"8\" height=\"8\">\n  <properties>\n"
     "   <property name=\"score\" type=\"int\" value=\"300\"/>\n  </properties>\n </object>\n</template>\n"},
    {"tpl/bat.tj",
     R"({ "object": { "gid": 6, "height": 8, "id": 0, "name": "bat", "rotation": 0, "type": "bat",)"
     R"( "visible": true, "width": 8 }, "tileset": { "firstgid": 1, "source": "../tiles.tsx" },)"
     R"( "type": "template" })"},
    {"spawn.tx",
     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n <object name=\"spawn\" type=\"spawn\">\n"
     "  <properties>\n   <property name=\"hp\" type=\"int\" value=\"3\"/>\n  </properties>\n  <point/>\n"
     " </object>\n</template>\n"},
    {"box.tj", R"({ "object": { "height": 8, "id": 0, "name": "box", "rotation": 0, "type": "box",)"
               R"( "visible": true, "width": 16 }, "type": "template" })"},
};

// A map of the level's size: tiles.tsx at 1, an embedded tileset whose tile 0 (gid 257) is a door with
// hp 4, these objects from line 9 on, one a line, and a ground layer.
std::string mapWith(const std::vector<std::string>& objects) {
    // Each string is the rest of an object element after its id and must close the element itself.
    // It may hold no newline, or the objects after it leave the lines the tests expect.
    std::string tmx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"64\" "
        "height=\"32\" tilewidth=\"8\" tileheight=\"8\" infinite=\"0\" nextlayerid=\"3\" "
        "nextobjectid=\"99\">\n"
        " <tileset firstgid=\"1\" source=\"tiles.tsx\"/>\n"
        " <tileset firstgid=\"257\" name=\"props\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"256\" "
        "columns=\"16\">\n  <image source=\"tiles.png\" width=\"128\" height=\"128\"/>\n"
        "  <tile id=\"0\" type=\"door\"><properties><property name=\"hp\" type=\"int\" value=\"4\"/>"
        "</properties></tile>\n"
        " </tileset>\n"
        " <objectgroup id=\"2\" name=\"things\">\n";
    for (std::size_t i = 0; i < objects.size(); ++i)
        tmx += "  <object id=\"" + std::to_string(i + 1) + "\" " + objects[i] + "\n";
    tmx += " </objectgroup>\n <layer id=\"1\" name=\"ground\" width=\"64\" height=\"32\">\n  " +
           dataElement(std::vector<std::uint32_t>(2048, 1), encodingTable[0]) + "\n </layer>\n</map>\n";
    return tmx;
}
constexpr int firstObjectLine = 9;

// Puts the tileset, the templates and a rendered sheet where the maps refer to them. A failed
// ASSERT here leaves this helper but not the calling test, which goes on.
void writeFiles(const ScratchDir& dir) {
    fs::create_directories(dir / "tpl");
    writeBytes(dir / "tiles.tsx", tilesTsx);
    for (const auto& [name, text] : templateFiles) writeBytes(dir / name, text);
    ASSERT_EQ(
        runProgram({asmPath, "render", dataDir + "/../../examples/sample_level.txt", "-o", dir / "tiles.png"})
            .exitCode,
        0);
}

struct Inherited {
    std::string name;
    std::string object;  // the <object> element after its id
    // The expected cell, pixels divided by 8 and rounded down. A tile object's x and y are its
    // bottom-left corner, so y 16 with height 8 has its top at 8 and lies in row 1. Turning pivots
    // on that corner: x 8, y 48 at 90 degrees covers y 48 to 56, row 6.
    int column, row;
    std::string kind;     // its type, "" for none
    int hp, score;        // fallbacks 0 and 0
    std::string warning;  // after "object ID: ", "" for none
};

// The rows show the precedence: the object's own value, then its template's, then its tile's, then
// the fallback. An instance of tpl/enemy.tx gets score 300 from the template and hp 7 from tile 4;
// one with its own gid 257 stays an enemy but takes hp 4 from the door tile. Gid 2147483653 is 5
// with the top bit set, Tiled's horizontal flip. The 16 x 8 rectangle at (40, 56) turned by 270
// degrees reaches up to y 40, row 5. The square turned by 45 reaches left to 64 - 5.66 = 58.34.
const std::vector<Inherited> inheritedTable = {
    {"tile object takes its tile's type and property", R"(gid="5" x="8" y="16" width="8" height="8"/>)", 1, 1,
     "chest", 7, 0, ""},
    {"flipped tile object, the same tile", R"(gid="2147483653" x="16" y="16" width="8" height="8"/>)", 2, 1,
     "chest", 7, 0, ""},
    {"its own type and property win over its tile's",
     R"(type="door" gid="5" x="8" y="24" width="8" height="8"><properties>)"
     R"(<property name="hp" type="int" value="1"/></properties></object>)",
     1, 2, "door", 1, 0, ""},
    {"tile of an embedded tileset", R"(gid="257" x="24" y="16" width="8" height="8"/>)", 3, 1, "door", 4, 0,
     ""},
    {"tile without a type", R"(gid="6" x="0" y="8" width="8" height="8"/>)", 0, 0, "", 2, 50,
     "no type (class); its kind is 0"},
    {"template tile object", R"(template="tpl/enemy.tx" x="32" y="16"/>)", 4, 1, "enemy", 7, 300, ""},
    {"instance's own type and property win over its template's",
     R"(template="tpl/enemy.tx" type="boss" x="40" y="16"><properties>)"
     R"(<property name="hp" type="int" value="9"/></properties></object>)",
     5, 1, "boss", 9, 300, ""},
    {"JSON template takes its tile's properties", R"(template="tpl/bat.tj" x="8" y="40"/>)", 1, 4, "bat", 2,
     50, ""},
    {"point template", R"(template="spawn.tx" x="40" y="40"/>)", 5, 5, "spawn", 3, 0, ""},
    {"rectangle template by its top-left", R"(template="box.tj" x="48" y="8"/>)", 6, 1, "box", 0, 0, ""},
    {"instance's own tile, its template's type",
     R"(template="tpl/enemy.tx" gid="257" x="56" y="16" width="8" height="8"/>)", 7, 1, "enemy", 4, 300, ""},
    {"instance's own size for the bottom-left rule",
     R"(template="tpl/enemy.tx" x="56" y="32" width="8" height="16"/>)", 7, 2, "enemy", 7, 300, ""},
    {"tile turned a quarter", R"(gid="5" x="8" y="48" width="8" height="8" rotation="90"/>)", 1, 6, "chest",
     7, 0, ""},
    {"tile turned a half", R"(gid="5" x="24" y="48" width="8" height="8" rotation="180"/>)", 2, 6, "chest", 7,
     0, ""},
    {"rectangle turned three quarters", R"(type="door" x="40" y="56" width="16" height="8" rotation="270"/>)",
     5, 5, "door", 0, 0, ""},
    {"point turned, where it is", R"(type="door" x="48" y="48" rotation="30"><point/></object>)", 6, 6,
     "door", 0, 0, ""},
    {"template turned a quarter", R"(template="tpl/enemy.tx" x="8" y="64" rotation="90"/>)", 1, 8, "enemy", 7,
     300, ""},
    {"turned an eighth", R"(type="door" x="64" y="64" width="8" height="8" rotation="45"/>)", 7, 8, "door", 0,
     0,
     "rotated by 45 degrees, not a quarter turn; placed by the top-left of the box around it\n"
     "at (58.34314575, 64) pixels, not on a cell of 8 x 8; rounded down to cell (7, 8)"},
};

std::vector<std::string> objectsOf(const std::vector<Inherited>& table) {
    std::vector<std::string> objects;
    for (const Inherited& c : table) objects.push_back(c.object);
    return objects;
}

// Builds the binary table from the rows: a count byte, then six bytes an object for column, row,
// kind, hp and the two of score.
std::string expectedTable(const std::vector<Inherited>& table) {
    std::vector<std::string> kinds;
    for (const Inherited& c : table) {
        if (!c.kind.empty()) kinds.push_back(c.kind);
    }
    // unique drops neighbouring duplicates, so the names are sorted first; the sorted order also
    // numbers the kinds. In inheritedTable bat is 1, boss 2, box 3, chest 4, door 5, enemy 6 and
    // spawn 7.
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    std::string bytes(1, static_cast<char>(table.size()));
    for (const Inherited& c : table) {
        // Kinds count from 1 because 0 stands for an object without a type.
        const auto kind =
            c.kind.empty() ? 0 : std::find(kinds.begin(), kinds.end(), c.kind) - kinds.begin() + 1;
        // Score goes low byte first: 300 is 0x012C, written as 2C 01.
        for (const int b : {c.column, c.row, static_cast<int>(kind), c.hp, c.score & 0xFF, c.score >> 8})
            bytes += static_cast<char>(b);
    }
    return bytes;
}

// Gives the whole of standard error in the order of the objects. The tile without a type is at
// index 4, so its warning is at map.tmx:13 for object 5; the last row holds two warnings and gives
// two lines with the same place.
std::string expectedWarnings(const std::vector<Inherited>& table) {
    std::string warnings;
    for (std::size_t i = 0; i < table.size(); ++i) {
        std::string_view rest = table[i].warning;
        while (!rest.empty()) {
            const std::size_t end = std::min(rest.find('\n'), rest.size());
            warnings += "tuilage-asm: warning: map.tmx:" + std::to_string(firstObjectLine + i) + ": object " +
                        std::to_string(i + 1) + ": " + std::string(rest.substr(0, end)) + "\n";
            // Steps over the newline too, but not past the end, where remove_prefix would be
            // undefined behaviour.
            rest.remove_prefix(std::min(end + 1, rest.size()));
        }
    }
    return warnings;
}

const std::vector<std::string> fieldArgs{"--fields", "hp,score:16", "--default",
                                         "hp=0",     "--default",   "score=0"};

TEST(ObjectTemplates, TileAndTemplateGiveWhatTheObjectLeavesUnsetAsTiledSavesIt) {
    ScratchDir dir, home;
    writeFiles(dir);
    writeBytes(dir / "map.tmx", mapWith(objectsOf(inheritedTable)));
    // The map is named without its folder and the program is run inside it, so the warnings begin
    // with map.tmx as expectedWarnings has them. args[2] is the map's name, which the loop below
    // replaces.
    std::vector<std::string> args{asmPath, "objects", "map.tmx", "-f", "bin", "-o", "table.bin"};
    args.insert(args.end(), fieldArgs.begin(), fieldArgs.end());
    const RunResult own = runIn(dir.path().string(), args);
    ASSERT_EQ(own.exitCode, 0) << own;
    EXPECT_EQ(own.err, expectedWarnings(inheritedTable));
    EXPECT_TRUE(readBytes(dir / "table.bin") == expectedTable(inheritedTable));

    // GTEST_SKIP returns from the test, so the checks above have run even where Tiled is absent;
    // those below need it.
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    for (const std::string extension : {"tmx", "json"}) {
        SCOPED_TRACE(extension);
        // Saved beside map.tmx, so that relative names of templates and tilesets still lead to the
        // same files.
        const std::string saved = "saved." + extension;
        const RunResult t = runTiled(home, {"--export-map", dir / "map.tmx", dir / saved});
        ASSERT_EQ(t.exitCode, 0) << t;
        // Tiled keeps the instances as references, not copies of their templates.
        EXPECT_NE(readBytes(dir / saved).find("enemy.tx"), std::string::npos);
        args[2] = saved;
        const RunResult r = runIn(dir.path().string(), args);
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_TRUE(readBytes(dir / "table.bin") == expectedTable(inheritedTable));
    }
}

TEST(ObjectTemplates, RefusalsNameTheTemplateAndWriteNothing) {
    // A case's files are written after the shared ones, so one of the same name replaces the
    // shared file, as tiles.tsx does in two cases.
    struct Case {
        std::string name;
        std::string object;
        std::vector<std::pair<std::string, std::string>> files;  // beside the map
        std::string err;                                         // after "tuilage-asm: "
    };
    const std::string tx = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<template>\n";
    // A template that cannot be opened is reported at the object in the map; a fault inside a file
    // that was read is reported at that file's own name and line. For a property's value the
    // message has both the file's line and the object's id.
    const std::vector<Case> table = {
        {"missing",
         R"(template="gone.tx" x="0" y="0"/>)",
         {},
         "map.tmx:9: object 1: template 'gone.tx' cannot be opened.\n"},
        {"a folder",
         R"(template="tpl" x="0" y="0"/>)",
         {},
         "map.tmx:9: object 1: template 'tpl' is not a regular file.\n"},
        {"broken",
         R"(template="broken.tx" x="0" y="0"/>)",
         {{"broken.tx", tx + " <object type=\"a\"\n"}},
         "broken.tx:3: broken XML: Error parsing start element tag.\n"},
        {"not a template",
         R"(template="tiles.tsx" x="0" y="0"/>)",
         {},
         "tiles.tsx:2: not a Tiled template.\n"},
        {"no object",
         R"(template="empty.tx" x="0" y="0"/>)",
         {{"empty.tx", tx + "</template>\n"}},
         "empty.tx:2: the template holds no object.\n"},
        {"broken JSON",
         R"(template="broken.tj" x="0" y="0"/>)",
         {{"broken.tj", "{\"object\": {\n"}},
         "broken.tj:2: broken JSON: syntax error while parsing object key - unexpected end of input.\n"},
        {"its tileset missing",
         R"(template="lost.tx" x="0" y="0"/>)",
         {{"lost.tx",
           tx + " <tileset firstgid=\"1\" source=\"nowhere.tsx\"/>\n <object gid=\"1\"/>\n</template>\n"}},
         "lost.tx:3: tileset 'nowhere.tsx' cannot be opened.\n"},
        {"its property out of its byte",
         R"(template="loud.tx" x="0" y="0"/>)",
         {{"loud.tx", tx + " <object type=\"a\">\n  <properties>\n   <property name=\"hp\" type=\"int\" "
                           "value=\"300\"/>\n  </properties>\n  <point/>\n </object>\n</template>\n"}},
         "loud.tx:5: object 1: property 'hp' is 300, outside a byte (-128 to 255)\n"},
        {"its tile's property of text",
         R"(gid="1" x="0" y="8" width="8" height="8"/>)",
         {{"tiles.tsx",
           "<tileset name=\"t\">\n <tile id=\"0\">\n  <properties>\n   <property name=\"hp\" "
           "value=\"lots\"/>\n  </properties>\n </tile>\n</tileset>\n"}},
         "tiles.tsx:4: object 1: property 'hp' is of type string, not int or bool.\n"},
        {"its tileset a map",
         R"(gid="1" x="0" y="8" width="8" height="8"/>)",
         {{"tiles.tsx", "<map>\n <tileset firstgid=\"1\" source=\"other.tsx\"/>\n</map>\n"}},
         "tiles.tsx:2: tileset 'tiles.tsx' is not a tileset file.\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        writeFiles(dir);
        for (const auto& [name, text] : c.files) writeBytes(dir / name, text);
        writeBytes(dir / "map.tmx", mapWith({c.object}));
        // The fallback for hp keeps a missing property from being the reason for the refusal.
        const RunResult r = runIn(dir.path().string(), {asmPath, "objects", "map.tmx", "--fields", "hp",
                                                        "--default", "hp=0", "-o", "out.s"});
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + c.err);
        EXPECT_FALSE(fs::exists(dir / "out.s"));
    }
}

// A template named by a FIFO is refused at once, not waited on.
TEST(ObjectTemplates, AFifoTemplateIsRefusedWithoutWaiting) {
    ScratchDir dir;
    writeFiles(dir);
    // Nothing opens the pipe for writing, so a blocking open for reading would hang here until
    // something did. Mode 0600 lets the owner read it, so permissions are not the cause of the
    // refusal.
    ASSERT_EQ(::mkfifo((dir / "fifo.tx").c_str(), 0600), 0);
    writeBytes(dir / "map.tmx", mapWith({R"(template="fifo.tx" x="0" y="0"/>)"}));
    const RunResult r = runIn(dir.path().string(), {asmPath, "objects", "map.tmx", "-o", "out.s"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "tuilage-asm: map.tmx:9: object 1: template 'fifo.tx' is not a regular file.\n");
}

// Many instances of one template, and tiles of one tileset file, read that file once.
TEST(ObjectTemplates, EachFileIsReadOnceByTheFileItIs) {
    ScratchDir dir;
    writeFiles(dir);
    std::vector<std::string> objects;
    // Instances and plain tile objects alternate, 40 objects in all, and gid 5 is the tile the
    // template uses too.
    for (int i = 0; i < 20; ++i) {
        objects.push_back("template=\"tpl/enemy.tx\" x=\"" + std::to_string(8 * i) + "\" y=\"16\"/>");
        objects.push_back("gid=\"5\" x=\"" + std::to_string(8 * i) +
                          "\" y=\"32\" width=\"8\" height=\"8\"/>");
    }
    const std::string map = mapWith(objects);
    // Counts loads by the name asked for. The first object is an instance, so the tileset is first
    // wanted through the template's folder and counted under that spelling; a separate entry for
    // tiles.tsx would mean a second read.
    std::map<std::string, int> reads;
    tiled::ObjectOptions options{"map.tmx", std::nullopt, {{"hp", false, std::nullopt}}, {}, {}};
    options.loadFile = [&](const std::string& name) {
        ++reads[name];
        const std::string path = dir / name;
        const std::string bytes = readBytes(path);
        return tiled::TilesetFile{tiled::TilesetFile::Status::ok, name, 0, {bytes.begin(), bytes.end()}};
    };
    // Device and inode number identify a file whatever path leads to it, so tiles.tsx and
    // tpl/../tiles.tsx get the same key. A path that stat cannot resolve has no key.
    options.fileKey = [&](const std::string& name) -> std::optional<tiled::FileKey> {
        struct stat st {};
        if (::stat((dir / name).c_str(), &st) != 0) return std::nullopt;
        return tiled::FileKey{st.st_dev, st.st_ino};
    };
    const std::vector<std::uint8_t> bytes(map.begin(), map.end());
    const tiled::EntityLayer layer = tiled::readObjects(bytes, tiled::MapFormat::tmx, options);
    ASSERT_EQ(layer.entities.size(), objects.size());
    // hp is the one field asked for. The template does not set it, so 7 comes from tile 4 for both
    // sorts of object.
    for (const tiled::MapEntity& entity : layer.entities)
        EXPECT_EQ(entity.values, std::vector<std::int64_t>{7});
    // The template names the tileset as "../tiles.tsx" from its folder: the same file as the map's.
    EXPECT_EQ(reads, (std::map<std::string, int>{{"tpl/../tiles.tsx", 1}, {"tpl/enemy.tx", 1}}));
}

}  // namespace
}  // namespace tuilage::test
