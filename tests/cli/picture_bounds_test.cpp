// SPDX-License-Identifier: GPL-2.0-or-later
// Pictures refused before the work: a level picture of another size from its
// header, and a picture from a stream (a device, a pipe) from its first bytes,
// under an address space far below what decoding or reading it whole would take.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "cli/cli_support.h"
#include "support/picture_files.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// Far below the largest bitmap's 256 MiB of pixels and a stream's cap.
constexpr std::uint64_t smallAddressSpace = std::uint64_t{128} << 20;

// The largest bitmap the caps allow, 8192 x 8192 of 32 bits, its pixels a hole of the file.
void writeLargestBitmap(const std::string& path) {
    writeBytes(path, bmpHeaderOfSize(8192, 8192));
    ASSERT_EQ(::truncate(path.c_str(), 54 + (std::int64_t{1} << 28)), 0);
}

// path as sh quotes it.
std::string quoted(const std::string& path) { return "'" + path + "'"; }

TEST(PictureBounds, UnrenderRefusesAnotherSizeFromTheHeader) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    ScratchDir dir;
    writeBytes(dir / "declared.png", pngOfSize(8192, 8192));
    writeBytes(dir / "top_down.bmp", bmpHeaderOfSize(4096, -4096));
    writeLargestBitmap(dir / "largest.bmp");
    const struct {
        const char* name;
        std::string file;
        std::string size;
    } cases[] = {
        {"a PNG whose header alone is there", "declared.png", "8192 x 8192"},
        {"a top-down bitmap without its pixels", "top_down.bmp", "4096 x 4096"},
        {"the largest bitmap", "largest.bmp", "8192 x 8192"},
    };
    ChildSetting how;
    how.memoryLimit = smallAddressSpace;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.file;
        const RunResult r = runAsm({"unrender", path, "-o", dir / "out.txt"}, how);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + path + ": picture of " + c.size + " pixels, not 512 x 256.\n");
        // Through a pipe, the rest of the stream endless.
        fs::create_symlink("/dev/stdin", dir / ("piped-" + c.file));
        const std::string piped = dir / ("piped-" + c.file);
        const RunResult p = runProgram({"/bin/sh", "-c",
                                        "{ cat " + quoted(path) + " && cat /dev/zero; } | \"$0\" unrender " +
                                            quoted(piped) + " -o " + quoted(dir / "out.txt"),
                                        asmPath},
                                       how);
        EXPECT_EQ(p.err, "tuilage-asm: " + piped + ": picture of " + c.size + " pixels, not 512 x 256.\n");
        EXPECT_FALSE(fs::exists(dir / "out.txt"));
    }
}

TEST(PictureBounds, AStreamWithABadHeaderIsRefusedFromItsFirstBytes) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    ScratchDir dir;
    const struct {
        const char* name;
        std::string link;
        std::vector<std::string> args;  // after the command, the picture last
        std::string err;
    } cases[] = {
        {"zeros as a PNG sheet", "zero.png", {"tiles"}, "Image PNG incorrecte"},
        {"zeros as a bitmap sheet",
         "zero.bmp",
         {"render", dataDir + "/cli/level/varied/input.txt", "-o", "/dev/null", "--sheet"},
         "Image bitmap incorrecte"},
        {"zeros as a level picture", "zero.png", {"unrender", "-o", "/dev/null"}, "Image PNG incorrecte"},
        {"zeros as an icon sheet", "zero.ico", {"tiles"}, "Image icône incorrecte"},
        {"zeros as an enhanced metafile sheet", "zero.emf", {"tiles"}, "MetaFichier incorrect"},
        {"zeros as a Windows metafile sheet", "zero.wmf", {"tiles"}, "MetaFichier incorrect"},
    };
    ChildSetting how;
    how.memoryLimit = smallAddressSpace;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string link = dir / c.link;
        if (!fs::is_symlink(link)) fs::create_symlink("/dev/zero", link);
        std::vector<std::string> args = c.args;
        args.push_back(link);
        const RunResult r = runAsm(args, how);
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err, "tuilage-asm: " + c.err + ".\n");
    }
}

// file with the four bytes at offset at replaced by value, little-endian.
std::string withField32(std::string file, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i) file[at + i] = static_cast<char>(value >> (8 * i));
    return file;
}

TEST(PictureBounds, AStreamIsReadNoFurtherThanItsHeaderSays) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's shadow memory does not fit under an address-space limit";
#endif
    ScratchDir dir;
    const std::string icon = readBytes(dataDir + "/cli/tiles/icon/input.ico");
    const std::string drawing = readBytes(dataDir + "/cli/tiles/drawing/input.emf");
    const struct {
        const char* name;
        std::string file;
        std::string bytes;
        std::string expected;  // the listing, or the error of a refused stream
    } cases[] = {
        {"an icon", "icon.ico", icon, readBytes(dataDir + "/cli/tiles/icon/output.bin")},
        {"an enhanced metafile", "drawing.emf", drawing,
         readBytes(dataDir + "/cli/tiles/drawing/output.bin")},
        // The one image of the directory starts past what a stream may hold.
        {"an icon whose image lies past the cap", "far.ico", withField32(icon, 18, 0xFFFF0000),
         "tuilage-asm: Image icône incorrecte.\n"},
        {"a metafile declaring 4 GiB", "long.emf", withField32(drawing, 48, 0xFFFFFFFC),
         "tuilage-asm: MetaFichier incorrect.\n"},
    };
    ChildSetting how;
    how.memoryLimit = smallAddressSpace;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        writeBytes(dir / c.file, c.bytes);
        const std::string piped = dir / ("piped-" + c.file);
        fs::create_symlink("/dev/stdin", piped);
        // The file, then zeros without end: only its header's own length may be taken.
        const RunResult r = runProgram(
            {"/bin/sh", "-c",
             "{ cat " + quoted(dir / c.file) + " && cat /dev/zero; } | \"$0\" tiles -f bin " + quoted(piped),
             asmPath},
            how);
        EXPECT_EQ(r.exitCode == 0 ? r.out : r.err, c.expected) << r;
    }
}

}  // namespace
}  // namespace tuilage::test
