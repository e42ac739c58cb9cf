// SPDX-License-Identifier: GPL-2.0-or-later
// Golden files of the commands that read a source: every input of
// data/cli/untiles, data/cli/unlevel (listings) and data/cli/tiles (pictures)
// with its expected output (CASE.bin, CASE.txt), its expected standard error
// (CASE.err: warnings beside an output, else the refusal) and its further
// arguments (CASE.args), from a path, from standard input and with --strict.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "cli/cli_support.h"
#include "listing/listings.h"
#include "picture/decoders.h"
#include "platform/messages.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

const char* const commands[] = {"untiles", "unlevel", "tiles"};
const char* const expectationKinds[] = {".bin", ".txt", ".err", ".args"};

bool isExpectation(const fs::path& path) {
    return std::find(std::begin(expectationKinds), std::end(expectationKinds), path.extension().string()) !=
           std::end(expectationKinds);
}

struct Case {
    std::string command;
    std::string input;  // the input's file name in the command's folder
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.command << "/" << c.input; }

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const std::string command : commands) {
        std::vector<std::string> inputs;
        std::error_code error;
        for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "cli" / command, error)) {
            if (!isExpectation(entry.path())) inputs.push_back(entry.path().filename().string());
        }
        std::sort(inputs.begin(), inputs.end());
        for (const auto& input : inputs) out.push_back({command, input});
    }
    return out;
}

// text with every "from" replaced by "to".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\n', start);
        out.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return out;
}

// What --strict says instead of the warnings: the first one, as an error.
std::string strictError(const std::string& warnings) {
    const std::string prefix = "tuilage-asm: warning: ";
    const std::string first = warnings.substr(0, warnings.find('\n'));
    EXPECT_EQ(first.rfind(prefix, 0), 0u) << warnings;
    return "tuilage-asm: " + withFullStop(first.substr(prefix.size())) + "\n";
}

class ReaderGolden : public ::testing::TestWithParam<Case> {
protected:
    fs::path folder() const { return fs::path(dataDir) / "cli" / GetParam().command; }
    fs::path expectation(std::string_view kind) const {
        return folder() / (fs::path(GetParam().input).stem().string() + std::string(kind));
    }
    // The bytes the output stands for: untiles' PNG as its sheet's tile bytes.
    std::string outputBytes(const std::string& out) const {
        if (GetParam().command != "untiles") return out;
        const Bitmap sheet = decodePng(Bytes(out.begin(), out.end()));
        EXPECT_EQ(sheet.width(), 128);
        EXPECT_EQ(sheet.height(), 128);
        const std::vector<std::uint8_t> bytes = tileBytes(sheet);
        return std::string(bytes.begin(), bytes.end());
    }
    // The command on input (a path in the folder, or "-"), run from the case's
    // folder so that the texts name the file as the case does.
    RunResult run(const std::string& input, const std::vector<std::string>& more = {},
                  const std::string& stdinPath = "/dev/null") const {
        std::vector<std::string> argv{"sh",
                                      "-c",
                                      "cd \"$1\" && shift && exec \"$@\"",
                                      "sh",
                                      folder().string(),
                                      asmPath,
                                      GetParam().command,
                                      input};
        if (GetParam().command == "tiles") argv.insert(argv.end(), {"-f", "bin"});
        if (fs::exists(expectation(".args"))) {
            for (const std::string& arg : lines(readBytes(expectation(".args")))) argv.push_back(arg);
        }
        argv.insert(argv.end(), more.begin(), more.end());
        return runProgram(argv, stdinPath);
    }
};

TEST_P(ReaderGolden, MatchesFromPathFromStdinAndStrict) {
    const Case& c = GetParam();
    const fs::path output = expectation(c.command == "unlevel" ? ".txt" : ".bin");
    const fs::path errors = expectation(".err");
    const bool succeeds = fs::exists(output);
    ASSERT_TRUE(succeeds || fs::exists(errors)) << c.input << " needs an output or an error to expect";
    const std::string err = fs::exists(errors) ? readBytes(errors) : "";

    std::vector<std::pair<const char*, RunResult>> runs{{"from the path", run(c.input)}};
    if (c.command != "tiles") {
        runs.emplace_back("from stdin", run("-", {}, (folder() / c.input).string()));
    }
    for (const auto& [how, r] : runs) {
        const bool stdinRun = std::string_view(how) == "from stdin";
        EXPECT_EQ(r.exitCode, succeeds ? 0 : 1) << how << "\n" << r;
        EXPECT_EQ(r.err, stdinRun ? replaced(err, c.input, "<stdin>") : err) << how;
        if (succeeds) {
            EXPECT_TRUE(outputBytes(r.out) == readBytes(output)) << how;
        } else {
            EXPECT_EQ(r.out, "") << how;
        }
    }

    // --strict: a warning is the error and nothing is written; else the same output.
    ScratchDir dir;
    const RunResult strict = run(c.input, {"--strict", "-o", dir / "out"});
    if (succeeds && err.empty()) {
        EXPECT_EQ(strict.exitCode, 0) << strict;
        EXPECT_EQ(strict.err, "");
        EXPECT_TRUE(outputBytes(readBytes(dir / "out")) == readBytes(output));
    } else {
        EXPECT_EQ(strict.exitCode, 1) << strict;
        EXPECT_EQ(strict.err, succeeds ? strictError(err) : err);
        EXPECT_EQ(dir.names(), std::vector<std::string>{}) << "nothing is written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderGolden, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name = info.param.command + "_" + info.param.input;
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

// An expectation without its input would silently never run.
TEST(ReaderGoldenFolders, EveryExpectationHasItsInput) {
    for (const std::string command : commands) {
        std::set<std::string> inputs;
        std::vector<fs::path> expectations;
        for (const auto& entry : fs::directory_iterator(fs::path(dataDir) / "cli" / command)) {
            if (isExpectation(entry.path())) {
                expectations.push_back(entry.path());
            } else {
                inputs.insert(entry.path().stem().string());
            }
        }
        for (const fs::path& p : expectations)
            EXPECT_EQ(inputs.count(p.stem().string()), 1u) << p << " has no input";
        EXPECT_GT(inputs.size(), 0u) << command;
    }
}

}  // namespace
}  // namespace tuilage::test
