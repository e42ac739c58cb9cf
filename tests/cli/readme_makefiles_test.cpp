// SPDX-License-Identifier: GPL-2.0-or-later
// The README's Makefiles, kept in examples/make/ and shown in the README
// verbatim: each builds its game with plain make, against tuilage-asm and the
// decoders as cmake --install lays them out and the real tools, with the
// data tuilage-asm writes at the game's labels; read together they clash nowhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <sstream>

#include "cli/assemblers.h"
#include "cli/cli_support.h"
#include "cli/sheet_files.h"
#include "support/z80_machine.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

const fs::path sourceDir = fs::path(dataDir).parent_path().parent_path();
const fs::path examplesDir = sourceDir / "examples/make";

enum class Data { tiles, level, rleLevel, rleLevel2, worldLevel, worldThings, worldFlags };

struct Example {
    std::string folder;
    std::string image;  // what make builds, laid out from address 0
    bool intelHex;
    // Where the symbols are: a file make wrote, or a command run in the folder.
    std::vector<std::string> symbols;
    std::string pattern;  // one symbol a line: its name and its address in hexadecimal
    bool nameFirst;
    std::vector<std::pair<std::string, Data>> labels;  // the data at each
    std::string loadLevel;  // a routine that decodes the level into map; empty: none
};

const Example examples[] = {
    {"gas",
     "game.bin",
     false,
     {"z80-unknown-coff-nm", "game.o"},
     R"(([0-9a-f]+) \w (\S+))",
     false,
     {{"tiles", Data::tiles}, {"level1", Data::level}},
     ""},
    {"pasmo",
     "game_pasmo.bin",
     false,
     {"game_pasmo.sym"},
     R"((\S+)\s+EQU\s+0*([0-9A-F]+)H)",
     true,
     {{"tiles", Data::tiles}, {"level1", Data::level}},
     ""},
    {"z80asm",
     "game_z80asm.bin",
     false,
     {"game_z80asm.lab"},
     R"((\S+):\s+equ \$([0-9a-f]+))",
     true,
     {{"tiles", Data::tiles}, {"level1", Data::level}},
     ""},
    {"rle",
     "game_rle.bin",
     false,
     {"z80-unknown-coff-nm", "game_rle.o"},
     R"(([0-9a-f]+) \w (\S+))",
     false,
     {{"level1_rle", Data::rleLevel}},
     "load_level"},
    {"sdcc",
     "game_sdcc.ihx",
     true,
     {"game_sdcc.noi"},
     R"(DEF _(\S+) 0x([0-9A-F]+))",
     true,
     {{"tiles", Data::tiles}, {"level1_rle", Data::rleLevel}},
     "load_level"},
    {"levels",
     "game_levels.bin",
     false,
     {"z80-unknown-coff-nm", "game_levels.o"},
     R"(([0-9a-f]+) \w (\S+))",
     false,
     {{"levels_0", Data::rleLevel}, {"levels_1", Data::rleLevel2}},
     "load_level"},
    {"entities",
     "game_world.bin",
     false,
     {"z80-unknown-coff-nm", "game_world.o"},
     R"(([0-9a-f]+) \w (\S+))",
     false,
     {{"world", Data::worldLevel}, {"things", Data::worldThings}, {"flags", Data::worldFlags}},
     ""},
};

// What a Makefile's run says on standard error, where it says anything: the
// level file keeps no objects, which objects writes instead.
const std::map<std::string, std::string> makeWarnings = {
    {"entities",
     "tuilage-asm: warning: world.tmx:42: object layer 'things' is left behind, objects: 5; a level file "
     "keeps "
     "none (tuilage-asm objects writes them as a table)\n"},
};

std::map<std::string, unsigned> parseSymbols(const std::string& text, const Example& example) {
    const std::regex line(example.pattern);
    std::map<std::string, unsigned> out;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) {
        std::smatch m;
        if (!std::regex_match(l, m, line)) continue;
        const std::string name = m[example.nameFirst ? 1 : 2];
        out[name] = static_cast<unsigned>(std::stoul(m[example.nameFirst ? 2 : 1], nullptr, 16));
    }
    return out;
}

RunResult checked(const RunResult& r) {
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "") << r;
    return r;
}

// The README's blocks of Makefiles: each follows a line "<!-- PATH -->"
// naming its file under the source folder.
std::vector<std::pair<std::string, std::string>> readmeMakefiles() {
    const std::string readme = readBytes(sourceDir / "README.md");
    std::vector<std::pair<std::string, std::string>> blocks;
    std::size_t at = 0;
    while ((at = readme.find("```make\n", at)) != std::string::npos) {
        const std::size_t lineStart = readme.rfind('\n', at - 2) + 1;
        const std::string before = readme.substr(lineStart, at - 1 - lineStart);
        const std::size_t start = at + 8;
        const std::size_t end = readme.find("```\n", start);
        std::string name;
        if (before.starts_with("<!-- ") && before.ends_with(" -->"))
            name = before.substr(5, before.size() - 9);
        blocks.emplace_back(name, readme.substr(start, end - start));
        at = end;
    }
    return blocks;
}

