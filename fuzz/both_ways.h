// SPDX-License-Identifier: GPL-2.0-or-later
// The fuzzer's input decoded twice, from memory and from a file read as the
// program reads a picture file: the two must give the same picture or text.
#pragma once

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "picture/byte_reader.h"
#include "platform/error.h"

namespace tuilage::fuzz {

// A source over a file holding exactly bytes: one memory-backed file, reused for every input.
inline ByteSource asFile(std::span<const std::uint8_t> bytes) {
    static const int fd = ::memfd_create("fuzz-input", MFD_CLOEXEC);
    if (fd < 0 || ::ftruncate(fd, 0) != 0) std::abort();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n <= 0) std::abort();
        done += static_cast<std::size_t>(n);
    }
    return ByteSource(fd, bytes.size());
}

// What decode gives for bytes (nullopt when it raised the platform error),
// after checking that the file gives the same; any other outcome aborts.
template <typename Decode>
auto decodeBothWays(std::span<const std::uint8_t> bytes, Decode decode)
    -> std::optional<decltype(decode(ByteSource(bytes)))> {
    using Result = decltype(decode(ByteSource(bytes)));
    std::optional<Result> fromMemory, fromFile;
    std::string memoryError, fileError;
    try {
        fromMemory = decode(ByteSource(bytes));
    } catch (const Error& e) {
        memoryError = e.message();
    }
    try {
        fromFile = decode(asFile(bytes));
    } catch (const Error& e) {
        fileError = e.message();
    }
    if (fromMemory != fromFile || memoryError != fileError) std::abort();
    return fromMemory;
}

}  // namespace tuilage::fuzz
