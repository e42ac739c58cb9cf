// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm reading what is not a plain small file: a FIFO whose writer
// comes late, a non-blocking standard input, the largest picture the pixel
// limits allow, pictures over them, and a picture cut short while it is read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <thread>

#include "cli/cli_support.h"
#include "picture/bitmap.h"
#include "picture/png_writer.h"
#include "support/picture_files.h"

namespace tuilage::test {
namespace {

const std::string levelDir = dataDir + "/cli/level";
const std::string goodLevel = levelDir + "/varied/input.txt";

// Writes text to fd in two halves, the first after a pause and the second after another.
void writeLate(int fd, const std::string& text) {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const std::size_t half = text.size() / 2;
    ASSERT_EQ(::write(fd, text.data(), half), static_cast<ssize_t>(half));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(fd, text.data() + half, text.size() - half), static_cast<ssize_t>(text.size() - half));
    ::close(fd);
}

TEST(Read, AFifoWaitsForItsWriterAndReadsToTheEnd) {
    ScratchDir dir;
    const std::string fifo = dir / "level.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::thread writer([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        writeLate(::open(fifo.c_str(), O_WRONLY), readBytes(goodLevel));
    });
    const RunResult r = runAsm({"level", fifo});
    writer.join();
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, readBytes(levelDir + "/varied/output.asm"));
}

TEST(Read, ANonBlockingStandardInputIsWaitedOn) {
    int ends[2];
    ASSERT_EQ(::pipe2(ends, O_CLOEXEC), 0);
    ChildSetting how;
    how.stdinFd = ends[0];
    how.nonBlockingStdin = true;
    ScratchDir capture;
    const pid_t pid = startAsm({"level", "-"}, how, capture / "stdout", capture / "stderr");
    ::close(ends[0]);
    writeLate(ends[1], readBytes(goodLevel));
    const RunResult r = waitProgram(pid, capture / "stdout", capture / "stderr");
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, readBytes(levelDir + "/varied/output.asm"));
}

std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF)}; }
std::string le32(std::uint32_t v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// An 8192 x 8192 32-bit bitmap fills the whole pixel budget, and its file is
// as big: it is accepted, its pixels all black (a sparse file of zeros), and
// at its peak the program holds no more than the pixels and 32 MiB.
TEST(Read, TheLargestBitmapThePixelLimitsAllowIsAccepted) {
    ScratchDir dir;
    const std::string path = dir / "huge.bmp";
    constexpr std::uint32_t side = 8192;
    constexpr std::uint32_t pixelBytes = side * side * 4;
    const std::string header = "BM" + le32(54 + pixelBytes) + le32(0) + le32(54) + le32(40) + le32(side) +
                               le32(side) + le16(1) + le16(32) + le32(0) + le32(pixelBytes) + le32(2835) +
                               le32(2835) + le32(0) + le32(0);
    writeBytes(path, header);
    ASSERT_EQ(::truncate(path.c_str(), 54 + std::int64_t{pixelBytes}), 0);

    ScratchDir capture;
    const pid_t pid = startAsm({"tiles", path}, {}, capture / "stdout", capture / "stderr");
    int status = 0;
    rusage usage{};
    ASSERT_EQ(::wait4(pid, &status, 0, &usage), pid);
    ASSERT_TRUE(WIFEXITED(status)) << status;
    EXPECT_EQ(WEXITSTATUS(status), 0) << readBytes(capture / "stderr");
    const std::string out = readBytes(capture / "stdout");
    EXPECT_EQ(out.find(".db %0"), std::string::npos);
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 2304);
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer's own memory would count
    EXPECT_LE(static_cast<std::uint64_t>(usage.ru_maxrss) * 1024, std::uint64_t{pixelBytes} + (32u << 20));
#endif
}

