// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm fromtmx and tmx on their own: the maps refused, each with its
// exact message (tests/data/tiled/refused: NAME.tmx, .json or .csv and
// NAME.err, beside the tilesets some of them name), the maps read (accepted:
// the map, the level NAME.txt and NAME.err, its warnings and note, which
// --strict turns into the first warning's error), the layer option, the
// tileset files that are refused, and what tmx refuses to write.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <set>

#include "tiled/tiled_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// Runs tuilage-asm as a child process and compares its exit status, its standard error and the
// files it leaves with exact expectations. The first tests walk two fixture folders, where a map's
// stem leads to its expected message and level; the later ones build their maps, tilesets and
// levels in a scratch folder, often by cutting up an accepted fixture. Status 0 means read or
// written, 1 refused and 2 wrong usage. Many checks list the scratch folder or look for the output
// afterwards, so a leftover from one run would falsify the next, and files are removed between
// runs for that reason.
const std::string refusedDir = dataDir + "/tiled/refused";
const std::string acceptedDir = dataDir + "/tiled/accepted";

// Tilesets (.tsx, .tsj) and the expected .err and .txt files share the folders with the maps and
// must not be run as maps. The comparison is case-sensitive, and a map added under another
// extension would be passed over without a word.
bool isMap(const fs::path& path) {
    const std::string extension = path.extension().string();
    return extension == ".tmx" || extension == ".json" || extension == ".csv";
}

std::vector<fs::path> mapsIn(const std::string& folder) {
    std::vector<fs::path> maps;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (isMap(entry.path())) maps.push_back(entry.path());
    }
    // A directory iterator gives its entries in no set order; sorting makes the runs follow the
    // same order on every machine.
    std::sort(maps.begin(), maps.end());
    return maps;
}

TEST(FromTmx, RefusedMapsSayWhatAndWhereAndWriteNothing) {
    ScratchDir dir;
    const std::vector<fs::path> maps = mapsIn(refusedDir);
    // Without a lower bound an empty folder would let the loop below pass without testing a single
    // map.
    ASSERT_GE(maps.size(), 30u);
    // Holds the stems of the .err files. The loop strikes out the stem of each map it runs, so
    // what is left at the end are expectations that no map uses.
    std::set<std::string> errFiles;
    for (const auto& entry : fs::directory_iterator(refusedDir)) {
        if (entry.path().extension() == ".err") errFiles.insert(entry.path().stem().string());
    }
    for (const fs::path& map : maps) {
        SCOPED_TRACE(map.filename().string());
        const std::string out = dir / "level.txt";
        // The map is passed by its bare name, so the expected messages need no path of the source
        // tree in them.
        const RunResult r = runIn(refusedDir, {asmPath, "fromtmx", map.filename().string(), "-o", out});
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, readBytes(fs::path(refusedDir) / (map.stem().string() + ".err")));
        EXPECT_FALSE(fs::exists(out));
        errFiles.erase(map.stem().string());
    }
    // The streamed operand is evaluated only when the expectation fails, which is when the set has
    // an element, so begin() may be dereferenced here.
    EXPECT_TRUE(errFiles.empty()) << "an .err file without its map: " << *errFiles.begin();
}

