// Capped reads and atomic writes of user files over POSIX descriptors.
#include "platform/file_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>

#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

class Descriptor {
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    int get() const { return fd_; }
    // Closes now and tells whether the close succeeded (a deferred write error shows here).
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

std::string folderOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

// A short name in the same folder that no one else uses (the open is
// exclusive); short so that it fits wherever the target's own name fits.
std::string temporaryName(const std::string& target, unsigned attempt) {
    const auto now = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
    const unsigned long long tag = (now ^ (static_cast<unsigned long long>(::getpid()) << 20)) + attempt * 7919ULL;
    const std::string folder = folderOf(target);
    return (folder == "/" ? "" : folder) + "/.tuilage-" + std::to_string(tag % 1000000007ULL) + ".tmp";
}

// Where writing path really lands: a link is followed, also one whose target
// does not exist yet, so the link itself stays a link.
std::string linkTarget(const std::string& path) {
    std::string target = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st {};
        if (::lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return target;
        std::string next(PATH_MAX, '\0');
        const ssize_t n = ::readlink(target.c_str(), next.data(), next.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= next.size()) return target;
        next.resize(static_cast<std::size_t>(n));
        target = next.front() == '/' ? next : folderOf(target) + "/" + next;
    }
    return target;
}

}  // namespace

ReadResult readDescriptorCapped(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    std::vector<std::uint8_t> data;
    const std::size_t limit = maxBytes + 1;  // one byte more tells a file that is too large
    std::size_t chunk = 64 * 1024;
    while (data.size() < limit) {
        const std::size_t want = std::min(chunk, limit - data.size());
        const std::size_t at = data.size();
        data.resize(at + want);
        const ssize_t n = ::read(fd, data.data() + at, want);
        if (n < 0) {
            data.resize(at);
            if (errno == EINTR) continue;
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

ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out) {
    if (path.empty()) return ReadResult::cannotOpen;
    // Non-blocking open so that a pipe without a writer cannot hang the program.
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) return ReadResult::cannotOpen;
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || S_ISDIR(st.st_mode)) return ReadResult::cannotOpen;
    return readDescriptorCapped(fd.get(), maxBytes, out);
}

void writeFileAtomic(const std::string& path, std::string_view bytes) {
    const auto cannotCreate = [&] { return Error(formatMessage(msg::cannotCreateFile, path)); };
    const auto writeFailed = [] { return Error(std::string(msg::streamWriteError)); };
    if (path.empty() || path.back() == '/') throw cannotCreate();

    const std::string target = linkTarget(path);
    struct stat st {};
    const bool exists = ::stat(target.c_str(), &st) == 0;
    if (exists) {
        // A write-protected file stays protected, also for a user who could replace it.
        if (!S_ISREG(st.st_mode) || (st.st_mode & 0222) == 0 || ::access(target.c_str(), W_OK) != 0) {
            throw cannotCreate();
        }
    }
    const mode_t mode = exists ? (st.st_mode & 07777) : 0666;

    std::string temporary;
    int raw = -1;
    for (unsigned attempt = 0; attempt < 100 && raw < 0; ++attempt) {
        temporary = temporaryName(target, attempt);
        raw = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (raw < 0 && errno != EEXIST) break;
    }
    if (raw < 0) throw cannotCreate();
    Descriptor fd(raw);
    if (exists) {
        ::fchmod(fd.get(), mode);
        if (::fchown(fd.get(), st.st_uid, st.st_gid) != 0) {
            // Another owner cannot be kept by an ordinary user; the file becomes theirs, as any editor's save.
        }
    }
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    if (!fd.close() || !written || ::rename(temporary.c_str(), target.c_str()) != 0) {
        ::unlink(temporary.c_str());
        throw writeFailed();
    }
    // Make the rename itself durable; a failure here loses nothing already written.
    Descriptor folder(::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folder.get() >= 0) ::fsync(folder.get());
}

}  // namespace tuilage
