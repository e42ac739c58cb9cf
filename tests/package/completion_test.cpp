// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's bash completion as a user gets it: installed by cmake --install,
// found by bash-completion's own loader, and run on a command line in bash.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "package/package_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// Loads the completion as bash-completion does for a command it meets, then
// completes the line "$2" (words split on blanks, the cursor at its end) with
// the program $1 as its first word, and prints the candidates one a line.
constexpr const char* completeScript = R"(
. /usr/share/bash-completion/bash_completion || exit 3
__load_completion tuilage-asm || exit 4
line="$1 $2"
COMP_LINE=$line
COMP_POINT=${#line}
read -ra COMP_WORDS <<<"$line"
[[ $line == *' ' ]] && COMP_WORDS+=("")
COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
registration=$(complete -p tuilage-asm) || exit 5
function=${registration#*-F }
function=${function%% *}
"$function" tuilage-asm "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
printf '%s\n' "${COMPREPLY[@]}"
)";

// Installs the build once into a scratch prefix, and each test then reads that prefix. complete()
// starts a new bash for each command line, so nothing that one line loads or sets can reach the
// next.
class Completion : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchDir;
        // The same prefix path is rebuilt in complete() and in the install test, so the three must
        // stay alike.
        const RunResult installed = installBuild((scratch_->path() / "prefix").string());
        ASSERT_EQ(installed.exitCode, 0) << installed;
        const fs::path work = scratch_->path() / "work";
        // Makes work and sub in one call. The directory sub turns up among the candidates wherever
        // a file or directory may be named, since a path can go on through it.
        fs::create_directories(work / "sub");
        // The files are empty because only their names count here. OLD.BMP checks that an
        // extension in capitals is taken, and notes.md must never be offered.
        for (const char* name :
             {"level1.txt", "tiles.png", "tiles.tsx", "OLD.BMP", "map.tmx", "game.asm", "game.h", "notes.md"})
            writeBytes(work / name, "");
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }

    // The candidates for the words after tuilage-asm, sorted.
    static std::vector<std::string> complete(const std::string& words) {
        const fs::path prefix = scratch_->path() / "prefix";
        // env -C makes work the current directory, so candidates come out as bare names.
        // XDG_DATA_DIRS leads the loader to the installed prefix, and the user directory points at
        // a path not created here, which keeps a developer's own completions out. After the
        // script, the word bash becomes $0, the program's path $1 and the words $2.
        const RunResult r = runProgram({"env", "-C", (scratch_->path() / "work").string(),
                                        "XDG_DATA_DIRS=" + (prefix / "share").string(),
                                        "BASH_COMPLETION_USER_DIR=" + (scratch_->path() / "none").string(),
                                        "bash", "--norc", "--noprofile", "-c", completeScript, "bash",
                                        (prefix / "bin/tuilage-asm").string(), words});
        // Codes 3, 4 and 5 come from the script and tell which step failed: sourcing
        // bash-completion, loading the completion, or finding its registration.
        EXPECT_EQ(r.exitCode, 0) << words << "\n" << r;
        std::vector<std::string> out;
        std::istringstream in(r.out);
        for (std::string line; std::getline(in, line);) {
            // With no candidates printf still prints one blank line; dropping it makes the result
            // an empty vector, as the rows expecting {} need.
            if (!line.empty()) out.push_back(line);
        }
        // Sorts by byte value, so the expected lists must be written that way: OLD.BMP before sub,
        // --help before -h.
        std::sort(out.begin(), out.end());
        return out;
    }

    static ScratchDir* scratch_;
};

ScratchDir* Completion::scratch_ = nullptr;

TEST_F(Completion, IsInstalledWhereBashCompletionLooks) {
    EXPECT_TRUE(fs::exists(scratch_->path() / "prefix/share/bash-completion/completions/tuilage-asm"));
}

TEST_F(Completion, CompletesCommandsOptionsValuesAndFilesByKind) {
    using V = std::vector<std::string>;
    // What may follow "help ": the commands without help itself.
    const V others = {"fromtmx",   "level", "levels", "objects", "render",   "sheet",
                      "tileflags", "tiles", "tmx",    "unlevel", "unrender", "untiles"};
    V commands = others;
    // Position 1 keeps the list sorted: fromtmx, help, level.
    commands.insert(commands.begin() + 1, "help");
    struct Case {
        std::string words;
        V expected;
    };
    // A blank at the end of the words matters: "le" completes that word, while "level " completes
    // a new, empty one. For "level --syntax p" the program is word 0 and p is word 3, with
    // --syntax passed as the word before it.
    const std::vector<Case> table = {
        {"", commands},
        {"le", {"level", "levels"}},
        {"-", {"--help", "--version", "-h"}},
        {"help ", others},
        {"level --s", {"--stats", "--strict", "--syntax"}},
        {"fromtmx --", {"--check", "--help", "--layer", "--strict"}},
        {"level --syntax ", {"c", "gas", "pasmo", "sdas", "z80asm"}},
        {"levels --syntax ", {"c", "gas", "pasmo", "sdas", "z80asm"}},
        {"unrender level2.png -d ", {"sub"}},
        {"unlevel --syntax ", {"c", "gas", "pasmo", "sdas", "z80asm"}},
        {"level --syntax p", {"pasmo"}},
        {"level -f ", {"bin", "rle", "rle-bin", "text"}},
        {"tiles -f ", {"bin", "text"}},
        {"levels -f ", {"rle", "text"}},
        {"unlevel -f ", {"rle", "rle-bin", "text"}},
        {"unrender tiles.png -d ", {"sub"}},
        {"level level1.txt --header ", {"game.h", "sub"}},
        {"level ", {"level1.txt", "sub"}},
        {"level level1.txt --label ", {}},
        {"tiles ", {"OLD.BMP", "sub", "tiles.png"}},
        {"render level1.txt --sheet ", {"OLD.BMP", "sub", "tiles.png"}},
        {"render level1.txt -o ", {"sub", "tiles.png"}},
        {"fromtmx ", {"map.tmx", "sub"}},
        {"objects ", {"map.tmx", "sub"}},
        {"tileflags ", {"map.tmx", "sub", "tiles.tsx"}},
        {"tmx level1.txt --tileset ", {"sub", "tiles.tsx"}},
        {"objects map.tmx --fields ", {}},
        {"unlevel ", {"game.asm", "sub"}},
    };
    for (const auto& c : table) EXPECT_EQ(complete(c.words), c.expected) << "tuilage-asm " << c.words;
}

}  // namespace
}  // namespace tuilage::test
