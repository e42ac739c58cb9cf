// Capped reads of user files over POSIX descriptors: a regular file's size is
// checked before any byte is read, a FIFO or a pipe is read to its end.
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/descriptor.h"
#include "platform/file_io.h"

namespace tuilage {

using detail::Descriptor;
using detail::waitFor;

ReadResult readDescriptorCapped(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> data;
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
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLIN)) continue;
            return ReadResult::cannotOpen;
        }
        data.resize(at + static_cast<std::size_t>(n));
        if (n == 0) break;
        chunk = std::min<std::size_t>(chunk * 2, 4u << 20);
    }
    if (data.size() > maxBytes) return ReadResult::tooLarge;
    out = std::move(data);
    return ReadResult::ok;
}

namespace {

// Opens path for reading as cat does (a FIFO waits for its writer); a folder cannot be read.
Descriptor openForReading(const std::string& path, struct stat& st) {
    if (path.empty()) return Descriptor();
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    Descriptor descriptor(fd);
    if (!descriptor.valid() || ::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) return Descriptor();
    return descriptor;
}

}  // namespace

ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    struct stat st {};
    const Descriptor fd = openForReading(path, st);
    if (!fd.valid()) return ReadResult::cannotOpen;
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > maxBytes) return ReadResult::tooLarge;
    return readDescriptorCapped(fd.get(), maxBytes, out);
}

ReadResult readRegularFileCapped(const std::string& path, std::size_t maxBytes,
                                 std::vector<std::uint8_t>& out) {
    if (path.empty()) return ReadResult::cannotOpen;
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    } while (fd < 0 && errno == EINTR);
    const Descriptor descriptor(fd);
    struct stat st {};
    if (!descriptor.valid() || ::fstat(fd, &st) != 0) return ReadResult::cannotOpen;
    if (!S_ISREG(st.st_mode)) return ReadResult::notRegular;
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes) return ReadResult::tooLarge;
    return readDescriptorCapped(fd, maxBytes, out);
}

FileView::FileView(FileView&& other) noexcept { *this = std::move(other); }

FileView& FileView::operator=(FileView&& other) noexcept {
    if (this != &other) {
        reset();
        copy_ = std::move(other.copy_);
        mapped_ = other.mapped_;
        data_ = mapped_ ? other.data_ : copy_.data();
        size_ = other.size_;
        other.data_ = nullptr;
        other.size_ = 0;
        other.mapped_ = false;
    }
    return *this;
}

FileView::~FileView() { reset(); }

void FileView::reset() {
    if (mapped_) ::munmap(const_cast<std::uint8_t*>(data_), size_);
    copy_.clear();
    data_ = nullptr;
    size_ = 0;
    mapped_ = false;
}

void releaseBytes(std::span<const std::uint8_t> bytes) {
    // Whole pages inside the bytes only: a page shared with bytes still in use stays.
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = (reinterpret_cast<std::uintptr_t>(bytes.data()) + page - 1) / page * page;
    const auto end = (reinterpret_cast<std::uintptr_t>(bytes.data()) + bytes.size()) / page * page;
    if (end > begin) ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_PAGEOUT);
}

ReadResult viewFile(const std::string& path, std::size_t maxReadBytes, FileView& out) {
    struct stat st {};
    const Descriptor fd = openForReading(path, st);
    if (!fd.valid()) return ReadResult::cannotOpen;
    FileView view;
    if (S_ISREG(st.st_mode) && static_cast<std::uint64_t>(st.st_size) > mapThresholdBytes &&
        static_cast<std::uint64_t>(st.st_size) <= SIZE_MAX) {
        const auto size = static_cast<std::size_t>(st.st_size);
        void* map = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd.get(), 0);
        if (map != MAP_FAILED) {
            view.data_ = static_cast<const std::uint8_t*>(map);
            view.size_ = size;
            view.mapped_ = true;
            out = std::move(view);
            return ReadResult::ok;
        }
    }
    // Small files, and whatever cannot be mapped, are read (a regular file of any size too).
    const std::size_t cap = S_ISREG(st.st_mode)
                                ? std::max<std::size_t>(maxReadBytes, static_cast<std::size_t>(st.st_size))
                                : maxReadBytes;
    const ReadResult result = readDescriptorCapped(fd.get(), cap, view.copy_);
    if (result != ReadResult::ok) return result;
    view.data_ = view.copy_.data();
    view.size_ = view.copy_.size();
    out = std::move(view);
    return ReadResult::ok;
}

}  // namespace tuilage
