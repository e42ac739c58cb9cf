// SPDX-License-Identifier: GPL-2.0-or-later
// Golden cases of tuilage-asm: each folder data/cli/COMMAND/CASE is one run of
// COMMAND, laid out as data/cli/README.md says, so that a case is its files.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>

#include "cli/cli_support.h"
#include "picture/decoders.h"
#include "platform/messages.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

const fs::path casesDir = fs::path(dataDir) / "cli";

// tiles tells its pictures apart by their names and reads none from standard input.
const std::set<std::string> noStdin{"tiles"};

struct Case {
    std::string command;
    std::string name;  // the case's folder in the command's
    fs::path folder() const { return casesDir / command / name; }
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.command << "/" << c.name; }

std::vector<fs::path> sortedEntries(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(dir, error)) out.push_back(entry.path());
    std::sort(out.begin(), out.end());
    return out;
}

std::vector<Case> cases() {
    std::vector<Case> out;
    for (const fs::path& command : sortedEntries(casesDir)) {
        if (!fs::is_directory(command)) continue;
        for (const fs::path& c : sortedEntries(command)) out.push_back({command.filename(), c.filename()});
    }
    return out;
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

// text with every "from" replaced by "to".
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

// What --strict says instead of the warnings: the first one, as an error.
std::string strictError(const std::string& warnings) {
    const std::string prefix = "tuilage-asm: warning: ";
    const std::string first = warnings.substr(0, warnings.find('\n'));
    EXPECT_EQ(first.rfind(prefix, 0), 0u) << warnings;
    return "tuilage-asm: " + withFullStop(first.substr(prefix.size())) + "\n";
}

// A case's files, each found by its name.
struct CaseFiles {
    std::string input;               // input.EXT
    std::optional<fs::path> output;  // output.EXT: the command succeeds and writes it
    std::vector<std::string> flags;  // flags: the further arguments, one a line
    std::string err;                 // stderr: all of standard error (none without it)
};

CaseFiles filesOf(const fs::path& folder) {
    CaseFiles files;
    for (const fs::path& p : sortedEntries(folder)) {
        const std::string stem = p.stem().string();
        const std::string name = p.filename().string();
        if (stem == "input" && files.input.empty()) {
            files.input = name;
        } else if (stem == "output" && !files.output) {
            files.output = p;
        } else if (name == "flags") {
            files.flags = lines(readBytes(p));
        } else if (name == "stderr") {
            files.err = readBytes(p);
        } else {
            ADD_FAILURE() << p << " is not one of input.EXT, flags, output.EXT, stderr, or is a second one";
        }
    }
    EXPECT_FALSE(files.input.empty()) << folder << " has no input.EXT";
    return files;
}

// Whether out is what the expected output file holds. A PNG is compared by its
// pixels: its bytes are the compressor's choice, the case states only the picture.
bool sameOutput(const std::string& out, const fs::path& expected) {
    const std::string want = readBytes(expected);
    if (expected.extension() != ".png") return out == want;
    return decodePng(Bytes(out.begin(), out.end())) == decodePng(Bytes(want.begin(), want.end()));
}

class Golden : public ::testing::TestWithParam<Case> {
protected:
    // The command on input (a file of the case, or "-"), run from the case's
    // folder so that the texts name the file as the case does.
    RunResult run(const CaseFiles& files, const std::string& input, const std::vector<std::string>& more = {},
                  const std::string& stdinPath = "/dev/null") const {
        std::vector<std::string> argv{"sh",
                                      "-c",
                                      "cd \"$1\" && shift && exec \"$@\"",
                                      "sh",
                                      GetParam().folder().string(),
                                      asmPath,
                                      GetParam().command,
                                      input};
        argv.insert(argv.end(), files.flags.begin(), files.flags.end());
        argv.insert(argv.end(), more.begin(), more.end());
        return runProgram(argv, stdinPath);
    }
};

TEST_P(Golden, MatchesFromPathFromStdinAndStrict) {
    const Case& c = GetParam();
    const CaseFiles files = filesOf(c.folder());
    ASSERT_FALSE(files.input.empty());
    ASSERT_TRUE(files.output || !files.err.empty()) << "a case that fails needs the error it gives";

    std::vector<std::pair<const char*, RunResult>> runs{{"from the path", run(files, files.input)}};
    if (!noStdin.count(c.command)) {
        runs.emplace_back("from stdin", run(files, "-", {}, (c.folder() / files.input).string()));
    }
    for (const auto& [how, r] : runs) {
        const bool stdinRun = std::string_view(how) == "from stdin";
        EXPECT_EQ(r.exitCode, files.output ? 0 : 1) << how << "\n" << r;
        EXPECT_EQ(r.err, stdinRun ? replaced(files.err, files.input, "<stdin>") : files.err) << how;
        if (files.output) {
            EXPECT_TRUE(sameOutput(r.out, *files.output)) << how;
        } else {
            EXPECT_EQ(r.out, "") << how;
        }
    }

    // --strict: a warning is the error and nothing is written; else the same output.
    ScratchDir dir;
    const RunResult strict = run(files, files.input, {"--strict", "-o", dir / "out"});
    if (files.output && files.err.empty()) {
        EXPECT_EQ(strict.exitCode, 0) << strict;
        EXPECT_EQ(strict.err, "");
        EXPECT_TRUE(sameOutput(readBytes(dir / "out"), *files.output));
    } else {
        EXPECT_EQ(strict.exitCode, 1) << strict;
        EXPECT_EQ(strict.err, files.output ? strictError(files.err) : files.err);
        EXPECT_EQ(dir.names(), std::vector<std::string>{}) << "nothing is written";
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Golden, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return info.param.command + "_" + info.param.name;
                         });

}  // namespace
}  // namespace tuilage::test