// tuilage-asm and the decoders installed under prefix as cmake --install puts
// them, and the tools the examples run checked; the PATH=... that finds them,
// empty on a failure.
std::string installInto(const std::string& prefix) {
    checked(installBuild(prefix));
    EXPECT_TRUE(fs::exists(prefix + "/bin/tuilage-asm"));
    EXPECT_TRUE(fs::exists(prefix + "/share/tuilage/z80/rle_decode.h"));
    for (const std::string tool : {"make", "gcc"}) EXPECT_TRUE(onPath(tool)) << tool << " not found";
    for (const Syntax syntax : listingSyntaxes) EXPECT_TRUE(assemblerInstalled(syntax));
    if (::testing::Test::HasFailure()) return {};
    return pathFirst(prefix + "/bin");
}

// Every Makefile block of the README is one of examples/make/, as it is.
TEST(ReadmeMakefiles, AreTheExamplesVerbatim) {
    const auto blocks = readmeMakefiles();
    std::vector<std::string> shown;
    for (const auto& [name, text] : blocks) {
        ASSERT_FALSE(name.empty()) << "a Makefile block without its file's name:\n" << text;
        EXPECT_EQ(text, readBytes(sourceDir / name)) << name;
        shown.push_back(name);
    }
    for (const Example& example : examples) {
        const std::string name = "examples/make/" + example.folder + "/Makefile";
        EXPECT_NE(std::find(shown.begin(), shown.end(), name), shown.end()) << name << " not in the README";
    }
}

TEST(ReadmeMakefiles, BuildTheirGamesWithTheDataAtTheLabels) {
    ScratchDir dir;
    const std::string pathVariable = installInto(dir / "prefix");
    ASSERT_FALSE(pathVariable.empty());

    // The inputs the Makefiles name: a sheet of a pattern no tile repeats, as
    // PNG, the sample level, and a level's picture drawn with that sheet.
    const std::string inputs = dir / "inputs";
    fs::create_directory(inputs);
    writeBytes(inputs + "/sheet.bmp", bmp24(128, 128, [](int x, int y) {
                   // Each tile's top row is its number.
                   if (y % 8 == 0) return ((y / 8 * 16 + x / 8) >> (7 - x % 8)) & 1 ? clBlack : clWhite;
                   return (x * 7 + y * 131 + (x * y) % 13) % 3 == 0 ? clBlack : clWhite;
               }));
    checked(runAsm({"tiles", inputs + "/sheet.bmp", "-o", inputs + "/sheet.s"}));
    checked(runAsm({"untiles", inputs + "/sheet.s", "-o", inputs + "/tiles.png"}));
    fs::copy_file(sourceDir / "examples/sample_level.txt", inputs + "/level1.txt");
    std::string level2;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 64; ++c) {
            const std::string n = std::to_string((c * r + c / 8) % 256);
            level2 += std::string(3 - n.size(), '0') + n;
        }
        level2 += "\r\n";
    }
    writeBytes(dir / "level2.txt", level2);
    checked(runAsm(
        {"render", dir / "level2.txt", "--sheet", inputs + "/tiles.png", "-o", inputs + "/level2.png"}));
    checked(runAsm({"level", dir / "level2.txt", "-f", "rle-bin", "-o", dir / "rle2.bin"}));
    checked(runAsm({"tiles", inputs + "/tiles.png", "-f", "bin", "-o", dir / "tiles.bin"}));
    checked(runAsm({"level", inputs + "/level1.txt", "-f", "bin", "-o", dir / "level.bin"}));
    checked(runAsm({"level", inputs + "/level1.txt", "-f", "rle-bin", "-o", dir / "rle.bin"}));
    // The entities example's map, read as its Makefile reads it.
    const std::string world = examplesDir / "entities/world.tmx";
    const RunResult worldLevel = runAsm({"fromtmx", world, "-o", dir / "world.txt"});
    ASSERT_EQ(worldLevel.exitCode, 0) << worldLevel;
    const std::map<Data, std::string> bytes = {
        {Data::tiles, readBytes(dir / "tiles.bin")},
        {Data::level, readBytes(dir / "level.bin")},
        {Data::rleLevel, readBytes(dir / "rle.bin")},
        {Data::rleLevel2, readBytes(dir / "rle2.bin")},
        {Data::worldLevel, checked(runAsm({"level", dir / "world.txt", "-f", "bin"})).out},
        {Data::worldThings,
         checked(runAsm({"objects", world, "--fields", "hp", "--default", "hp=1", "-f", "bin"})).out},
        {Data::worldFlags, checked(runAsm({"tileflags", examplesDir / "entities/tiles.tsx", "--flags",
                                           "solid,ladder", "-f", "bin"}))
                               .out}};

    const fs::path together = dir / "together";
    fs::create_directory(together);
    std::string everyMakefile;
    std::vector<std::string> firstTargets;
    for (const Example& example : examples) {
        SCOPED_TRACE(example.folder);
        const std::string work = dir / example.folder;
        fs::copy(examplesDir / example.folder, work);
        for (const char* input : {"tiles.png", "level1.txt", "level2.png"})
            fs::copy_file(inputs + "/" + input, work + "/" + input);
        const RunResult made = runProgram({"env", pathVariable, "make", "-C", work});
        EXPECT_EQ(made.exitCode, 0) << made;
        EXPECT_EQ(made.err, makeWarnings.contains(example.folder) ? makeWarnings.at(example.folder) : "")
            << made;
        for (const auto& file : fs::directory_iterator(examplesDir / example.folder)) {
            if (file.path().filename() != "Makefile")
                fs::copy_file(file.path(), together / file.path().filename());
        }
        everyMakefile += readBytes(work + "/Makefile");
        firstTargets.push_back(example.image);

        const std::string symbolText =
            example.symbols.size() == 1
                ? readBytes(work + "/" + example.symbols[0])
                : checked(
                      runProgram({"sh", "-c", "cd \"$1\" && " + example.symbols[0] + " " + example.symbols[1],
                                  "sh", work}))
                      .out;
        const auto symbol = parseSymbols(symbolText, example);
        std::string image = readBytes(work + "/" + example.image);
        if (example.intelHex) image = ihexBytes(image);
        for (const auto& [label, data] : example.labels) {
            ASSERT_TRUE(symbol.contains(label)) << label << " not among\n" << symbolText;
            const std::string& want = bytes.at(data);
            ASSERT_LE(symbol.at(label) + want.size(), image.size()) << label;
            EXPECT_EQ(image.substr(symbol.at(label), want.size()), want) << label;
        }
        if (!example.loadLevel.empty()) {
            // The game's own routine decodes the level where the game keeps it.
            ASSERT_TRUE(symbol.contains(example.loadLevel) && symbol.contains("map")) << symbolText;
            Z80Machine z80;
            z80.load(0, Bytes(image.begin(), image.end()));
            ASSERT_TRUE(
                z80.call(static_cast<std::uint16_t>(symbol.at(example.loadLevel)), 1'000'000).returned);
            const auto map = z80.memory.begin() + symbol.at("map");
            EXPECT_EQ(std::string(map, map + 2048), bytes.at(Data::level));
        }
    }

    // One Makefile of them all: no target has two recipes.
    writeBytes(together / "Makefile", everyMakefile);
    for (const char* input : {"tiles.png", "level1.txt", "level2.png"})
        fs::copy_file(inputs + "/" + input, together / input);
    std::vector<std::string> makeAll{"env", pathVariable, "make", "-n", "-C", together.string()};
    makeAll.insert(makeAll.end(), firstTargets.begin(), firstTargets.end());
    checked(runProgram(makeAll));
}

