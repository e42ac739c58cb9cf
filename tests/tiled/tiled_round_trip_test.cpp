// SPDX-License-Identifier: GPL-2.0-or-later
// Levels through the real Tiled: tuilage-asm's maps open in Tiled and export
// to the level's cells; Tiled's own saves, in every layer encoding and as
// JSON, and its CSV export read back to the level file byte for byte.
#include <gtest/gtest.h>

#include <sstream>

#include "picture/picture.h"
#include "picture/png_writer.h"
#include "tiled/tiled_support.h"

namespace tuilage::test {
namespace {

// Tiled's CSV export: one line a row of tile ids within the tileset.
std::vector<std::vector<long>> csvRows(const std::string& text) {
    // A final newline adds no row, but a blank line in the middle adds an empty one, so the
    // caller's row count and row size checks notice it.
    std::vector<std::vector<long>> rows;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        // The carriage return goes before the line is split, so a line holding only "\r" gives an
        // empty row instead of a field on which std::stol would throw.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<long> row;
        std::istringstream fields(line);
        // An empty field, as in "3,,4", makes std::stol throw and so fails the test, while a
        // trailing comma adds no field.
        for (std::string field; std::getline(fields, field, ',');) row.push_back(std::stol(field));
        rows.push_back(row);
    }
    return rows;
}

// Both members are paths, not contents; the tests call readBytes on them when they need the bytes.
struct Written {
    std::string level;  // the level file
    std::string map;    // tuilage-asm tmx's map
};

// Writes the cells as a level file, then has tuilage-asm turn that file into a map, with extra
// appended to its arguments. Both names come from level.name, so a second call with the same
// folder and level overwrites the first pair.
Written writeMap(const ScratchDir& dir, const NamedLevel& level, const std::vector<std::string>& extra = {}) {
    Written written{dir / (level.name + ".txt"), dir / (level.name + ".tmx")};
    writeBytes(written.level, levelFileText(level.cells));
    std::vector<std::string> argv{asmPath, "tmx", written.level, "-o", written.map};
    argv.insert(argv.end(), extra.begin(), extra.end());
    const RunResult r = runProgram(argv);
    // ADD_FAILURE because gtest's ASSERT macros need a function returning void. The test goes on
    // after it, so a later step on the same map may fail as well.
    if (r.exitCode != 0) ADD_FAILURE() << r;
    return written;
}

TEST(TiledOut, TiledExportsEveryCellAsItsTile) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    // Tiled's settings go to home, apart from the maps and exports in dir.
    ScratchDir dir, home;
    for (const NamedLevel& level : levelTable()) {
        SCOPED_TRACE(level.name);
        const Written written = writeMap(dir, level);
        const std::string csv = dir / (level.name + ".csv");
        const RunResult r = runTiled(home, {"--export-map", "csv", written.map, csv});
        ASSERT_EQ(r.exitCode, 0) << r;
        const auto rows = csvRows(readBytes(csv));
        // The row count, and below it each row's length, must hold before the cells are indexed.
        ASSERT_EQ(rows.size(), static_cast<std::size_t>(levelRows));
        int wrong = 0;
        for (int row = 0; row < levelRows; ++row) {
            ASSERT_EQ(rows[row].size(), static_cast<std::size_t>(levelColumns)) << "row " << row;
            for (int column = 0; column < levelColumns; ++column) {
                // The export counts from 0 within the tileset, so it compares with the cell
                // directly: tile 17 is global id 18 in the map but 17 here. The increment runs
                // only for a mismatch, so wrong counts them all while just the first four are
                // reported.
                if (rows[row][column] != level.cells.get(column, row) && ++wrong < 5) {
                    ADD_FAILURE() << "cell (" << column << ", " << row << "): Tiled shows "
                                  << rows[row][column] << ", the level holds "
                                  << level.cells.get(column, row);
                }
            }
        }
        EXPECT_EQ(wrong, 0);
    }
}

