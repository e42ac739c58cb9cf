// SPDX-License-Identifier: GPL-2.0-or-later
// The Tiled extension in the real Tiled, headless, installed as its README
// says: level files open with their sheet, save back and export as listings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <random>
#include <sstream>

#include "level/level_file.h"
#include "picture/png_writer.h"
#include "support/files.h"
#include "support/picture_files.h"
#include "support/process.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const std::string asmPath = builtProgram("tuilage-asm");

// Every tile number somewhere, in no order.
CellMap randomCells() {
    CellMap cells;
    std::mt19937 random(20261219);
    for (int i = 0; i < levelCells; ++i) cells.set(i % levelColumns, i / levelColumns, random() % 256);
    return cells;
}

// A tile layer's global ids, row by row, as Tiled's JSON holds them: cell n is id n + 1.
std::vector<long> gidsOf(const CellMap& cells) {
    std::vector<long> gids;
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) gids.push_back(cells.get(column, row) + 1L);
    }
    return gids;
}

// The ids of the CSV layer of a TMX map.
std::vector<long> csvGids(const std::string& tmx) {
    const std::string open = "<data encoding=\"csv\">";
    const std::size_t start = tmx.find(open);
    const std::size_t end = tmx.find("</data>", start);
    std::vector<long> gids;
    if (start == std::string::npos || end == std::string::npos) return gids;
    std::istringstream fields(tmx.substr(start + open.size(), end - start - open.size()));
    for (std::string field; std::getline(fields, field, ',');) gids.push_back(std::stol(field));
    return gids;
}

// One scratch world per test: the extension installed into a prefix by the
// build's own install rules, Tiled's settings, temporary folder and PATH.
class TiledExtension : public ::testing::Test {
protected:
    void SetUp() override {
        tiled_ = findOnPath("tiled");
        if (tiled_.empty()) GTEST_SKIP() << "tiled is not installed (Debian package tiled)";
        for (const std::string folder : {"home", "tmp", "work", "bin"})
            fs::create_directory(root_.path() / folder);
        fs::permissions(root_.path() / "home", fs::perms::owner_all, fs::perm_options::replace);
        for (const std::string part : {"tiled", "cli"}) {
            const RunResult r =
                runProgram({TUILAGE_CMAKE, "-DCMAKE_INSTALL_PREFIX=" + root_ / "prefix", "-P",
                            std::string(TUILAGE_BUILD_DIR) + "/" + part + "/cmake_install.cmake"});
            ASSERT_EQ(r.exitCode, 0) << r;
        }
        installed_ = root_ / "prefix/share/tuilage/tiled/tuilage.js";
        ASSERT_TRUE(fs::exists(installed_));
        ASSERT_TRUE(fs::exists(root_ / "prefix/bin/tuilage-asm"));
        // The extension asks mktemp for its folder; PATH holds it and nothing else.
        const std::string mktemp = findOnPath("mktemp");
        ASSERT_FALSE(mktemp.empty());
        fs::create_symlink(mktemp, root_.path() / "bin/mktemp");
        enable(Layout::linkedFile);
    }

    enum class Layout { linkedFile, linkedFolder, copiedFile };

    // The extension in Tiled's extensions folder, the README's ways.
    void enable(Layout layout) {
        const fs::path extensions = root_.path() / "home/config/tiled/extensions";
        fs::remove_all(extensions);
        fs::create_directories(extensions);
        if (layout == Layout::linkedFile) fs::create_symlink(installed_, extensions / "tuilage.js");
        if (layout == Layout::linkedFolder)
            fs::create_directory_symlink(fs::path(installed_).parent_path(), extensions / "tuilage");
        if (layout == Layout::copiedFile) fs::copy_file(installed_, extensions / "tuilage.js");
    }

