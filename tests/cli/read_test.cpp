// tuilage-asm reading what is not a plain small file: a FIFO whose writer
// comes late, a non-blocking standard input, and the largest picture the
// pixel limits allow.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdint>
#include <thread>

#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

const std::string levelDir = dataDir + "/cli/level";
const std::string goodLevel = levelDir + "/varied.txt";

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
    EXPECT_EQ(r.out, readBytes(levelDir + "/varied.asm"));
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
    EXPECT_EQ(r.out, readBytes(levelDir + "/varied.asm"));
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

}  // namespace
}  // namespace tuilage::test