// Each map gives its level and says on standard error what the level leaves
// behind; --strict makes the first warning the error and writes nothing,
// while the note of a smaller map stays a note.
TEST(FromTmx, AcceptedMapsGiveTheirLevelAndSayWhatItLeavesBehind) {
    ScratchDir dir;
    const std::vector<fs::path> maps = mapsIn(acceptedDir);
    ASSERT_GE(maps.size(), 15u);
    int warned = 0;
    for (const fs::path& map : maps) {
        SCOPED_TRACE(map.filename().string());
        // Folder and stem without extension, so that group.json leads to group.err and group.txt.
        const std::string stem = (fs::path(acceptedDir) / map.stem()).string();
        const std::string expectedErr = readBytes(stem + ".err");
        const RunResult r = runIn(acceptedDir, {asmPath, "fromtmx", map.filename().string()});
        ASSERT_EQ(r.exitCode, 0) << r;
        // Compared inside EXPECT_TRUE, so a mismatch does not print two whole levels.
        EXPECT_TRUE(r.out == readBytes(stem + ".txt"));
        EXPECT_EQ(r.err, expectedErr);

        const std::string out = dir / "level.txt";
        const RunResult strict =
            runIn(acceptedDir, {asmPath, "fromtmx", map.filename().string(), "--strict", "-o", out});
        const std::string warningMark = "tuilage-asm: warning: ";
        // With no warning expected, --strict must change nothing: same status, same standard
        // error, same level.
        if (expectedErr.find(warningMark) == std::string::npos) {
            EXPECT_EQ(strict.exitCode, 0) << strict;
            EXPECT_EQ(strict.err, expectedErr);
            EXPECT_TRUE(readBytes(out) == r.out);
            // The path is shared by all maps of the loop, and the check at its end wants no file
            // there, so a level written for this map has to go first.
            fs::remove(out);
            continue;
        }
        ++warned;
        // The warning is taken as the text between the mark and the first line end, so an .err
        // file with warnings must begin with one. The mark is 22 characters long: for a first line
        // of 60 characters the newline is at 60, and 38 characters are taken from position 22.
        const std::string firstWarning =
            expectedErr.substr(warningMark.size(), expectedErr.find('\n') - warningMark.size());
        EXPECT_EQ(strict.exitCode, 1) << strict;
        // rfind with position 0 tests for a prefix. The end is left open because the error may
        // close the sentence differently from the warning; the next check makes sure that it is a
        // single line.
        EXPECT_EQ(strict.err.rfind("tuilage-asm: " + firstWarning, 0), 0u) << strict.err;
        EXPECT_EQ(std::count(strict.err.begin(), strict.err.end(), '\n'), 1) << strict.err;
        EXPECT_FALSE(fs::exists(out));
    }
    // Keeps the --strict branch from going untested if the fixtures with warnings were lost.
    EXPECT_GE(warned, 8);
}

// --layer reads any tile layer, in a group or not, and names what else it was given.
TEST(FromTmx, LayerOptionSaysWhatALayerOfAnotherKindIs) {
    struct Case {
        std::string map, layer;
        std::string err;  // after "tuilage-asm: MAP"; empty: the layer is read
    };
    // Shared by both map forms: layers.tmx and layers_json.json offer the same two tile layers, so
    // their messages differ in the line number alone.
    const std::string list = "not a tile layer; the tile layers are 'inner', 'first'\n";
    const std::vector<Case> table = {
        {"layers.tmx", "things", ":6: 'things' is an object layer, " + list},
        {"layers.tmx", "backdrop", ":13: 'backdrop' is an image layer, " + list},
        {"layers.tmx", "rooms", ":16: 'rooms' is a group of layers, " + list},
        {"layers.tmx", "nothing", ":2: 'nothing' is not the name of a tile layer of the map.\n"},
        {"layers.tmx", "first", ""},
        {"layers_json.json", "things", ":10: 'things' is an object layer, " + list},
        {"layers_json.json", "backdrop", ":11: 'backdrop' is an image layer, " + list},
        {"layers_json.json", "rooms", ":12: 'rooms' is a group of layers, " + list},
        {"layers_json.json", "nothing", ":1: 'nothing' is not the name of a tile layer of the map.\n"},
        {"layers_json.json", "first", ""},
        {"no_tile_layer.tmx", "ground",
         ":6: 'ground' is an object layer, not a tile layer; the map has no tile layer.\n"},
        {"export.csv", "first",
         ": a CSV export holds one layer, so --layer does not apply (Tiled writes one file a layer)\n"},
    };
    CellMap first;
    // Numbers a block of 4 x 2 cells row by row: i = 5 gives column 1, row 1, value 5.
    for (int i = 0; i < 8; ++i) first.set(i % 4, i / 4, i);
    for (const Case& c : table) {
        SCOPED_TRACE(c.map + " --layer " + c.layer);
        // The map without a tile layer is a refused fixture, so its name prefix selects the other
        // folder.
        const std::string folder = c.map.starts_with("no_") ? refusedDir : acceptedDir;
        const RunResult r = runIn(folder, {asmPath, "fromtmx", c.map, "--layer", c.layer});
        if (c.err.empty()) {
            ASSERT_EQ(r.exitCode, 0) << r;
            EXPECT_TRUE(r.out == levelFileText(first));
        } else {
            EXPECT_EQ(r.exitCode, 1) << r;
            EXPECT_EQ(r.err, "tuilage-asm: " + c.map + c.err);
            EXPECT_EQ(r.out, "");
        }
    }
}