    // What Tiled runs with: a clean environment, a fresh home, its temporary
    // folder, and on PATH the folders of path_, then tuilage-asm's unless
    // asmOnPath is false; Qt's offscreen platform unless the command line sets it.
    std::vector<std::string> environment(const std::string& folder, bool asmOnPath,
                                         bool offscreen = true) const {
        const std::string home = root_ / "home";
        std::string path;
        for (const std::string& entry : path_) path += entry + ":";
        path += root_ / "bin";
        if (asmOnPath) path += ":" + fs::path(asmPath).parent_path().string();
        std::vector<std::string> env{"/usr/bin/env",
                                     "-i",
                                     "-C",
                                     folder,
                                     "PATH=" + path,
                                     "HOME=" + home,
                                     "XDG_CONFIG_HOME=" + home + "/config",
                                     "XDG_RUNTIME_DIR=" + home,
                                     "TMPDIR=" + root_ / "tmp"};
        if (offscreen) env.push_back("QT_QPA_PLATFORM=offscreen");
        env.insert(env.end(), environment_.begin(), environment_.end());
        return env;
    }

    // Every run must leave no temporary folder of the extension's behind.
    void expectNothingLeftBehind() {
        for (const auto& entry : fs::directory_iterator(root_.path() / "tmp")) {
            if (entry.path().filename().string().rfind("tuilage-tiled.", 0) == 0)
                ADD_FAILURE() << "left behind: " << entry.path();
        }
    }

    // Tiled headless, run in folder; tuilage-asm on PATH unless asmOnPath is false.
    RunResult tiled(const std::vector<std::string>& args, bool asmOnPath = true,
                    const std::string& folder = "/") {
        std::vector<std::string> argv = environment(folder, asmOnPath);
        argv.push_back(tiled_);
        argv.insert(argv.end(), args.begin(), args.end());
        const RunResult r = runProgram(argv);
        expectNothingLeftBehind();
        return r;
    }

    std::string work(const std::string& name) const { return root_ / ("work/" + name); }

    std::string writeLevel(const std::string& name, const CellMap& cells) const {
        writeBytes(work(name), levelFileText(cells));
        return work(name);
    }

    // The level opened in Tiled and saved by it as JSON.
    json openedAsJson(const std::string& level) {
        const std::string out = work("opened.json");
        const RunResult r = tiled({"--export-map", level, out});
        EXPECT_EQ(r.exitCode, 0) << r;
        return r.exitCode == 0 ? json::parse(readBytes(out)) : json();
    }

    static std::string property(const json& map, const std::string& name) {
        for (const json& p : map.value("properties", json::array())) {
            if (p.at("name") == name) return p.at("value").get<std::string>();
        }
        return "(none)";
    }

    ScratchDir root_;
    std::string tiled_;
    std::string installed_;
    std::vector<std::string> path_;         // before everything else on PATH
    std::vector<std::string> environment_;  // NAME=VALUE, besides the usual ones
};

TEST_F(TiledExtension, OpensALevelWithEveryCellAsItsTile) {
    const CellMap cells = randomCells();
    const std::string level = writeLevel("level1.txt", cells);
    const json map = openedAsJson(level);
    ASSERT_FALSE(map.is_null());
    EXPECT_EQ(map.at("width"), levelColumns);
    EXPECT_EQ(map.at("height"), levelRows);
    EXPECT_EQ(map.at("tilewidth"), 8);
    EXPECT_EQ(map.at("layers").at(0).at("name"), "level1");
    EXPECT_EQ(map.at("layers").at(0).at("data").get<std::vector<long>>(), gidsOf(cells));
    EXPECT_EQ(map.at("tilesets").at(0).at("tilecount"), 256);

    const RunResult r = tiled({"--export-map", level, work("opened.tmx")});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(csvGids(readBytes(work("opened.tmx"))), gidsOf(cells));
}

