// SPDX-License-Identifier: GPL-2.0-or-later
// Capped reads of user files over POSIX descriptors: a regular file's size is
// checked before any byte is read, a FIFO or a pipe is read to its end, or
// refused at once where only regular files are taken.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "files/descriptor.h"
#include "files/file_io.h"

namespace tuilage {

using detail::waitFor;

ReadResult readDescriptorOnto(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                              Waiting waiting) {
    const std::size_t limit = maxBytes + 1;  // one byte more tells a file that is too large
    std::size_t chunk = 64 * 1024;
    // A regular file is asked for at its size and one byte more: a small file
    // then zeroes and copies a few pages, not the quarter megabyte of chunks.
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size >= 0) {
        const std::uint64_t wanted = static_cast<std::uint64_t>(st.st_size) + 1;
        chunk = static_cast<std::size_t>(std::min<std::uint64_t>(wanted, limit));
    }
    while (data.size() < limit) {
        const std::size_t want = std::min(chunk, limit - data.size());
        const std::size_t at = data.size();
        data.resize(at + want);
        const ssize_t n = ::read(fd, data.data() + at, want);
        if (n < 0) {
            data.resize(at);
            if (errno == EINTR) continue;
            // A non-blocking descriptor (shared with whoever made it so) is waited on, not changed.
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waiting == Waiting::untilData &&
                waitFor(fd, POLLIN)) {
                continue;
            }
            return ReadResult::cannotOpen;
        }
        data.resize(at + static_cast<std::size_t>(n));
        if (n == 0) break;
        chunk = std::min<std::size_t>(chunk * 2, 4u << 20);
    }
    return data.size() > maxBytes ? ReadResult::tooLarge : ReadResult::ok;
}

ReadResult readDescriptorCapped(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                                Waiting waiting) {
    std::vector<std::uint8_t> data;
    const ReadResult result = readDescriptorOnto(fd, maxBytes, data, waiting);
    if (result == ReadResult::ok) out = std::move(data);
    return result;
}

InputFile::InputFile(InputFile&& other) noexcept { *this = std::move(other); }

InputFile& InputFile::operator=(InputFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        regular_ = other.regular_;
        size_ = other.size_;
    }
    return *this;
}

InputFile::~InputFile() {
    if (fd_ >= 0) ::close(fd_);
}

ReadResult openInputFile(const std::string& path, FileKinds kinds, InputFile& out) {
    if (path.empty()) return ReadResult::cannotOpen;
    // Without blocking, a FIFO opens at once; a regular file reads the same either way.
    const int flags = O_RDONLY | O_CLOEXEC | O_NOCTTY | (kinds == FileKinds::regularOnly ? O_NONBLOCK : 0);
    InputFile file;
    do {
        file.fd_ = ::open(path.c_str(), flags);
    } while (file.fd_ < 0 && errno == EINTR);
    struct stat st {};
    if (file.fd_ < 0 || ::fstat(file.fd_, &st) != 0) return ReadResult::cannotOpen;
    const bool regular = S_ISREG(st.st_mode);
    if (kinds == FileKinds::regularOnly && !regular) return ReadResult::notRegular;
    if (S_ISDIR(st.st_mode)) return ReadResult::cannotOpen;
    file.regular_ = regular;
    file.size_ = regular && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    out = std::move(file);
    return ReadResult::ok;
}

ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                          FileKinds kinds) {
    InputFile file;
    if (const ReadResult opened = openInputFile(path, kinds, file); opened != ReadResult::ok) return opened;
    if (file.regular() && file.size() > maxBytes) return ReadResult::tooLarge;
    // Opened without blocking, such a file is read without waiting too.
    return readDescriptorCapped(file.fd(), maxBytes, out,
                                kinds == FileKinds::regularOnly ? Waiting::never : Waiting::untilData);
}

ReadResult readRegularFileCapped(const std::string& path, std::size_t maxBytes,
                                 std::vector<std::uint8_t>& out) {
    return readFileCapped(path, maxBytes, out, FileKinds::regularOnly);
}

}  // namespace tuilage