// The tileset image is the sheet's pixels as loaded, beside the map, and
// nothing else is written.
TEST(TiledOut, TilesetImageIsTheSheetBesideTheMap) {
    ScratchDir dir;
    // This is "every_tile", the name that the expected file names and the layer name below are
    // spelled with.
    const NamedLevel level = levelTable()[2];
    const std::string sheet = dataDir + "/png/rgb8.png";
    const Written written = writeMap(dir, level, {"--sheet", sheet});
    // The .txt is the one writeMap wrote itself; the other two come from tuilage-asm. The sheet is
    // read from the data folder, so it does not show up here.
    EXPECT_EQ(dir.names(),
              (std::vector<std::string>{"every_tile.tileset.png", "every_tile.tmx", "every_tile.txt"}));
    const std::string map = readBytes(written.map);
    EXPECT_NE(map.find("<image source=\"every_tile.tileset.png\" width=\"128\" height=\"128\"/>"),
              std::string::npos)
        << map.substr(0, 600);
    EXPECT_NE(map.find("<layer id=\"1\" name=\"every_tile\""), std::string::npos);

    const Bitmap image = loadPicture(dir / "every_tile.tileset.png").shown();
    const Bitmap loaded = loadPicture(sheet).shown();
    ASSERT_EQ(image.width(), 128);
    ASSERT_EQ(image.height(), 128);
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            // Where the loaded picture does not reach, the tileset image must be white. The size
            // checks above keep the reads of image itself in range.
            const Rgb want = loaded.contains(x, y) ? loaded.readPixel(x, y) : clWhite;
            ASSERT_EQ(image.readPixel(x, y), want) << x << ", " << y;
        }
    }
}

// Names that XML must escape reach Tiled as they are, the image's too.
TEST(TiledOut, NamesAreEscapedForTiled) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    ScratchDir dir, home;
    const std::string name = "a&b \"c\" <d>";
    writeBytes(dir / (name + ".txt"), levelFileText(levelTable()[1].cells));
    ASSERT_EQ(runProgram({asmPath, "tmx", dir / (name + ".txt"), "-o", dir / (name + ".tmx")}).exitCode, 0);
    const RunResult t = runTiled(home, {"--export-map", "json", dir / (name + ".tmx"), dir / "out.json"});
    ASSERT_EQ(t.exitCode, 0) << t;
    const std::string json = readBytes(dir / "out.json");
    // JSON escapes only the quotes here. Finding & and < as plain characters shows that the map's
    // XML entities were decoded exactly once.
    EXPECT_NE(json.find("\"name\":\"a&b \\\"c\\\" <d>\""), std::string::npos) << json.substr(0, 1500);
    EXPECT_NE(json.find("\"image\":\"a&b \\\"c\\\" <d>.tileset.png\""), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(dir / (name + ".tileset.png")));
}

