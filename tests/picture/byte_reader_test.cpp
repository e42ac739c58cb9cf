// SPDX-License-Identifier: GPL-2.0-or-later
// The checked reader over a file: every read gives what the same read gives
// over the bytes in memory, across its windows, and a file cut short after it
// was opened raises the reader's text instead of giving other bytes.
#include "picture/byte_reader.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "support/errors.h"
#include "support/files.h"

namespace tuilage {
namespace {

constexpr std::string_view shortText = "too short";

using test::errorOf;

class FileReader : public ::testing::Test {
protected:
    void SetUp() override {
        std::mt19937 random(7);
        // Longer than two of the largest windows, and not a whole number of pages.
        bytes.resize(ByteReader::maxWindowBytes * 2 + 12345);
        for (auto& b : bytes) b = static_cast<std::uint8_t>(random());
        test::writeBytes(path, std::string(bytes.begin(), bytes.end()));
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
    }
    void TearDown() override { ::close(fd); }

    test::ScratchDir dir;
    std::string path = dir / "bytes";
    std::vector<std::uint8_t> bytes;
    int fd = -1;
};

TEST_F(FileReader, EveryReadGivesTheBytesInMemory) {
    const ByteReader file(ByteSource(fd, bytes.size()), shortText);
    const ByteReader memory(ByteSource(bytes), shortText);
    const std::uint64_t size = bytes.size();
    auto same = [&](std::uint64_t at, std::uint64_t n) {
        const auto a = file.span(at, n);
        const auto b = memory.span(at, n);
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    };
    // Rows front to back, as a bitmap's are read, through every window size.
    for (std::uint64_t at = 0; at + 3000 <= size; at += 3001) ASSERT_TRUE(same(at, 3000)) << at;
    // Reads back and forth, across where windows end, one of them longer than any window.
    const std::pair<std::uint64_t, std::uint64_t> reads[] = {
        {size - 1, 1}, {0, 1},        {4095, 2},     {4096, 4096}, {1, ByteReader::maxWindowBytes + 10},
        {0, size},     {size - 5, 5}, {size / 2, 7}, {size, 0},    {100, 0},
    };
    for (const auto& [at, n] : reads) EXPECT_TRUE(same(at, n)) << at << " " << n;
    for (std::uint64_t at = 0; at + 4 <= size; at += 1048573) {
        EXPECT_EQ(file.u16(at), memory.u16(at));
        EXPECT_EQ(file.u32(at), memory.u32(at));
        EXPECT_EQ(file.be32(at), memory.be32(at));
    }
    // A part of the file read on its own counts from its start.
    const ByteReader part = file.sub(5000, 70000);
    EXPECT_EQ(part.size(), 70000u);
    EXPECT_EQ(part.u32(0), memory.u32(5000));
    EXPECT_EQ(part.u8(69999), bytes[74999]);
    EXPECT_EQ(errorOf([&] { part.u8(70000); }), shortText);
    EXPECT_EQ(errorOf([&] { file.span(size - 3, 4); }), shortText);
    EXPECT_EQ(errorOf([&] { file.sub(size, 1); }), shortText);
}

TEST_F(FileReader, AFileCutShortWhileReadRaisesTheShortText) {
    const ByteReader file(ByteSource(fd, bytes.size()), shortText);
    EXPECT_EQ(file.u8(10), bytes[10]);
    const std::uint64_t cut = ByteReader::maxWindowBytes + 100;
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(cut)), 0);
    // Bytes still there read as before, from the window or from the file.
    EXPECT_EQ(file.u8(20), bytes[20]);
    EXPECT_EQ(file.u8(cut - 1), bytes[cut - 1]);
    // Bytes gone, also those the source was told of, are a short file.
    EXPECT_EQ(errorOf([&] { file.u8(cut); }), shortText);
    EXPECT_EQ(errorOf([&] { file.span(cut - 10, 20); }), shortText);
    EXPECT_EQ(errorOf([&] { file.sub(cut + 10, 100).u8(0); }), shortText);
}

}  // namespace
}  // namespace tuilage
