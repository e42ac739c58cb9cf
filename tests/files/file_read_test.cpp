// SPDX-License-Identifier: GPL-2.0-or-later
// Capped reads of descriptors: what waits for data (a pipeline's input) and
// what never does (a read of regular files alone, the window's).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <future>

#include "files/file_io.h"

namespace tuilage {
namespace {

// A pipe whose writer stays open and silent, its reader made non-blocking as
// a file opened without blocking is; the writer closes when the test ends.
struct SilentPipe {
    int ends[2] = {-1, -1};
    SilentPipe() {
        EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0);
        ::fcntl(ends[0], F_SETFL, ::fcntl(ends[0], F_GETFL) | O_NONBLOCK);
    }
    ~SilentPipe() {
        ::close(ends[1]);
        ::close(ends[0]);
    }
};

TEST(ReadDescriptor, ANeverWaitingReadOfNoDataIsAReadErrorAtOnce) {
    const struct {
        const char* name;
        std::string given;  // what the writer gave before falling silent
    } cases[] = {{"nothing given", ""}, {"a few bytes, then nothing", "000 001"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SilentPipe pipe;
        ASSERT_EQ(::write(pipe.ends[1], c.given.data(), c.given.size()),
                  static_cast<ssize_t>(c.given.size()));
        std::vector<std::uint8_t> out{1, 2, 3};
        auto read = std::async(std::launch::async,
                               [&] { return readDescriptorCapped(pipe.ends[0], 1000, out, Waiting::never); });
        if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
            ::close(pipe.ends[1]);  // ends the read, so that the test fails instead of hanging
            pipe.ends[1] = ::open("/dev/null", O_RDONLY);
            read.wait();
            FAIL() << "the read waited for data";
        }
        EXPECT_EQ(read.get(), ReadResult::cannotOpen);
        EXPECT_EQ(out, (std::vector<std::uint8_t>{1, 2, 3}));
    }
}

TEST(ReadDescriptor, AWaitingReadTakesWhatComesUntilTheEnd) {
    SilentPipe pipe;
    std::vector<std::uint8_t> out;
    auto read = std::async(std::launch::async,
                           [&] { return readDescriptorCapped(pipe.ends[0], 1000, out, Waiting::untilData); });
    ASSERT_EQ(read.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
    ASSERT_EQ(::write(pipe.ends[1], "000", 3), 3);
    ::close(pipe.ends[1]);
    pipe.ends[1] = ::open("/dev/null", O_RDONLY);
    EXPECT_EQ(read.get(), ReadResult::ok);
    EXPECT_EQ(out, (std::vector<std::uint8_t>{'0', '0', '0'}));
}

}  // namespace
}  // namespace tuilage
