// Golden files of `tuilage-asm untiles` and `unlevel`: every CASE.asm of
// data/cli/untiles and data/cli/unlevel with its expected level file
// (CASE.txt) or error text (CASE.err), from a path and from standard input.
#include <gtest/gtest.h>

#include <filesystem>

#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

struct Case {
    std::string command;
    std::string name;
};

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const std::string command : {"untiles", "unlevel"}) {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "cli" / command, error)) {
            if (entry.path().extension() == ".asm") names.push_back(entry.path().stem().string());
        }
        std::sort(names.begin(), names.end());
        for (const auto& name : names) out.push_back({command, name});
    }
    return out;
}

// text with the first "from" replaced by "to".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

class ReaderGolden : public ::testing::TestWithParam<Case> {};

TEST_P(ReaderGolden, MatchesFromPathAndFromStdin) {
    const Case& c = GetParam();
    const fs::path folder = fs::path(dataDir) / "cli" / c.command;
    const std::string input = c.name + ".asm";
    const fs::path txtFile = folder / (c.name + ".txt");
    const fs::path errFile = folder / (c.name + ".err");
    ASSERT_NE(fs::exists(txtFile), fs::exists(errFile)) << c.name << " needs exactly one of .txt and .err";
    ASSERT_TRUE(fs::exists(errFile) || c.command == "unlevel") << c.name << ": untiles cases are refusals";

    // Run from the case's folder, so that the text names the file as the case does.
    const RunResult fromPath = runProgram({"sh", "-c", "cd \"$1\" && exec \"$2\" " + c.command + " \"$3\"",
                                           "sh", folder.string(), asmPath, input});
    const RunResult fromStdin = runAsm({c.command, "-"}, (folder / input).string());
    for (const RunResult* r : {&fromPath, &fromStdin}) {
        const bool stdinRun = r == &fromStdin;
        const char* how = stdinRun ? "from stdin" : "from the path";
        if (fs::exists(txtFile)) {
            EXPECT_EQ(r->exitCode, 0) << how << "\n" << *r;
            EXPECT_EQ(r->out, readBytes(txtFile)) << how;
            EXPECT_EQ(r->err, "") << how;
        } else {
            const std::string expected = readBytes(errFile);
            EXPECT_EQ(r->exitCode, 1) << how << "\n" << *r;
            EXPECT_EQ(r->out, "") << how;
            EXPECT_EQ(r->err, stdinRun ? replaced(expected, input, "<stdin>") : expected) << how;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderGolden, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.command + "_" + info.param.name;
                         });

// An expectation without its input would silently never run.
TEST(ReaderGoldenFolders, EveryExpectationHasItsInput) {
    for (const std::string command : {"untiles", "unlevel"}) {
        int inputs = 0;
        for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "cli" / command)) {
            const fs::path& p = entry.path();
            if (p.extension() == ".asm") {
                ++inputs;
                continue;
            }
            EXPECT_TRUE(p.extension() == ".txt" || p.extension() == ".err") << p;
            EXPECT_TRUE(fs::exists(fs::path(p).replace_extension(".asm"))) << p << " has no input";
        }
        EXPECT_GT(inputs, 0) << command;
    }
}

}  // namespace
}  // namespace tuilage::test
