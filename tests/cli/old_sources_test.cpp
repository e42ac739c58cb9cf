// SPDX-License-Identifier: GPL-2.0-or-later
// The old sources among the readers' golden files, put through the assembler
// they were written for: it makes of them exactly the bytes their golden
// output expects, so those expectations are the assembler's, not ours.
#include <gtest/gtest.h>

#include "cli/assemblers.h"
#include "listing/listings.h"
#include "picture/decoders.h"
#include "support/picture_files.h"

namespace tuilage::test {
namespace {

// The cells of a level file (fields of three digits, each 0..255) as bytes.
std::string levelBytes(const std::string& levelFile) {
    std::string out;
    for (std::size_t at = 0; at + 194 <= levelFile.size(); at += 194) {
        for (std::size_t c = 0; c < 64; ++c)
            out += static_cast<char>(std::stoi(levelFile.substr(at + 3 * c, 3)));
    }
    return out;
}

TEST(OldSources, TheirAssemblerMakesTheBytesExpected) {
    const struct {
        std::string file;  // a case of data/cli
        Syntax syntax;
    } cases[] = {
        {"untiles/pasmo_source", Syntax::pasmo},       {"untiles/sdcc_source", Syntax::sdas},
        {"untiles/byte_order_mark", Syntax::gas},      {"unlevel/pasmo_level", Syntax::pasmo},
        {"unlevel/hash_and_ampersand", Syntax::pasmo},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(assemblerInstalled(c.syntax));
        ScratchDir dir;
        const std::string source = dir / (c.syntax == Syntax::pasmo ? "in.asm" : "in.s");
        // pasmo_source includes more.asm, which pasmo looks for from where it runs.
        std::string text = readBytes(dataDir + "/cli/" + c.file + "/input.asm");
        if (const std::size_t at = text.find("\"more.asm\""); at != std::string::npos) {
            text.replace(at, 10, "\"" + dir / "more.asm" + "\"");
            writeBytes(dir / "more.asm", "");
        }
        writeBytes(source, text);
        const Assembled a = assemble(c.syntax, dir, source);
        ASSERT_TRUE(a.ok) << c.file << "\n" << a;

        const std::string base = dataDir + "/cli/" + c.file;
        if (c.file.rfind("unlevel/", 0) == 0) {
            EXPECT_TRUE(a.bytes == levelBytes(readBytes(base + "/output.txt"))) << c.file;
            continue;
        }
        // untiles: the bytes assembled, then white tiles.
        const std::vector<std::uint8_t> tiles = tileBytes(readPng(base + "/output.png"));
        const std::string expected(tiles.begin(), tiles.end());
        ASSERT_LE(a.bytes.size(), expected.size()) << c.file;
        EXPECT_TRUE(expected == a.bytes + std::string(expected.size() - a.bytes.size(), '\0')) << c.file;
    }
}

}  // namespace
}  // namespace tuilage::test