// What is over which cap, in every command that reads a sheet picture;
// nothing is written.
TEST(Read, APictureOverThePixelCapsSaysWhatIsOverWhichCap) {
    ScratchDir dir;
    const struct {
        const char* name;
        std::string bytes;
        std::string said;
    } pictures[] = {
        {"wide.bmp", bmpHeaderOfSize(20000, 2),
         "picture of 20000 × 2 pixels is over the cap of 16384 a side"},
        {"many.bmp", bmpHeaderOfSize(10000, -10000),
         "picture of 10000 × 10000 pixels is over the cap of 67108864"},
        {"high.png", pngOfSize(3, 100000), "picture of 3 × 100000 pixels is over the cap of 16384 a side"},
        {"many.png", pngOfSize(8193, 8192), "picture of 8193 × 8192 pixels is over the cap of 67108864"},
    };
    for (const auto& p : pictures) {
        const std::string sheet = dir / p.name;
        writeBytes(sheet, p.bytes);
        const std::vector<std::vector<std::string>> commands = {
            {"tiles", sheet},
            {"render", goodLevel, "--sheet", sheet, "-o", dir / "level.png"},
            {"tmx", goodLevel, "--sheet", sheet, "-o", dir / "level.tmx"},
        };
        for (const auto& args : commands) {
            const RunResult r = runAsm(args);
            EXPECT_EQ(r.exitCode, 1) << r;
            EXPECT_EQ(r.err, "tuilage-asm: " + sheet + ": " + p.said + ".\n") << args[0];
            EXPECT_EQ(r.out, "");
        }
    }
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"high.png", "many.bmp", "many.png", "wide.bmp"}));
}

// A 32-bit bitmap of 20 MiB, its pixels varied.
std::string bigBitmap() {
    constexpr std::uint32_t width = 2048, height = 2560, pixelBytes = width * height * 4;
    std::string bmp = "BM" + le32(54 + pixelBytes) + le32(0) + le32(54) + le32(40) + le32(width) +
                      le32(height) + le16(1) + le16(32) + le32(0) + le32(pixelBytes) + le32(2835) +
                      le32(2835) + le32(0) + le32(0);
    bmp.reserve(bmp.size() + pixelBytes);
    for (std::uint32_t i = 0; i < pixelBytes; ++i) bmp += static_cast<char>((i * 2654435761u) >> 24);
    return bmp;
}

// A PNG of about 20 MiB: pixels of every colour at random hardly compress.
std::string bigPng() {
    Bitmap picture(2600, 2600);
    std::mt19937 random(1);
    for (int y = 0; y < picture.height(); ++y) {
        Rgb* row = picture.row(y);
        for (int x = 0; x < picture.width(); ++x) row[x] = random() & 0xFFFFFF;
    }
    return pngFile(picture);
}

// Another program cuts a big picture to nothing while tuilage-asm decodes it:
// the read error of its kind, exit 1, never a crash; a run that ends first
// lists the picture. The cut comes at a different moment of the run each time.
TEST(Read, APictureCutShortWhileItIsReadIsAReadErrorNeverACrash) {
    ScratchDir dir;
    const struct {
        const char* name;
        std::string bytes;
        std::string error;
    } cases[] = {
        {"big.bmp", bigBitmap(), "Erreur de lecture du flux"},
        {"big.png", bigPng(), "Image PNG incorrecte"},
    };
    constexpr int attempts = 30;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string whole = dir / (std::string("whole-") + c.name);
        const std::string read = dir / c.name;
        writeBytes(whole, c.bytes);
        const auto begin = std::chrono::steady_clock::now();
        const RunResult untouched = runAsm({"tiles", whole}, "/dev/null", "/dev/null");
        const auto runTime = std::chrono::steady_clock::now() - begin;
        ASSERT_EQ(untouched.exitCode, 0) << untouched;

        int cutWhileRead = 0;
        for (int i = 0; i < attempts; ++i) {
            std::filesystem::copy_file(whole, read, std::filesystem::copy_options::overwrite_existing);
            const pid_t pid = startAsm({"tiles", read}, {}, "/dev/null", dir / "err");
            std::this_thread::sleep_for(runTime * i / attempts);
            ASSERT_EQ(::truncate(read.c_str(), 0), 0);
            const RunResult r = waitProgram(pid, "", dir / "err");
            ASSERT_EQ(r.signal, 0) << r;
            if (r.exitCode == 0) continue;
            EXPECT_EQ(r.exitCode, 1) << r;
            EXPECT_EQ(r.err, "tuilage-asm: " + c.error + ".\n");
            ++cutWhileRead;
        }
        // Else no run was cut while it read, and the test showed nothing.
        EXPECT_GT(cutWhileRead, 0);
    }
}

}  // namespace
}  // namespace tuilage::test