// The README's lines that try an example with the samples of examples/, run
// as written in a copy of examples/, and with the folder changed for every
// other example: each builds with no word on standard error. The sample
// sheet is the built-in one as its listing holds it.
TEST(ReadmeMakefiles, BuildFromTheSamples) {
    ScratchDir dir;
    const std::string pathVariable = installInto(dir / "prefix");
    ASSERT_FALSE(pathVariable.empty());
    EXPECT_EQ(runAsm({"sheet", "--as-listed", "--check", sourceDir / "examples/tiles.png"}).exitCode, 0)
        << "examples/tiles.png is the built-in sheet as listed";

    const std::string readme = readBytes(sourceDir / "README.md");
    const std::string marker = "<!-- trying the examples -->\n```sh\n";
    const std::size_t start = readme.find(marker);
    ASSERT_NE(start, std::string::npos);
    const std::string block = readme.substr(
        start + marker.size(), readme.find("```\n", start + marker.size()) - start - marker.size());
    const std::string firstLine = "cd examples/make/levels\n";
    ASSERT_TRUE(block.starts_with(firstLine)) << block;
    for (const Example& example : examples) {
        SCOPED_TRACE(example.folder);
        const std::string work = dir / example.folder;
        fs::create_directory(work);
        fs::copy(sourceDir / "examples", work + "/examples", fs::copy_options::recursive);
        const std::string lines =
            "cd examples/make/" + example.folder + "\n" + block.substr(firstLine.size());
        const RunResult made =
            runProgram({"env", pathVariable, "sh", "-ec", "cd \"$1\"\n" + lines, "sh", work});
        EXPECT_EQ(made.exitCode, 0) << made;
        EXPECT_EQ(made.err, makeWarnings.contains(example.folder) ? makeWarnings.at(example.folder) : "")
            << made;
        EXPECT_TRUE(fs::exists(work + "/examples/make/" + example.folder + "/" + example.image));
    }
}

}  // namespace
}  // namespace tuilage::test