// Tiled keeps a map's layer data format when it saves it again: each map is
// given to Tiled in one encoding and Tiled's own TMX and JSON saves are read.
TEST(TiledBack, TiledSavesInEveryEncodingReadBackExactly) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    ScratchDir dir, home;
    for (const NamedLevel& level : levelTable()) {
        const Written written = writeMap(dir, level);
        const std::string expected = readBytes(written.level);
        const std::string tmx = readBytes(written.map);
        // Three levels, six encodings and three extensions make 54 exports, each followed by a
        // read back through tuilage-asm.
        for (const Encoding& format : encodingTable) {
            SCOPED_TRACE(level.name + " " + format.name);
            const std::string given = dir / (level.name + "_" + format.name + "_in.tmx");
            // Only the data element changes. The copy must stay in the same folder as the first
            // map, since its tileset image is named relative to it.
            writeBytes(given, withData(tmx, dataElement(gidsOf(level.cells), format)));
            for (const std::string extension : {"tmx", "tmj", "json"}) {
                const std::string saved = dir / (level.name + "_" + format.name + "." + extension);
                // No format is named, so Tiled picks its writer from the extension of saved.
                const RunResult t = runTiled(home, {"--export-map", given, saved});
                ASSERT_EQ(t.exitCode, 0) << t;
                const std::string bytes = readBytes(saved);
                if (extension == "tmx") {
                    // Built in the order encoding, then compression, and matched up to the closing
                    // bracket: zlib expects <data encoding="base64" compression="zlib"> and the
                    // xml form a bare <data>.
                    std::string attributes;
                    if (!format.encoding.empty()) attributes += " encoding=\"" + format.encoding + "\"";
                    if (!format.compression.empty())
                        attributes += " compression=\"" + format.compression + "\"";
                    EXPECT_NE(bytes.find("<data" + attributes + ">"), std::string::npos)
                        << bytes.substr(0, 900);
                    if (format.encoding.empty()) {
                        EXPECT_NE(bytes.find("<tile gid="), std::string::npos);
                    }
                } else if (format.encoding == "base64") {
                    EXPECT_NE(bytes.find("\"encoding\":\"base64\""), std::string::npos)
                        << bytes.substr(0, 900);
                    // Uncompressed base64 is checked too: the key must then be there with an empty
                    // string.
                    EXPECT_NE(bytes.find("\"compression\":\"" + format.compression + "\""),
                              std::string::npos);
                } else {
                    // The csv and xml forms both end here, since JSON holds either as a plain
                    // array of numbers.
                    EXPECT_NE(bytes.find("\"data\":["), std::string::npos) << bytes.substr(0, 900);
                }
                // Without -o the level comes out on standard output, which is what gets compared.
                const RunResult r = runProgram({asmPath, "fromtmx", saved});
                ASSERT_EQ(r.exitCode, 0) << r;
                // Success alone is not enough, as tuilage-asm can exit 0 and still print a note
                // about what it changed.
                EXPECT_EQ(r.err, "");
                // Comparing inside EXPECT_TRUE keeps a failure from printing two whole level
                // files.
                EXPECT_TRUE(r.out == expected) << extension << " gives back another level";
            }
        }
    }
}

// A tileset in its own file beside the map, as Tiled keeps it when saving.
TEST(TiledBack, ExternalTilesetBesideTheMap) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    ScratchDir dir, home;
    const NamedLevel level = levelTable()[1];
    std::filesystem::create_directory(dir.path() / "maps");
    // Filled in by hand because writeMap would put the level and the map in one folder.
    Written written{dir / "level.txt", dir / "maps/level.tmx"};
    writeBytes(written.level, levelFileText(level.cells));
    ASSERT_EQ(runProgram({asmPath, "tmx", written.level, "-o", written.map}).exitCode, 0);
    std::string tmx = readBytes(written.map);
    // The cut runs from the space that indents the tileset to just past its closing tag and
    // newline, 11 characters in all.
    const std::size_t start = tmx.find(" <tileset"), end = tmx.find("</tileset>\n") + 11;
    // The image named here is the one tuilage-asm has just written beside the map; only the
    // tileset's description moves out of it.
    writeBytes(
        dir / "maps/sheet.tsx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"sheet\" tilewidth=\"8\" "
        "tileheight=\"8\" tilecount=\"256\" columns=\"16\">\n <image source=\"level.tileset.png\" "
        "width=\"128\" height=\"128\"/>\n</tileset>\n");
    // 80 by 8 pixels is ten tiles of 8, which take ids 1 to 10 and leave 11 as the first id of the
    // level's own sheet.
    const std::vector<std::uint8_t> small = encodePng(Bitmap(80, 8));
    writeBytes(dir / "maps/other.png", std::string(small.begin(), small.end()));
    writeBytes(
        dir / "maps/other.tsx",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<tileset version=\"1.8\" name=\"other\" tilewidth=\"8\" "
        "tileheight=\"8\" tilecount=\"10\" columns=\"10\">\n <image source=\"other.png\" "
        "width=\"80\" height=\"8\"/>\n</tileset>\n");
    // Two tilesets: the level's ids move up by 10, the first ten belonging to the other one.
    std::vector<std::uint32_t> gids = gidsOf(level.cells);
    // Tile 17 goes from id 18 to 28, and 28 - 11 gives 17 again. A reader that merely subtracted 1
    // would get 27.
    for (std::uint32_t& gid : gids) gid += 10;
    tmx = tmx.substr(0, start) +
          " <tileset firstgid=\"1\" source=\"other.tsx\"/>\n <tileset firstgid=\"11\" "
          "source=\"sheet.tsx\"/>\n" +
          tmx.substr(end);
    writeBytes(written.map, withData(tmx, dataElement(gids, encodingTable[0])));
    const std::string expected = readBytes(written.level);
    for (const std::string extension : {"tmx", "json"}) {
        SCOPED_TRACE(extension);
        const std::string saved = dir / ("maps/saved." + extension);
        const RunResult t = runTiled(home, {"--export-map", written.map, saved});
        ASSERT_EQ(t.exitCode, 0) << t;
        // Had Tiled embedded the tileset, the read back below would no longer exercise the lookup
        // of an external file.
        EXPECT_NE(readBytes(saved).find("sheet.tsx"), std::string::npos) << "Tiled embedded the tileset";
        // Run from elsewhere: the tilesets are found beside the map, not in the working folder.
        const RunResult r = runProgram({asmPath, "fromtmx", saved});
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_TRUE(r.out == expected);
    }
}

