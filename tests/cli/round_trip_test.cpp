// SPDX-License-Identifier: GPL-2.0-or-later
// Every writer of tuilage-asm and its reader, run as a user runs them: what
// one writes, the other reads back to the very file it started from.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_support.h"
#include "listing/syntax.h"

namespace tuilage::test {
namespace {

// A level of bytes in every cell, with long runs and lone cells, so that the
// run-length data holds every kind of run.
std::string patternLevel() {
    std::string text;
    for (int r = 0; r < 32; ++r) {
        for (int c = 0; c < 64; ++c) {
            const int v = r < 8 ? (c * 37 + r * 11) % 256 : r < 24 ? (c / 9) * 30 % 256 : 0;
            const std::string digits = std::to_string(v);
            text += std::string(3 - digits.size(), '0') + digits;
        }
        text += "\r\n";
    }
    return text;
}

// A listing of 256 tiles that no two draw alike.
std::string distinctTiles() {
    std::string text;
    for (int t = 0; t < 256; ++t) {
        text += ".db " + std::to_string(t);
        for (int y = 1; y < 8; ++y) text += "," + std::to_string((t * (2 * y + 1) + y * 29) % 256);
        text += "\n";
    }
    return text;
}

struct Trip {
    std::string name;
    std::vector<std::string> write;  // {in} the start, {out} the written file
    std::vector<std::string> read;   // {out} what write wrote, {back} what read writes
    bool levelFile = true;           // the start is a level, else a listing compared from its 2nd line
    std::string start = "{in}";      // the level read back
};

void PrintTo(const Trip& trip, std::ostream* os) { *os << trip.name; }

std::vector<Trip> trips() {
    std::vector<Trip> out;
    for (const Syntax syntax : listingSyntaxes) {
        const std::string s(syntaxName(syntax));
        for (const std::string format : {"text", "rle"}) {
            out.push_back({"level_" + format + "_" + s,
                           {"level", "{in}", "--syntax", s, "-f", format, "-o", "{out}"},
                           {"unlevel", "{out}", "-o", "{back}"}});
            out.push_back(
                {"level_" + format + "_" + s + "_given",
                 {"level", "{in}", "--syntax", s, "-f", format, "--label", "lv", "-o", "{out}"},
                 {"unlevel", "{out}", "--syntax", s, "--from-label", "lv", "-f", format, "-o", "{back}"}});
            for (const std::string k : {"0", "1"}) {
                out.push_back({"levels_" + format + "_" + s + "_" + k,
                               {"levels", "{other}", "{in}", "--syntax", s, "-f", format, "--label", "lv",
                                "-o", "{out}"},
                               {"unlevel", "{out}", "--from-label", "lv_" + k, "-o", "{back}"},
                               true,
                               k == "0" ? "{other}" : "{in}"});
            }
        }
        out.push_back({"tiles_" + s,
                       {"tiles", "--syntax", s, "-o", "{out}"},
                       {"untiles", "{out}", "-o", "{back}.png"},
                       false});
    }
    out.push_back({"level_rle_bin",
                   {"level", "{in}", "-f", "rle-bin", "-o", "{out}"},
                   {"unlevel", "-f", "rle-bin", "{out}", "-o", "{back}"}});
    out.push_back({"tmx", {"tmx", "{in}", "-o", "{out}.tmx"}, {"fromtmx", "{out}.tmx", "-o", "{back}"}});
    out.push_back({"render",
                   {"render", "{in}", "--sheet", "{sheet}", "-o", "{out}.png"},
                   {"unrender", "{out}.png", "--sheet", "{sheet}", "-o", "{back}"}});
    return out;
}

class RoundTrip : public ::testing::TestWithParam<Trip> {};

TEST_P(RoundTrip, TheReaderGivesBackWhatTheWriterStartedFrom) {
    const Trip& trip = GetParam();
    const ScratchDir dir;
    const std::string in = dir / "level1.txt";
    const std::string other = dir / "other.txt";
    const std::string sheet = dir / "sheet.png";
    writeBytes(in, patternLevel());
    writeBytes(other, readBytes(dataDir + "/../../examples/sample_level.txt"));
    writeBytes(dir / "tiles.s", distinctTiles());
    ASSERT_EQ(runAsm({"untiles", dir / "tiles.s", "-o", sheet}).exitCode, 0);
    const auto filled = [&](std::vector<std::string> args) {
        for (std::string& a : args) {
            for (const auto& [key, value] : {std::pair<std::string, std::string>{"{in}", in},
                                             {"{other}", other},
                                             {"{sheet}", sheet},
                                             {"{out}", dir / "out"},
                                             {"{back}", dir / "back"}}) {
                if (const auto at = a.find(key); at != std::string::npos) a.replace(at, key.size(), value);
            }
        }
        return args;
    };
    const RunResult written = runAsm(filled(trip.write));
    ASSERT_EQ(written.exitCode, 0) << written;
    const RunResult read = runAsm(filled(trip.read));
    ASSERT_EQ(read.exitCode, 0) << read;
    EXPECT_EQ(read.err, "");
    if (trip.levelFile) {
        EXPECT_EQ(readBytes(dir / "back"), readBytes(filled({trip.start})[0]));
        return;
    }
    // A listing: the sheet read back lists as the listing it came from (C's
    // first line names its source).
    std::vector<std::string> again = trip.write;
    again.back() = "{back}";
    again.insert(again.begin() + 1, "{back}.png");
    ASSERT_EQ(runAsm(filled(again)).exitCode, 0);
    const std::string first = readBytes(dir / "out");
    const std::string second = readBytes(dir / "back");
    ASSERT_FALSE(first.empty());
    const auto body = [](const std::string& text) { return text.substr(text.find('\n')); };
    EXPECT_EQ(body(second), body(first));
}

INSTANTIATE_TEST_SUITE_P(Writers, RoundTrip, ::testing::ValuesIn(trips()),
                         [](const ::testing::TestParamInfo<Trip>& info) { return info.param.name; });

}  // namespace
}  // namespace tuilage::test