// A tileset path comes from the map, so it may name anything: a FIFO or a
// device is refused at once (timeout ends a run that would wait on one), and
// a file over the cap is named with its size.
TEST(FromTmx, TilesetsThatAreNotSmallRegularFilesAreRefusedAtOnce) {
    ScratchDir dir;
    // Opening a FIFO for reading blocks until a writer comes, and none does here, so the program
    // has to find out what the file is without such an open.
    ASSERT_EQ(::mkfifo((dir / "fifo.tsx").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.tsx");
    { std::ofstream big(dir / "big.tsx"); }
    // 16 << 20 is 16777216, the cap in the expected message; one byte more is the smallest size to
    // be refused.
    fs::resize_file(dir / "big.tsx", (std::uintmax_t{16} << 20) + 1);  // sparse: nothing is written
    const std::string tmx = readBytes(fs::path(acceptedDir) / "xml_tiles.tmx");
    const auto withSource = [&](const std::string& source) {
        std::string map = tmx;
        const std::size_t start = map.find(" <tileset"), end = map.find("</tileset>\n") + 11;
        return map.replace(start, end - start, " <tileset firstgid=\"1\" source=\"" + source + "\"/>\n");
    };
    std::string json = readBytes(fs::path(acceptedDir) / "group.json");
    // 9 is the length of "tiles.tsj". The device put in its place never reaches an end of file, so
    // reading it whole would not finish.
    json.replace(json.find("tiles.tsj"), 9, "/dev/zero");
    writeBytes(dir / "zero.tmj", json);
    writeBytes(dir / "fifo.tmx", withSource("fifo.tsx"));
    writeBytes(dir / "folder.tmx", withSource("folder.tsx"));
    writeBytes(dir / "big.tmx", withSource("big.tsx"));
    struct Case {
        std::string map, err;
    };
    const std::vector<Case> table = {
        {"fifo.tmx", "fifo.tmx:3: tileset 'fifo.tsx' is not a regular file.\n"},
        {"zero.tmj", "zero.tmj:1: tileset '/dev/zero' is not a regular file.\n"},
        {"folder.tmx", "folder.tmx:3: tileset 'folder.tsx' is not a regular file.\n"},
        {"big.tmx", "big.tsx: tileset of 16777217 bytes is over the cap of 16777216 bytes.\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.map);
        const RunResult r =
            runIn(dir.path().string(), {"timeout", "20", asmPath, "fromtmx", c.map, "-o", "level.txt"});
        // When timeout has to end the run it exits with 124, so a program that hangs fails this
        // check too.
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + c.err);
        EXPECT_FALSE(fs::exists(dir / "level.txt"));
    }
}

// Two tile layers: the first is read unless another is named.
TEST(FromTmx, LayerOptionPicksALayerByName) {
    ScratchDir dir;
    CellMap first, second;
    first.set(3, 4, 17);
    // The last column and row of a 64 x 32 level, holding the highest tile number a map can show.
    second.set(63, 31, 255);
    std::string map = readBytes(fs::path(acceptedDir) / "two_tilesets.tmx");
    const std::string layers = " <layer id=\"1\" name=\"first\" width=\"64\" height=\"32\">\n  " +
                               dataElement(gidsOf(first), encodingTable[0]) +
                               "\n </layer>\n <objectgroup id=\"3\" name=\"things\"/>\n" +
                               " <layer id=\"2\" name=\"second\" width=\"64\" height=\"32\">\n  " +
                               dataElement(gidsOf(second), encodingTable[4]) + "\n </layer>\n";
    map = map.substr(0, map.find(" <layer")) + layers + "</map>\n";
    // Searched after the old layers are gone, so the match is the size of the map itself; the text
    // replaced is 20 characters long. If the fixture lost it, replace would throw on the npos
    // position.
    const std::size_t at = map.find("width=\"4\" height=\"2\"");
    map.replace(at, 20, "width=\"64\" height=\"32\"");
    writeBytes(dir / "map.tmx", map);

    // Each layer read leaves the others behind, said of each with its line.
    const std::string things =
        "tuilage-asm: warning: map.tmx:14: object layer 'things' is left behind, objects: 0; a level file "
        "keeps none (tuilage-asm objects writes them as a table)\n";
    const RunResult plain = runIn(dir.path().string(), {asmPath, "fromtmx", "map.tmx"});
    ASSERT_EQ(plain.exitCode, 0) << plain;
    EXPECT_TRUE(plain.out == levelFileText(first));
    EXPECT_EQ(plain.err, things +
                             "tuilage-asm: warning: map.tmx:15: tile layer 'second' is left behind: a level "
                             "file keeps one tile layer, 'first'\n");
    const RunResult named = runIn(dir.path().string(), {asmPath, "fromtmx", "map.tmx", "--layer", "second"});
    ASSERT_EQ(named.exitCode, 0) << named;
    EXPECT_TRUE(named.out == levelFileText(second));
    EXPECT_EQ(named.err,
              "tuilage-asm: warning: map.tmx:9: tile layer 'first' is left behind: a level file keeps one "
              "tile layer, 'second'\n" +
                  things);
    const RunResult strict =
        runIn(dir.path().string(), {asmPath, "fromtmx", "map.tmx", "--strict", "-o", dir / "out.txt"});
    EXPECT_EQ(strict.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
    const RunResult missing =
        runIn(dir.path().string(), {asmPath, "fromtmx", "map.tmx", "--layer", "things"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_EQ(missing.err,
              "tuilage-asm: map.tmx:14: 'things' is an object layer, not a tile layer; the tile layers are "
              "'first', "
              "'second'\n");
}

// -o replaces the level file, --check compares with it, "-" reads standard input.
TEST(FromTmx, OutputCheckAndStandardInput) {
    ScratchDir dir;
    const std::string map = acceptedDir + "/xml_tiles.tmx";
    const std::string expected = readBytes(acceptedDir + "/xml_tiles.txt");
    const std::string out = dir / "level.txt";
    writeBytes(out, "old");
    ASSERT_EQ(runProgram({asmPath, "fromtmx", map, "-o", out}).exitCode, 0);
    EXPECT_TRUE(readBytes(out) == expected);
    // The level is alone in the folder, so no temporary file stays behind after a replacement.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"level.txt"});
    EXPECT_EQ(runProgram({asmPath, "fromtmx", map, "--check", out}).exitCode, 0);
    // The same text without its first character, the kind of difference --check must answer with
    // status 1.
    writeBytes(out, expected.substr(1));
    EXPECT_EQ(runProgram({asmPath, "fromtmx", map, "--check", out}).exitCode, 1);
    // Neither the map nor a tileset it reads is replaced by the level.
    fs::copy(acceptedDir + "/group.json", dir / "group.json");
    // Both inputs are copied, so that a run that did overwrite one would damage the scratch copy
    // and not the fixture.
    fs::copy(acceptedDir + "/tiles.tsj", dir / "tiles.tsj");
    for (const std::string target : {"group.json", "tiles.tsj", "./tiles.tsj"}) {
        // "./tiles.tsj" spells the tileset's path in another way, so comparing the output name
        // with the input name as text would miss it. The message names the input by its plain path
        // in all three cases.
        const RunResult r = runProgram({asmPath, "fromtmx", dir / "group.json", "-o", dir / target});
        EXPECT_EQ(r.exitCode, 1) << target << r;
        EXPECT_TRUE(r.err.ends_with(" is the input file " +
                                    dir / (target == "group.json" ? "group.json" : "tiles.tsj") +
                                    "; nothing written.\n"))
            << r.err;
    }
    EXPECT_TRUE(readBytes(dir / "group.json") == readBytes(acceptedDir + "/group.json"));
    EXPECT_TRUE(readBytes(dir / "tiles.tsj") == readBytes(acceptedDir + "/tiles.tsj"));
    // From standard input the first character tells the form, a byte order mark before it.
    for (const std::string name : {"xml_tiles.tmx", "bom.json", "export.csv", "bom_xml.tmx"}) {
        SCOPED_TRACE(name);
        // After the script, sh takes the next arguments as $0 and $1, so program and map name need
        // no quoting inside it; exec lets the program's own status come back.
        const RunResult piped =
            runIn(acceptedDir, {"sh", "-c", "exec \"$0\" fromtmx - < \"$1\"", asmPath, name});
        ASSERT_EQ(piped.exitCode, 0) << piped;
        EXPECT_TRUE(piped.out ==
                    readBytes(fs::path(acceptedDir) / (fs::path(name).stem().string() + ".txt")));
    }
}

// The sample level goes out and comes back exactly, also through standard input.
TEST(Tmx, SampleLevelComesBackByteForByte) {
    ScratchDir dir;
    const std::string sample = dataDir + "/../../examples/sample_level.txt";
    // The second argument is the file given as standard input, which "-" makes tmx read.
    ASSERT_EQ(runProgram({asmPath, "tmx", "-", "-o", dir / "sample.tmx"}, sample).exitCode, 0);
    const RunResult r = runProgram({asmPath, "fromtmx", dir / "sample.tmx"});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(r.out == readBytes(sample));
    EXPECT_NE(readBytes(dir / "sample.tmx").find("name=\"level\""), std::string::npos);
}

// The line in a message is the row plus one: row 2 gives :3 and row 31 gives :32. The values lie
// on both sides of the range 0 to 255, with 256 the first one above it.
TEST(Tmx, RefusesWhatAMapCannotShowAndWritesNothing) {
    struct Case {
        std::string name;
        int column, row, value;
        std::string err;  // after "tuilage-asm: LEVEL"
    };
    const std::vector<Case> table = {
        {"too_big", 5, 2, 256,
         ":3: cell (5, 2) holds 256; a Tiled map shows only the tiles 0 to 255 of the sheet.\n"},
        {"negative", 63, 31, -5,
         ":32: cell (63, 31) holds -5; a Tiled map shows only the tiles 0 to 255 of the sheet.\n"},
        {"wide", 0, 0, 999,
         ":1: cell (0, 0) holds 999; a Tiled map shows only the tiles 0 to 255 of the sheet.\n"},
    };
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        CellMap cells;
        cells.set(c.column, c.row, c.value);
        const std::string level = dir / "level.txt";
        writeBytes(level, levelFileText(cells));
        const RunResult r = runProgram({asmPath, "tmx", level, "-o", dir / "map.tmx"});
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + level + c.err);
        // Neither the map nor its tileset image may exist, not even in part, so the level must be
        // the one name left.
        EXPECT_EQ(dir.names(), std::vector<std::string>{"level.txt"});
    }
}

// A sheet that is not 128 x 128 is warned about as tiles warns, and --strict refuses it.
TEST(Tmx, ASheetOfAnotherSizeIsNamed) {
    ScratchDir dir;
    const std::string level = dir / "level.txt";
    writeBytes(level, levelFileText(CellMap{}));
    const std::string sheet = dataDir + "/png/rgb8.png";
    const std::string warning =
        sheet + ": sheet of 4 x 2 pixels, not 128 x 128: columns 4 to 127 and rows 2 to 127 read as white";
    const RunResult warned = runProgram({asmPath, "tmx", level, "--sheet", sheet, "-o", dir / "map.tmx"});
    EXPECT_EQ(warned.exitCode, 0) << warned;
    EXPECT_EQ(warned.err, "tuilage-asm: warning: " + warning + "\n");
    // Both files of the first run go, so that the listing at the end shows what the --strict run
    // wrote by itself.
    std::filesystem::remove(dir / "map.tmx");
    std::filesystem::remove(dir / "map.tileset.png");
    const RunResult refused =
        runProgram({asmPath, "tmx", level, "--sheet", sheet, "--strict", "-o", dir / "map.tmx"});
    EXPECT_EQ(refused.exitCode, 1) << refused;
    // The same text as the warning, without the word "warning" and closed with a full stop.
    EXPECT_EQ(refused.err, "tuilage-asm: " + warning + ".\n");
    EXPECT_EQ(dir.names(), std::vector<std::string>{"level.txt"});
}

// What Tiled's extension shows for a .txt it was asked to open: a file that
// is no level says so; a level with a slip names the cell.
TEST(Tmx, AFileThatIsNoLevelIsNamedSo) {
    ScratchDir dir;
    std::string slip = levelFileText(CellMap{});
    // A number takes three characters in a level line, so position 30 is the start of cell 10 of
    // the first row, the (10, 0) of the message.
    slip.replace(30, 3, "1x3");
    std::string tail = levelFileText(CellMap{});
    // 64 numbers of three characters fill 192, so the text lands after the last field of the first
    // line, where it is to be ignored.
    tail.insert(192, "<- not read");
    const struct {
        std::string name;
        std::string text;
        std::string err;  // after "tuilage-asm: FILE"; empty: read
    } cases[] = {
        {"map", "<?xml version=\"1.0\"?>\n<map/>\n",
         ": not a tuilage level file: line 1 is '<?xml version=\"1.0\"?>', not the 64 numbers of a level's "
         "first "
         "row.\n"},
        {"listing", ";line 0\n.db 0,0,0\n",
         ": not a tuilage level file: line 1 is ';line 0', not the 64 numbers of a level's first row.\n"},
        {"empty", "",
         ": not a tuilage level file: line 1 is '', not the 64 numbers of a level's first row.\n"},
        {"slip", slip, ":1: cell (10, 0): '1x3' n'est pas une valeur entière correcte.\n"},
        {"text past the fields", tail, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string level = dir / "level.txt";
        writeBytes(level, c.text);
        const RunResult r = runProgram({asmPath, "tmx", level, "-o", dir / "map.tmx"});
        EXPECT_EQ(r.exitCode, c.err.empty() ? 0 : 1) << r;
        // A level that is read must also leave standard error empty, so the text past the fields
        // may not even cause a warning.
        EXPECT_EQ(r.err, c.err.empty() ? "" : "tuilage-asm: " + level + c.err);
        // Clears the way for the next case; remove on a file that does not exist returns false
        // without throwing, which is what happens after a refused case.
        std::filesystem::remove(dir / "map.tmx");
        std::filesystem::remove(dir / "map.tileset.png");
    }
}

// The tileset image is named after the map; a sheet of that very name is not overwritten.
TEST(Tmx, TilesetImageNeverReplacesTheSheetOrTheMap) {
    ScratchDir dir;
    const std::string level = dir / "level.txt";
    writeBytes(level, levelFileText(CellMap{}));
    const std::string sheetBytes = readBytes(dataDir + "/cli/tiles/exact/input.png");
    writeBytes(dir / "art.tileset.png", sheetBytes);

    // Two ways to hit the sheet: art.tmx has art.tileset.png as the name of its image, and the
    // second output is the sheet itself.
    for (const std::string map : {"art.tmx", "art.tileset.png"}) {
        SCOPED_TRACE(map);
        const RunResult r =
            runProgram({asmPath, "tmx", level, "--sheet", dir / "art.tileset.png", "-o", dir / map});
        EXPECT_EQ(r.exitCode, 1) << r;
        // The / binds tighter than the +, so each path is put together before it is joined to the
        // message.
        EXPECT_EQ(r.err, "tuilage-asm: " + dir / "art.tileset.png" + " is the input file " +
                             dir / "art.tileset.png" + "; nothing written.\n");
        EXPECT_TRUE(readBytes(dir / "art.tileset.png") == sheetBytes);
        // art.tmx is missing from the list as well: a clash over the image must stop the run
        // before the map is written.
        EXPECT_EQ(dir.names(), (std::vector<std::string>{"art.tileset.png", "level.txt"}));
    }

    struct Case {
        std::string map, image;
    };
    // A .tmx ending in capitals or not is replaced, and any other name is kept whole with the
    // ending added. So b.tileset.png gets an image called b.tileset.png.tileset.png, which cannot
    // fall on the map.
    for (const Case& c : std::vector<Case>{{"a.TMX", "a.tileset.png"},
                                           {"noext", "noext.tileset.png"},
                                           {"b.tileset.png", "b.tileset.png.tileset.png"}}) {
        SCOPED_TRACE(c.map);
        const RunResult r = runProgram({asmPath, "tmx", level, "-o", dir / c.map});
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_NE(readBytes(dir / c.map).find("<image source=\"" + c.image + "\""), std::string::npos);
        EXPECT_TRUE(fs::exists(dir / c.image));
    }
    // Without -o the command itself is wrong, which has its own status, 2, apart from the 1 of a
    // refused input.
    const RunResult usage = runProgram({asmPath, "tmx", level});
    EXPECT_EQ(usage.exitCode, 2) << usage;
}

}  // namespace
}  // namespace tuilage::test
