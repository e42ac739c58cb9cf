// SPDX-License-Identifier: GPL-2.0-or-later
// -o naming a file the command reads, in every way a name can reach it (the
// same name, ./name, a symbolic link, a hard link, standard input redirected
// from it), for every command that writes: refused before anything is written;
// and "-" as an output's name, refused too.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

const std::string levelFixture = dataDir + "/cli/level/varied/input.txt";
const std::string listingFixture = dataDir + "/cli/level/varied/output.asm";
const std::string pictureFixture = dataDir + "/png/rgb8.png";
const std::string mapFixture = dataDir + "/tiled/accepted/xml_tiles.tmx";

// tuilage-asm run in folder, standard input from stdinPath.
RunResult runIn(const fs::path& folder, const std::vector<std::string>& args, const std::string& stdinPath) {
    std::vector<std::string> argv{"/bin/sh",       "-c",   "cd \"$1\" && shift && exec \"$@\"", "sh",
                                  folder.string(), asmPath};
    argv.insert(argv.end(), args.begin(), args.end());
    ChildSetting how;
    how.stdinPath = stdinPath;
    return runProgram(argv, how);
}

// One command and the input it must not replace: the file's name and where
// its bytes come from; args gets the input's name and the output's.
struct Row {
    std::string name;
    std::string input;
    std::string fixture;
    std::function<std::vector<std::string>(const std::string& in, const std::string& out)> args;
    bool readsStandardInput = true;
    // The input's name in the message, from the name given.
    std::function<std::string(const std::string& in)> named = [](const std::string& in) { return in; };
};

// One way of naming the input with -o: the names given for input and output.
struct Way {
    std::string name;
    std::function<void(const fs::path& dir, const std::string& input)> setup;
    std::function<std::string(const std::string&input)> in, out;
    bool standardInput = false;
};

const auto given = [](const std::string& input) { return input; };

TEST(OutputOntoInput, IsRefusedForEveryCommandInEveryWay) {
    const std::vector<Row> rows = {
        {"level", "level.txt", levelFixture,
         [](auto in, auto out) {
             return std::vector<std::string>{"level", in, "-o", out};
         }},
        {"level -f bin", "level.txt", levelFixture,
         [](auto in, auto out) { return std::vector<std::string>{"level", in, "-f", "bin", "-o", out}; }},
        {"level -f rle", "level.txt", levelFixture,
         [](auto in, auto out) { return std::vector<std::string>{"level", in, "-f", "rle", "-o", out}; }},
        {"level -f rle-bin", "level.txt", levelFixture,
         [](auto in, auto out) { return std::vector<std::string>{"level", in, "-f", "rle-bin", "-o", out}; }},
        {"render", "level.txt", levelFixture,
         [](auto in, auto out) {
             return std::vector<std::string>{"render", in, "-o", out};
         }},
        {"render's sheet", "sheet.png", pictureFixture,
         [](auto in, auto out) {
             return std::vector<std::string>{"render", levelFixture, "--sheet", in, "-o", out};
         },
         false},
        {"tmx's map", "level.txt", levelFixture,
         [](auto in, auto out) {
             return std::vector<std::string>{"tmx", in, "-o", out};
         }},
        // The image beside MAP.tmx, MAP.tileset.png, is the sheet.
        {"tmx's image", "art.tileset.png", pictureFixture,
         [](auto in, auto out) {
             const std::string map = out.substr(0, out.size() - std::string(".tileset.png").size()) + ".tmx";
             return std::vector<std::string>{"tmx", levelFixture, "--sheet", in, "-o", map};
         },
         false},
        {"tiles", "sheet.png", pictureFixture,
         [](auto in, auto out) {
             return std::vector<std::string>{"tiles", in, "-o", out};
         },
         false},
        {"untiles", "tiles.asm", "",
         [](auto in, auto out) {
             return std::vector<std::string>{"untiles", in, "-o", out};
         }},
        {"unlevel", "level.asm", listingFixture,
         [](auto in, auto out) {
             return std::vector<std::string>{"unlevel", in, "-o", out};
         }},
        {"fromtmx's map", "map.tmx", mapFixture,
         [](auto in, auto out) {
             return std::vector<std::string>{"fromtmx", in, "-o", out};
         }},
        // A tileset the map names, found beside it.
        {"fromtmx's tileset", "tiles.tsj", dataDir + "/tiled/accepted/tiles.tsj",
         [](auto, auto out) {
             return std::vector<std::string>{"fromtmx", "group.json", "-o", out};
         },
         false, [](const std::string&) { return std::string("tiles.tsj"); }},
    };
    const std::vector<Way> ways = {
        {"the same name", nullptr, given, given},
        {"./name", nullptr, given, [](const std::string& input) { return "./" + input; }},
        {"a symbolic link",
         [](const fs::path& dir, const std::string& input) {
             fs::create_symlink(input, dir / ("link-" + input));
         },
         given, [](const std::string& input) { return "link-" + input; }},
        {"a hard link",
         [](const fs::path& dir, const std::string& input) {
             fs::create_hard_link(dir / input, dir / ("hard-" + input));
         },
         given, [](const std::string& input) { return "hard-" + input; }},
        {"standard input", nullptr, [](const std::string&) { return std::string("-"); }, given, true},
    };

    ScratchDir tileListing;
    ASSERT_EQ(runAsm({"tiles", "-o", tileListing / "tiles.asm"}).exitCode, 0);
    for (const Row& row : rows) {
        for (const Way& way : ways) {
            if (way.standardInput && !row.readsStandardInput) continue;
            SCOPED_TRACE(row.name + ", " + way.name);
            ScratchDir dir;
            const std::string bytes =
                readBytes(row.fixture.empty() ? tileListing / "tiles.asm" : row.fixture);
            writeBytes(dir / row.input, bytes);
            if (row.name == "fromtmx's tileset")
                fs::copy(dataDir + "/tiled/accepted/group.json", dir / "group.json");
            if (way.setup) way.setup(dir.path(), row.input);
            const std::vector<std::string> before = dir.names();

            const std::string in = way.in(row.input), out = way.out(row.input);
            const RunResult r =
                runIn(dir.path(), row.args(in, out), way.standardInput ? dir / row.input : "/dev/null");
            EXPECT_EQ(r.exitCode, 1) << r;
            const std::string inputName = way.standardInput ? "<stdin>" : row.named(in);
            // The last line: a small map's note comes before.
            const std::string refusal =
                "tuilage-asm: " + out + " is the input file " + inputName + "; nothing written.\n";
            EXPECT_TRUE(r.err.ends_with(refusal)) << r.err;
            EXPECT_TRUE(readBytes(dir / row.input) == bytes);
            EXPECT_EQ(dir.names(), before);
        }
    }
}

