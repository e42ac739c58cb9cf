// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a decoder's bytes from a file with pread, into a window that grows
// while the reads go forward.
#include "picture/byte_reader.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tuilage {

namespace {

// A read that does not go on from the last one starts this small, so that a
// file's many small headers (an icon's entries) cost little each.
constexpr std::size_t firstStepBytes = 4096;

}  // namespace

std::size_t ByteSource::copy(std::uint64_t at, std::size_t n, std::uint8_t* out) const {
    if (inMemory()) {
        std::memcpy(out, memory_.data() + at, n);
        return n;
    }
    std::size_t done = 0;
    while (done < n) {
        const ssize_t got = ::pread(fd_, out + done, n - done, static_cast<off_t>(offset_ + at + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

ByteSource ByteSource::window(std::uint64_t at, std::uint64_t n) const {
    if (inMemory())
        return ByteSource(memory_.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(n)));
    ByteSource part(fd_, n);
    part.offset_ = offset_ + at;
    return part;
}

std::span<const std::uint8_t> ByteReader::fromFile(std::uint64_t at, std::size_t n) const {
    if (n == 0) return {};
    if (at >= windowStart_ && at - windowStart_ <= window_.size() &&
        window_.size() - (at - windowStart_) >= n) {
        return {window_.data() + (at - windowStart_), n};
    }
    const bool onward = !window_.empty() && at >= windowStart_;
    step_ = onward ? std::min(step_ * 2, maxWindowBytes) : firstStepBytes;
    const std::size_t wanted =
        static_cast<std::size_t>(std::max<std::uint64_t>(n, std::min<std::uint64_t>(step_, size() - at)));
    window_.resize(wanted);
    const std::size_t got = source_.copy(at, wanted, window_.data());
    window_.resize(got);
    windowStart_ = at;
    if (got < n) fail();
    return {window_.data(), n};
}

}  // namespace tuilage
