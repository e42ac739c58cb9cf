// SPDX-License-Identifier: GPL-2.0-or-later
// Golden files of `tuilage-asm level`: every CASE.txt of data/cli/level with its
// expected listing (CASE.asm) or error text (CASE.err), from a path and from stdin.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>

#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

const fs::path caseDir = fs::path(dataDir) / "cli" / "level";

std::vector<std::string> caseNames() {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(caseDir, error)) {
        if (entry.path().extension() == ".txt") names.push_back(entry.path().stem().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

class LevelGolden : public ::testing::TestWithParam<std::string> {};

TEST_P(LevelGolden, MatchesFromPathAndFromStdin) {
    const fs::path base = caseDir / GetParam();
    const fs::path input = base.string() + ".txt";
    const fs::path asmFile = base.string() + ".asm";
    const fs::path errFile = base.string() + ".err";
    ASSERT_NE(fs::exists(asmFile), fs::exists(errFile))
        << GetParam() << " needs exactly one of .asm and .err";

    const RunResult fromPath = runAsm({"level", input.string()});
    const RunResult fromStdin = runAsm({"level", "-"}, input.string());
    for (const RunResult* r : {&fromPath, &fromStdin}) {
        const char* how = r == &fromPath ? "from the path" : "from stdin";
        if (fs::exists(asmFile)) {
            EXPECT_EQ(r->exitCode, 0) << how << "\n" << *r;
            EXPECT_EQ(r->out, readBytes(asmFile)) << how;
            // Numbers that are not bytes are warned about (their texts are tested with the
            // listing options); nothing else may be said.
            const std::regex warnings("(tuilage-asm: warning: [^\\n]*\\n)*");
            EXPECT_TRUE(std::regex_match(r->err, warnings)) << how << "\n" << r->err;
        } else {
            EXPECT_EQ(r->exitCode, 1) << how << "\n" << *r;
            EXPECT_EQ(r->out, "") << how;
            // The error names the file as given, "<stdin>" for standard input.
            std::string expected = readBytes(errFile);
            const std::string named = GetParam() + ".txt";
            if (const auto at = expected.find(named); at != std::string::npos)
                expected.replace(at, named.size(), r == &fromPath ? input.string() : "<stdin>");
            EXPECT_EQ(r->err, expected) << how;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, LevelGolden, ::testing::ValuesIn(caseNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

// An expectation without its input would silently never run.
TEST(LevelGoldenFolder, EveryExpectationHasItsInput) {
    const std::vector<std::string> names = caseNames();
    const std::set<std::string> inputs(names.begin(), names.end());
    EXPECT_FALSE(inputs.empty());
    for (const auto& entry : fs::directory_iterator(caseDir)) {
        const fs::path& p = entry.path();
        if (p.extension() == ".asm" || p.extension() == ".err") {
            EXPECT_TRUE(inputs.count(p.stem().string())) << p << " has no .txt";
        }
    }
}

}  // namespace
}  // namespace tuilage::test