// Standard output redirected onto an input, appended to or opened for
// reading and writing, is refused as cat refuses it, the input untouched.
TEST(OutputOntoInput, StandardOutputOntoAnInputIsRefused) {
    const struct {
        std::string name;
        std::string input;
        std::string fixture;
        std::string command;  // run by sh in the folder, "$0" the program
    } cases[] = {
        {"appended to the level", "level.txt", levelFixture, "\"$0\" level level.txt >> level.txt"},
        {"appended to the level on standard input", "level.txt", levelFixture,
         "\"$0\" level - < level.txt >> level.txt"},
        {"the sheet opened for reading and writing", "sheet.png", pictureFixture,
         "\"$0\" tiles sheet.png 1<> sheet.png"},
        {"the listing appended to", "level.asm", listingFixture, "\"$0\" unlevel level.asm >> level.asm"},
        {"a second name of the level", "level.txt", levelFixture,
         "ln level.txt again.txt && \"$0\" level level.txt -f rle >> again.txt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        const std::string bytes = readBytes(c.fixture);
        writeBytes(dir / c.input, bytes);
        const RunResult r =
            runProgram({"/bin/sh", "-c", "cd \"$1\" && " + c.command, asmPath, dir.path().string()});
        EXPECT_EQ(r.exitCode, 1) << r;
        const std::string name = c.command.find(" - <") != std::string::npos ? "<stdin>" : c.input;
        // The last line: a sheet's warnings come before.
        EXPECT_TRUE(r.err.ends_with("tuilage-asm: " + name + ": input file is output file.\n")) << r.err;
        EXPECT_TRUE(readBytes(dir / c.input) == bytes);
    }
}

// An output beside the input is written, also when the input comes on standard input.
TEST(OutputOntoInput, OtherFilesAreWritten) {
    ScratchDir dir;
    writeBytes(dir / "level.txt", readBytes(levelFixture));
    EXPECT_EQ(runIn(dir.path(), {"level", "level.txt", "-o", "level.asm"}, "/dev/null").exitCode, 0);
    EXPECT_EQ(runIn(dir.path(), {"level", "-", "-o", "other.asm"}, dir / "level.txt").exitCode, 0);
    EXPECT_EQ(readBytes(dir / "other.asm"), readBytes(listingFixture));
    EXPECT_EQ(runIn(dir.path(), {"level", "level.txt", "--check", "level.asm"}, "/dev/null").exitCode, 0);
    const RunResult appended =
        runProgram({"/bin/sh", "-c", "cd \"$1\" && \"$0\" level level.txt >> appended.asm", asmPath,
                    dir.path().string()});
    EXPECT_EQ(appended.exitCode, 0) << appended;
    EXPECT_EQ(readBytes(dir / "appended.asm"), readBytes(listingFixture));
}

}  // namespace
// "-" as an output's name is refused, not taken for a file of that name.
TEST(OutputOntoInput, DashIsNoOutputFile) {
    const std::string outIsDash = "-o -: without -o the output goes to standard output; give -o a file";
    const std::string headerIsDash = "--header -: the header goes to a file of its own; give --header a file";
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{"level", levelFixture, "-o", "-"}, outIsDash},
        {{"render", levelFixture, "-o", "-"}, outIsDash},
        {{"tiles", "--syntax", "c", "--header", "-"}, headerIsDash},
        {{"level", levelFixture, "--syntax", "c", "--header", "-", "-o", "level.c"}, headerIsDash},
    };
    for (const auto& [args, text] : cases) {
        ScratchDir dir;
        const RunResult r = runIn(dir.path(), args, "/dev/null");
        EXPECT_EQ(r.exitCode, 2) << r;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "tuilage-asm: " + text);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(dir.names(), std::vector<std::string>{}) << text;
    }
}

}  // namespace tuilage::test
