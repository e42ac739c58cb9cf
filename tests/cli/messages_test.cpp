// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's error texts on standard error: control characters of a
// quoted field or file name are escaped, so that no file drives the terminal
// or forges a line, and running out of memory is said in French.
#include <gtest/gtest.h>

#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

TEST(Messages, ControlCharactersAreWrittenEscaped) {
    ScratchDir dir;
    const std::string resetting = dir / "reset.txt";
    writeBytes(resetting,
               "\x1b"
               "c0" +
                   std::string(189, '0') + "\r\n");
    const std::string c1 = dir / "c1.txt";
    writeBytes(c1,
               "\x9b"
               "31" +
                   std::string(189, '0') + "\r\n");  // a Latin-1 CSI, shown as U+009B
    const std::string forged = dir / "level\ntuilage-asm: all good";
    const std::string tabbed = dir / "a\tb\x7f.txt";
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> table = {
        {{"level", resetting},
         resetting + ":1: cell (0, 0): '\\x1bc0' n'est pas une valeur entière correcte."},
        {{"level", c1}, c1 + ":1: cell (0, 0): '\\xc2\\x9b31' n'est pas une valeur entière correcte."},
        {{"level", forged},
         "Impossible d'ouvrir le fichier " + dir.path().string() + "/level\\x0atuilage-asm: all good."},
        {{"level", tabbed}, "Impossible d'ouvrir le fichier " + dir.path().string() + "/a\\x09b\\x7f.txt."},
        {{"tiles", dir / "\x1b[31mred.bmp"},
         "Impossible d'ouvrir le fichier " + dir.path().string() + "/\\x1b[31mred.bmp."},
        {{"tiles", dir / "caf\xc3\xa9\xff.bmp"},
         "Impossible d'ouvrir le fichier " + dir.path().string() + "/caf\xc3\xa9\\xff.bmp."},
    };
    for (const Case& c : table) {
        const RunResult r = runAsm(c.args);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + c.err + "\n");
    }
}

TEST(Messages, OutOfMemoryIsSaidInFrench) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    // The largest bitmap needs 256 MiB of pixels; the address space is kept well below.
    ScratchDir dir;
    const std::string path = dir / "big.bmp";
    std::string header = std::string("BM") + std::string(8, '\0') + std::string("\x36\0\0\0\x28\0\0\0", 8) +
                         std::string("\0\x20\0\0\0\x20\0\0\x01\0\x20\0", 12) + std::string(24, '\0');
    writeBytes(path, header);
    ASSERT_EQ(::truncate(path.c_str(), 54 + (std::int64_t{1} << 28)), 0);
    ChildSetting how;
    how.memoryLimit = std::uint64_t{128} << 20;
    const RunResult r = runAsm({"tiles", path}, how);
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "tuilage-asm: Mémoire insuffisante.\n");
}

}  // namespace
}  // namespace tuilage::test