// What Tiled saves is the level file as the editor writes it: unchanged, or
// with the cells a brush and an eraser changed in Tiled's own JSON.
TEST_F(TiledExtension, SavesTheLevelAsTheEditorWritesIt) {
    CellMap cells = randomCells();
    const std::string level = writeLevel("level1.txt", cells);
    const std::string original = readBytes(level);
    RunResult r = tiled({"--export-map", "tuilage-level", level, work("again.txt")});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(readBytes(work("again.txt")) == original);

    json map = openedAsJson(level);
    ASSERT_FALSE(map.is_null());
    json& data = map["layers"][0]["data"];
    const struct {
        int column, row;
        long gid;  // what Tiled stores
        int tile;  // what the level holds
    } painted[] = {{0, 0, 256, 255}, {63, 31, 1, 0}, {10, 5, 113, 112}, {11, 5, 113, 112}, {40, 20, 0, 0}};
    for (const auto& cell : painted) {
        data[cell.row * levelColumns + cell.column] = cell.gid;
        cells.set(cell.column, cell.row, cell.tile);
    }
    writeBytes(work("painted.json"), map.dump());
    r = tiled({"--export-map", "tuilage-level", work("painted.json"), level});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(readBytes(level) == levelFileText(cells));

    // A map made smaller is filled up; tuilage-asm's note names the map, as
    // it does when it reads that map itself.
    json smaller = map;
    smaller["height"] = 30;
    smaller["layers"][0]["height"] = 30;
    smaller["layers"][0]["data"].erase(smaller["layers"][0]["data"].begin() + 30 * levelColumns,
                                       smaller["layers"][0]["data"].end());
    writeBytes(work("smaller.json"), smaller.dump());
    const RunResult direct = runProgram({asmPath, "fromtmx", work("smaller.json"), "-o", work("direct.txt")});
    ASSERT_EQ(direct.exitCode, 0) << direct;
    ASSERT_NE(direct.err, "");
    r = tiled({"--export-map", "tuilage-level", work("smaller.json"), level});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_NE(r.err.find(direct.err), std::string::npos) << r;
    EXPECT_TRUE(readBytes(level) == readBytes(work("direct.txt")));
}

// Paths on Tiled's command line are taken in the folder it runs in, also
// where tuilage-asm runs elsewhere.
TEST_F(TiledExtension, RelativePathsAreTiledsOwn) {
    const std::string level = writeLevel("level1.txt", randomCells());
    fs::create_directory(root_.path() / "out");
    const std::string folder = root_ / "work";
    const struct {
        std::vector<std::string> args;
        std::string written;
    } cases[] = {
        {{"--export-map", "tuilage-level", "level1.txt", "again.txt"}, work("again.txt")},
        {{"--export-map", "tuilage-level", "level1.txt", "../out/again.txt"}, root_ / "out/again.txt"},
        {{"--export-map", "tuilage-listing", "level1.txt", "level1.s"}, work("level1.s")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.written);
        const RunResult r = tiled(c.args, true, folder);
        ASSERT_EQ(r.exitCode, 0) << r;
        ASSERT_TRUE(fs::exists(c.written));
    }
    EXPECT_TRUE(readBytes(work("again.txt")) == readBytes(level));
    EXPECT_TRUE(readBytes(root_ / "out/again.txt") == readBytes(level));
    EXPECT_TRUE(readBytes(work("level1.s")) == runProgram({asmPath, "level", level}).out);
}