// Tiled's CSV export writes one file for a map of one tile layer, and one a
// layer (MAP_LAYER.csv) for more; each reads back as its layer, and a flipped
// tile, which the export writes with Tiled's flag bits, is refused.
TEST(TiledBack, TiledsCsvExportReadsBackAsTheLevel) {
    if (!tiledInstalled()) GTEST_SKIP() << noTiled;
    ScratchDir dir, home;
    for (const NamedLevel& level : levelTable()) {
        SCOPED_TRACE(level.name);
        const Written written = writeMap(dir, level);
        const std::string csv = dir / (level.name + "_export.csv");
        const RunResult t = runTiled(home, {"--export-map", "csv", written.map, csv});
        ASSERT_EQ(t.exitCode, 0) << t;
        const RunResult r = runProgram({asmPath, "fromtmx", csv});
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(r.out == readBytes(written.level));
    }

    const NamedLevel level = levelTable()[1];
    const Written written = writeMap(dir, level);
    // Id 0 is an empty cell, so the second layer holds nothing but the one flipped tile set next.
    std::vector<std::uint32_t> top(levelCells, 0);
    top[5] = 0x80000000u | 18;  // cell (5, 0): tile 17 flipped horizontally
    std::string tmx = readBytes(written.map);
    // Inserted as text before the closing tag, because withData would replace the first layer's
    // data instead. The width and height must agree with the number of ids in top.
    tmx.insert(tmx.find("</map>"), " <layer id=\"2\" name=\"top\" width=\"64\" height=\"32\">\n  " +
                                       dataElement(top, encodingTable[0]) + "\n </layer>\n");
    writeBytes(written.map, tmx);
    const RunResult t = runTiled(home, {"--export-map", "csv", written.map, dir / "layers.csv"});
    ASSERT_EQ(t.exitCode, 0) << t;
    // The map's first layer carries the level's name, so its export is layers_random.csv.
    const std::string ground = dir / ("layers_" + level.name + ".csv");
    const RunResult r = runProgram({asmPath, "fromtmx", ground});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(r.out == readBytes(written.level));
    const std::string flipped = dir / "layers_top.csv";
    const RunResult refused = runProgram({asmPath, "fromtmx", flipped});
    EXPECT_EQ(refused.exitCode, 1) << refused;
    EXPECT_EQ(refused.err,
              "tuilage-asm: " + flipped +
                  ":1: cell (5, 0): tile 17 is flipped or rotated, which a level cell cannot hold.\n");
}

}  // namespace
}  // namespace tuilage::test