// The listing as tuilage-asm level writes it, in the syntax of the file's
// extension or as the map's properties syntax, label and format ask; its
// default names come from the map's name, as tuilage-asm's from the level's.
TEST_F(TiledExtension, ExportsTheListing) {
    const std::string level = writeLevel("level1.txt", randomCells());
    json map = openedAsJson(level);
    ASSERT_FALSE(map.is_null());
    const struct {
        std::string format, out;
        std::vector<std::pair<std::string, std::string>> properties;
        std::vector<std::string> asmArgs;  // of tuilage-asm level
    } cases[] = {
        {"tuilage-listing", "level1.s", {}, {"--syntax", "gas"}},
        {"tuilage-listing-asm", "level1.asm", {}, {"--syntax", "pasmo"}},
        {"tuilage-listing", "sdas.s", {{"syntax", "sdas"}}, {"--syntax", "sdas"}},
        {"tuilage-listing-asm", "z80asm.asm", {{"syntax", "z80asm"}}, {"--syntax", "z80asm"}},
        {"tuilage-listing", "label.s", {{"label", "room_1"}}, {"--label", "room_1"}},
        {"tuilage-listing", "rle.s", {{"format", "rle"}}, {"-f", "rle"}},
        {"tuilage-listing", "text.s", {{"format", "text"}, {"label", "room"}}, {"--label", "room"}},
        {"tuilage-listing-asm",
         "all.asm",
         {{"syntax", "z80asm"}, {"format", "rle"}, {"label", "packed"}},
         {"--syntax", "z80asm", "-f", "rle", "--label", "packed"}},
        {"tuilage-listing", "c.s", {{"syntax", "c"}, {"format", "rle"}}, {"--syntax", "c", "-f", "rle"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.out);
        std::string source = level;
        if (!c.properties.empty()) {
            // A map of the level's own name, in a folder of the case's.
            json withProperties = map;
            for (const auto& [name, value] : c.properties)
                withProperties["properties"].push_back(
                    {{"name", name}, {"type", "string"}, {"value", value}});
            fs::create_directory(work(c.out + ".d"));
            source = work(c.out + ".d/level1.json");
            writeBytes(source, withProperties.dump());
        }
        const RunResult r = tiled({"--export-map", c.format, source, work(c.out)});
        ASSERT_EQ(r.exitCode, 0) << r;
        std::vector<std::string> direct{"/usr/bin/env", "-C", work(""), asmPath, "level", "level1.txt"};
        direct.insert(direct.end(), c.asmArgs.begin(), c.asmArgs.end());
        const RunResult expected = runProgram(direct);
        ASSERT_EQ(expected.exitCode, 0) << expected;
        EXPECT_TRUE(readBytes(work(c.out)) == expected.out);
    }
    // Alone among Tiled's formats on .asm, the listing is found by the name.
    const RunResult r = tiled({"--export-map", level, work("byname.asm")});
    ASSERT_EQ(r.exitCode, 0) << r;
    EXPECT_TRUE(readBytes(work("byname.asm")) == readBytes(work("level1.asm")));
}

// Sheets are looked for beside the level: its own name, then tiles.png, then
// sheet.png, else the built-in sheet; only a regular file (or a link to one)
// that is not a picture of another size is taken, and the console says which.
// The choice is kept in the map.
TEST_F(TiledExtension, ShowsTheLevelWithTheSheetBesideIt) {
    enum Entry { sheet, bmpSheet, drawnLevel, fifo, folder, deviceLink, sheetLink };
    const std::string png = pngFile(Bitmap(128, 128, clBlack));
    const struct {
        std::string level;
        std::vector<std::pair<std::string, Entry>> entries;
        std::string chosen;                // "" for the built-in sheet
        std::vector<std::string> skipped;  // and said so
    } cases[] = {
        {"level1",
         {{"level1.png", sheet}, {"level1.bmp", bmpSheet}, {"tiles.png", sheet}, {"sheet.png", sheet}},
         "level1.png",
         {}},
        {"level1", {{"level1.bmp", bmpSheet}, {"tiles.png", sheet}, {"sheet.png", sheet}}, "level1.bmp", {}},
        {"level1", {{"tiles.png", sheet}, {"sheet.png", sheet}, {"level2.png", sheet}}, "tiles.png", {}},
        {"level1", {{"sheet.png", sheet}}, "sheet.png", {}},
        {"level1", {{"level2.png", sheet}, {"Tiles.png", sheet}}, "", {}},
        {"-my level.2", {{"-my level.2.png", sheet}, {"tiles.png", sheet}}, "-my level.2.png", {}},
        {"level2", {{"level2.png", drawnLevel}, {"tiles.png", sheet}}, "tiles.png", {"level2.png"}},
        {"level1",
         {{"level1.png", drawnLevel}, {"level1.bmp", drawnLevel}},
         "",
         {"level1.png", "level1.bmp"}},
        {"level1", {{"level1.png", fifo}, {"tiles.png", sheet}}, "tiles.png", {"level1.png"}},
        {"level1", {{"tiles.png", fifo}, {"sheet.png", sheet}}, "sheet.png", {"tiles.png"}},
        {"level1", {{"level1.png", folder}, {"tiles.png", deviceLink}}, "", {"level1.png", "tiles.png"}},
        {"level1", {{"level1.bmp", deviceLink}, {"tiles.png", sheetLink}}, "tiles.png", {"level1.bmp"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level + " with " + testing::PrintToString(c.entries));
        fs::remove_all(root_.path() / "work");
        fs::create_directory(root_.path() / "work");
        for (const auto& [name, entry] : c.entries) {
            const std::string path = work(name);
            switch (entry) {
                case sheet:
                    writeBytes(path, png);
                    break;
                case bmpSheet:
                    writeBytes(path, bmpFile(Bitmap(128, 128, clBlack)));
                    break;
                case drawnLevel:
                    writeBytes(path, pngFile(Bitmap(512, 256, clBlack)));
                    break;
                case fifo:
                    ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
                    break;
                case folder:
                    fs::create_directory(path);
                    break;
                case deviceLink:
                    fs::create_symlink("/dev/zero", path);
                    break;
                case sheetLink:
                    writeBytes(root_ / "shared.png", png);
                    fs::create_symlink("../shared.png", path);
                    break;
            }
        }
        const std::string level = writeLevel(c.level + ".txt", randomCells());
        const RunResult r = tiled({"--export-map", level, work("opened.json")});
        ASSERT_EQ(r.exitCode, 0) << r;
        const json map = json::parse(readBytes(work("opened.json")));
        EXPECT_EQ(property(map, "sheet"), c.chosen.empty() ? "built-in" : c.chosen);
        const json& tileset = map.at("tilesets").at(0);
        EXPECT_EQ(tileset.value("image", ""), c.chosen);
        EXPECT_EQ(tileset.at("tilecount"), 256);
        const std::string shown = c.chosen.empty() ? "the built-in sheet" : "the sheet " + work(c.chosen);
        EXPECT_NE(r.err.find(c.level + ".txt: shown with " + shown + "\n"), std::string::npos) << r;
        for (const std::string& name : c.skipped)
            EXPECT_NE(r.err.find(work(name) + ": not taken as the sheet"), std::string::npos) << name << r;
    }
}

// A sheet with a Tiled tileset file of its own beside it: the level opens
// with that tileset, so the properties set in Tiled stay in it and tileflags
// reads them from what Tiled saves; saving a level file from a map with an
// object layer says in Tiled's console that the level leaves it behind.
TEST_F(TiledExtension, KeepsTheSheetsOwnTilesetAndNamesWhatALevelLeavesBehind) {
    writeBytes(work("tiles.png"), pngFile(Bitmap(128, 128, clBlack)));
    const std::string tsx =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<tileset version=\"1.8\" name=\"tiles\" tilewidth=\"8\" tileheight=\"8\" tilecount=\"256\" "
        "columns=\"16\">\n <image source=\"tiles.png\" width=\"128\" height=\"128\"/>\n"
        " <tile id=\"7\"><properties><property name=\"solid\" type=\"bool\" value=\"true\"/>"
        "</properties></tile>\n</tileset>\n";
    writeBytes(work("tiles.tsx"), tsx);
    const CellMap cells = randomCells();
    const std::string level = writeLevel("level1.txt", cells);
    const RunResult r = tiled({"--export-map", level, work("opened.json")});
    ASSERT_EQ(r.exitCode, 0) << r;
    const json map = json::parse(readBytes(work("opened.json")));
    EXPECT_EQ(map.at("tilesets").at(0).value("source", ""), "tiles.tsx");
    EXPECT_EQ(map.at("layers").at(0).at("data").get<std::vector<long>>(), gidsOf(cells));
    const RunResult flags = runProgram(
        {asmPath, "tileflags", work("opened.json"), "--flags", "solid", "-f", "bin", "-o", work("f.bin")});
    ASSERT_EQ(flags.exitCode, 0) << flags;
    std::string expected(256, '\0');
    expected[7] = 1;
    EXPECT_TRUE(readBytes(work("f.bin")) == expected);

    json withObjects = map;
    withObjects["layers"].push_back({{"type", "objectgroup"},
                                     {"name", "things"},
                                     {"id", 9},
                                     {"visible", true},
                                     {"opacity", 1},
                                     {"x", 0},
                                     {"y", 0},
                                     {"objects", json::array({{{"id", 1},
                                                               {"type", "door"},
                                                               {"x", 8},
                                                               {"y", 8},
                                                               {"point", true},
                                                               {"name", ""},
                                                               {"rotation", 0},
                                                               {"visible", true},
                                                               {"width", 0},
                                                               {"height", 0}}})}});
    writeBytes(work("things.json"), withObjects.dump());
    const RunResult saved = tiled({"--export-map", "tuilage-level", work("things.json"), level});
    ASSERT_EQ(saved.exitCode, 0) << saved;
    EXPECT_NE(saved.err.find("object layer 'things' is left behind, objects: 1"), std::string::npos) << saved;
    EXPECT_TRUE(readBytes(level) == levelFileText(cells));
    EXPECT_EQ(readBytes(work("tiles.tsx")), tsx) << "the tileset is Tiled's to save, not the extension's";
}

// The chosen sheet is the one tuilage-asm reads: a broken one is its error,
// not a fallback to the next.
TEST_F(TiledExtension, ABrokenSheetIsTuilageAsmsError) {
    writeBytes(work("level1.png"), "not a picture");
    writeBytes(work("tiles.png"), pngFile(Bitmap(128, 128)));
    const std::string level = writeLevel("level1.txt", randomCells());
    const RunResult r = tiled({"--export-map", level, work("out.json")});
    EXPECT_NE(r.exitCode, 0);
    EXPECT_NE(r.err.find("Error: tuilage-asm: Image PNG incorrecte"), std::string::npos) << r;
    EXPECT_FALSE(fs::exists(work("out.json")));
}

TEST_F(TiledExtension, FindsTuilageAsmInItsOwnPrefix) {
    const std::string level = writeLevel("level1.txt", randomCells());
    for (const Layout layout : {Layout::linkedFile, Layout::linkedFolder}) {
        SCOPED_TRACE(layout == Layout::linkedFile ? "file linked" : "folder linked");
        enable(layout);
        const RunResult r = tiled({"--export-map", "tuilage-level", level, work("back.txt")}, false);
        ASSERT_EQ(r.exitCode, 0) << r;
        EXPECT_TRUE(readBytes(work("back.txt")) == readBytes(level));
    }
}

// The first line of a message of tuilage-asm's that names FILE:LINE, from
// what follows the place; "" when there is none.
std::string afterPlace(const std::string& err, const std::string& file) {
    std::size_t at = err.find(file + ":");
    if (at == std::string::npos) return "";
    at = err.find_first_not_of("0123456789", at + file.size() + 1);
    if (err.compare(at, 2, ": ") != 0) return "";
    return err.substr(at + 2, err.find('\n', at) - at - 2);
}

// Whatever fails, Tiled reports it, headless on standard error, and the file
// it was to write keeps its old bytes. tuilage-asm's messages name the user's
// files, never the copies handed over to it.
TEST_F(TiledExtension, FailuresKeepTheOldFile) {
    CellMap wide = randomCells();
    wide.set(5, 2, 300);
    const std::string tooWide = writeLevel("wide.txt", wide);
    const std::string level = writeLevel("level1.txt", randomCells());
    writeBytes(work("notalevel.txt"), "This is not a level.\nNor is this.\n");
    json map = openedAsJson(level);
    ASSERT_FALSE(map.is_null());
    writeBytes(work("good.json"), map.dump());
    map["layers"][0]["data"][70] = 0x80000000L | 5;  // painted flipped
    writeBytes(work("flipped.json"), map.dump());
    map["layers"][0]["data"][70] = 5;
    json badSyntax = map, badFormat = map;
    badSyntax["properties"].push_back({{"name", "syntax"}, {"type", "string"}, {"value", "-o"}});
    writeBytes(work("badsyntax.json"), badSyntax.dump());
    badFormat["properties"].push_back({{"name", "format"}, {"type", "string"}, {"value", "bin"}});
    writeBytes(work("badformat.json"), badFormat.dump());
    const std::string old = "old bytes\r\n";

    // What tuilage-asm itself says of the flipped cell and of the text file.
    const RunResult flipped =
        runProgram({asmPath, "fromtmx", work("flipped.json"), "-o", work("direct.txt")});
    const std::string flippedText = afterPlace(flipped.err, "flipped.json");
    ASSERT_NE(flippedText, "") << flipped;
    const RunResult notALevel = runProgram(
        {"/usr/bin/env", "-C", work(""), asmPath, "tmx", "notalevel.txt", "-o", work("direct.tmx")});
    ASSERT_EQ(notALevel.exitCode, 1) << notALevel;
    const std::string notALevelText = notALevel.err.substr(0, notALevel.err.find('\n'));

    const struct {
        std::string name;
        bool copiedAlone;  // the extension copied with no tuilage-asm on PATH or beside it
        std::vector<std::string> args;
        std::string target;
        std::string message;  // on standard error
    } cases[] = {
        {"cell over 255",
         false,
         {"--export-map", tooWide, work("wide.json")},
         "wide.json",
         "tuilage-asm: wide.txt:3: cell (5, 2) holds 300"},
        {"not a level",
         false,
         {"--export-map", work("notalevel.txt"), work("text.json")},
         "text.json",
         notALevelText},
        {"flipped tile saved",
         false,
         {"--export-map", "tuilage-level", work("flipped.json"), work("saved.txt")},
         "saved.txt",
         "tuilage-asm: " + work("flipped.json") + ": " + flippedText},
        {"flipped tile listed",
         false,
         {"--export-map", "tuilage-listing", work("flipped.json"), work("saved.s")},
         "saved.s",
         "tuilage-asm: " + work("flipped.json") + ": " + flippedText},
        {"unknown syntax",
         false,
         {"--export-map", "tuilage-listing", work("badsyntax.json"), work("saved.s")},
         "saved.s",
         "Failed to export map"},
        {"format not of a listing",
         false,
         {"--export-map", "tuilage-listing", work("badformat.json"), work("saved.s")},
         "saved.s",
         work("badformat.json") + ": map property format is 'bin'; a listing is text or rle"},
        {"no tuilage-asm to open",
         true,
         {"--export-map", level, work("opened.json")},
         "opened.json",
         "tuilage-asm was not found on PATH"},
        {"no tuilage-asm to save",
         true,
         {"--export-map", "tuilage-level", work("good.json"), work("saved.txt")},
         "saved.txt",
         "tuilage-asm was not found on PATH"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        enable(c.copiedAlone ? Layout::copiedFile : Layout::linkedFile);
        writeBytes(work(c.target), old);
        const RunResult r = tiled(c.args, !c.copiedAlone);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r;
        EXPECT_TRUE(readBytes(work(c.target)) == old);
    }
}

// A tuilage-asm that never answers is stopped at the time limit, one that
// exits 0 and writes nothing has failed: Tiled says so, the old file keeps
// its bytes, no temporary folder stays behind and no child lives on.
TEST_F(TiledExtension, AStuckOrSilentTuilageAsmIsAFailure) {
    const std::string level = writeLevel("level1.txt", randomCells());
    const json map = openedAsJson(level);
    ASSERT_FALSE(map.is_null());
    writeBytes(work("map.json"), map.dump());
    const fs::path fake = root_ / "fake";
    const std::string pids = root_ / "pids";
    fs::create_directory(fake);
    path_ = {fake};
    environment_ = {"TUILAGE_TILED_TIME_LIMIT=0.5"};
    const std::string stuck = "gave no answer within 0.5 s and was stopped";
    const std::string silent = "exited 0 but did not write";
    const std::string old = "old bytes\r\n";

    const struct {
        std::string name;
        std::string script;  // the fake tuilage-asm after its shebang line
        std::vector<std::string> args;
        std::string target;
        std::string message;
    } cases[] = {
        {"stuck opening",
         "exec /bin/sleep 600",
         {"--export-map", level, work("opened.json")},
         "opened.json",
         "tuilage-asm tmx " + stuck},
        {"stuck saving",
         "exec /bin/sleep 600",
         {"--export-map", "tuilage-level", work("map.json"), work("saved.txt")},
         "saved.txt",
         "tuilage-asm fromtmx " + stuck},
        {"stuck saving, deaf to SIGTERM",
         "trap '' TERM\nexec /bin/sleep 600",
         {"--export-map", "tuilage-level", work("map.json"), work("saved.txt")},
         "saved.txt",
         "tuilage-asm fromtmx " + stuck},
        {"stuck listing",
         "[ \"$1\" = level ] || exec \"$REAL\" \"$@\"\nexec /bin/sleep 600",
         {"--export-map", "tuilage-listing", work("map.json"), work("saved.s")},
         "saved.s",
         "tuilage-asm level " + stuck},
        {"silent opening",
         "exit 0",
         {"--export-map", level, work("opened.json")},
         "opened.json",
         "tuilage-asm tmx " + silent + " level.tmx"},
        {"silent saving",
         "exit 0",
         {"--export-map", "tuilage-level", work("map.json"), work("saved.txt")},
         "saved.txt",
         "tuilage-asm fromtmx " + silent + " saved.txt"},
        {"silent listing",
         "[ \"$1\" = level ] || exec \"$REAL\" \"$@\"\nexit 0",
         {"--export-map", "tuilage-listing", work("map.json"), work("saved.s")},
         "saved.s",
         "tuilage-asm level " + silent + " saved.s"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(pids);
        // The fake leaves its process id behind; REAL is the tuilage-asm it
        // hands other commands to.
        writeBytes(fake / "tuilage-asm",
                   "#!/bin/sh\nREAL='" + asmPath + "'\necho $$ >> '" + pids + "'\n" + c.script + "\n");
        fs::permissions(fake / "tuilage-asm", fs::perms::owner_all);
        writeBytes(work(c.target), old);
        const RunResult r = tiled(c.args);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r;
        EXPECT_TRUE(readBytes(work(c.target)) == old);
        std::istringstream started(readBytes(pids));
        for (pid_t pid; started >> pid;)
            EXPECT_TRUE(::kill(pid, 0) == -1 && errno == ESRCH) << pid << " lives on";
    }
}

// The README's headless lines, run as they are written, by a shell with no
// display and no Qt platform chosen, in a folder holding level1.txt.
TEST_F(TiledExtension, TheReadmesHeadlessLinesRunAsWritten) {
    const std::string readme =
        readBytes(fs::path(TUILAGE_TEST_DATA).parent_path().parent_path() / "README.md");
    const std::string prefix = "    QT_QPA_PLATFORM=offscreen tiled ";
    std::vector<std::string> lines;
    std::istringstream text(readme);
    for (std::string line; std::getline(text, line);) {
        if (line.starts_with(prefix)) lines.push_back(line.substr(4));
    }
    ASSERT_FALSE(lines.empty()) << "no line in the README starts with '" << prefix << "'";
    const std::string level = writeLevel("level1.txt", randomCells());
    const std::string original = readBytes(level);
    path_ = {fs::path(tiled_).parent_path()};
    for (const std::string& line : lines) {
        SCOPED_TRACE(line);
        std::vector<std::string> argv = environment(work(""), true, false);
        argv.insert(argv.end(), {"/bin/sh", "-c", line});
        const RunResult r = runProgram(argv);
        expectNothingLeftBehind();
        EXPECT_EQ(r.exitCode, 0) << r;
    }
    EXPECT_TRUE(readBytes(level) == original);
    const struct { std::string file, syntax; } listings[] = {{"level1.s", "gas"}, {"level1.asm", "pasmo"}};
    for (const auto& l : listings) {
        SCOPED_TRACE(l.file);
        EXPECT_TRUE(readBytes(work(l.file)) ==
                    runProgram({asmPath, "level", level, "--syntax", l.syntax}).out);
    }
    EXPECT_EQ(json::parse(readBytes(work("level1.json"))).at("width"), levelColumns);
}

}  // namespace
}  // namespace tuilage::test
