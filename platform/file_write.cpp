// Safe saves of user files over POSIX descriptors: every path is resolved by
// the kernel, a save either renames a complete file into place or rewrites the
// file itself with its old bytes kept for a failure.
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/mman.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "platform/descriptor.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

using detail::Descriptor;
using detail::waitFor;

bool writeAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            if ((errno == EAGAIN || errno == EWOULDBLOCK) && waitFor(fd, POLLOUT)) continue;
            return false;
        }
        if (n == 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

bool writeAllAt(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) return false;
        bytes.remove_prefix(static_cast<std::size_t>(n));
        at += n;
    }
    return true;
}

// Reads up to size bytes from offset 0; fewer when the file is shorter.
bool readAllAt(int fd, std::string& out, std::size_t size) {
    out.assign(size, '\0');
    std::size_t got = 0;
    while (got < size) {
        const ssize_t n = ::pread(fd, out.data() + got, size - got, static_cast<off_t>(got));
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    out.resize(got);
    return true;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// A path's folder and last component, as the kernel reads them.
struct Split {
    std::string folder;
    std::string name;
};

Split splitPath(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

std::string procName(int fd) { return "/proc/self/fd/" + std::to_string(fd); }

bool procAvailable() { return ::access("/proc/self/fd", X_OK) == 0; }

// Where the file open on fd lives, as a folder and a name in it: the folder
// of path unless path is a link, else what the kernel says it opened. Empty
// when the entry found there is no longer that file.
struct Location {
    Descriptor folder;
    std::string name;
};

std::optional<Location> locate(const std::string& path, int fd, const struct stat& file) {
    struct stat entry {};
    Split split;
    if (::lstat(path.c_str(), &entry) == 0 && !S_ISLNK(entry.st_mode)) {
        split = splitPath(path);
    } else {
        std::string resolved(4096, '\0');
        const ssize_t n = ::readlink(procName(fd).c_str(), resolved.data(), resolved.size());
        if (n <= 0 || static_cast<std::size_t>(n) >= resolved.size() || resolved.front() != '/')
            return std::nullopt;
        resolved.resize(static_cast<std::size_t>(n));
        split = splitPath(resolved);
    }
    if (split.name.empty() || split.name == "." || split.name == "..") return std::nullopt;
    Location location{Descriptor(::open(split.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC)), split.name};
    if (!location.folder.valid()) return std::nullopt;
    if (::fstatat(location.folder.get(), location.name.c_str(), &entry, AT_SYMLINK_NOFOLLOW) != 0 ||
        !sameFile(entry, file)) {
        return std::nullopt;
    }
    return location;
}

// A short name no one else uses, so that it fits wherever the target's own name fits.
std::string temporaryName() {
    std::uint64_t tag = 0;
    if (::getrandom(&tag, sizeof tag, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof tag)) {
        tag = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
              (static_cast<std::uint64_t>(::getpid()) << 32);
    }
    char name[32];
    std::snprintf(name, sizeof name, ".tuilage-%012llx.tmp",
                  static_cast<unsigned long long>(tag & 0xFFFFFFFFFFFFull));
    return name;
}

// The two steps that give an unnamed file the target's place: link it to a
// free temporary name, rename that over the target. They run in a child
// sharing this memory, so that a SIGKILL of this process between them cannot
// leave the temporary name behind; this process waits for the child.
struct LinkSteps {
    const char* from;
    int folder;
    const char* name;
    const char* target;
    int error;
};

// Kept free of sanitizer instrumentation: it runs on a stack the sanitizers do not know.
__attribute__((no_sanitize("address", "undefined"))) int runLinkSteps(void* argument) {
    auto* steps = static_cast<LinkSteps*>(argument);
    if (::syscall(SYS_linkat, AT_FDCWD, steps->from, steps->folder, steps->name, AT_SYMLINK_FOLLOW) != 0) {
        steps->error = errno;
        return 1;
    }
    if (::syscall(SYS_renameat2, steps->folder, steps->name, steps->folder, steps->target, 0) != 0) {
        steps->error = errno;
        ::syscall(SYS_unlinkat, steps->folder, steps->name, 0);
        return 1;
    }
    return 0;
}

int linkAndRename(const std::string& from, int folder, const std::string& name, const std::string& target) {
    LinkSteps steps{from.c_str(), folder, name.c_str(), target.c_str(), 0};
    // Left uninitialised: the child touches a page or two, zeroing would touch all sixteen.
    constexpr std::size_t stackBytes = 64 * 1024;
    const std::unique_ptr<unsigned char[]> stack(new unsigned char[stackBytes]);
    // The child on this CPU, which this process leaves to it while it waits:
    // put on another, idle one, it would wait for that CPU to wake, then this
    // one for its own. The old set comes back once the child is done.
    cpu_set_t allowed, here;
    const int cpu = ::sched_getcpu();
    const bool pinned =
        cpu >= 0 && cpu < CPU_SETSIZE && ::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && [&] {
            CPU_ZERO(&here);
            CPU_SET(cpu, &here);
            return ::sched_setaffinity(0, sizeof here, &here) == 0;
        }();
    // No exit signal, so no SIGCHLD reaches a handler the program may have for its own children.
    const pid_t child = ::clone(runLinkSteps, stack.get() + stackBytes, CLONE_VM | CLONE_VFORK, &steps);
    if (child < 0) {
        runLinkSteps(&steps);  // a system without clone: the same steps here
    } else {
        int status = 0;
        while (::waitpid(child, &status, __WCLONE) < 0 && errno == EINTR) {
        }
    }
    if (pinned) ::sched_setaffinity(0, sizeof allowed, &allowed);
    return steps.error;
}

// The file a save writes before it takes the target's place: unnamed
// (O_TMPFILE) where the file system allows it, so that nothing is left of it
// whatever ends the program; otherwise named, and removed on every way out.
class Temporary {
public:
    Temporary(int folder, const SaveHooks* hooks)
        : folder_(folder), hook_(hooks ? hooks->temporaryName : nullptr) {}
    Temporary(const Temporary&) = delete;
    Temporary& operator=(const Temporary&) = delete;
    ~Temporary() { discard(); }

    // Creates the file with mode (before the umask); false when the folder takes no new file.
    bool create(mode_t mode) {
        if (procAvailable()) {
            fd_ = Descriptor(::openat(folder_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (fd_.valid()) return true;
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return false;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            name(temporaryName());
            fd_ = Descriptor(
                ::openat(folder_, name_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            if (fd_.valid()) return true;
            const bool taken = errno == EEXIST;
            unnamed();
            if (!taken) return false;
        }
        return false;
    }

    int fd() const { return fd_.get(); }

    // Writes bytes and makes them durable before the file can take any name.
    bool fill(std::string_view bytes) { return writeAll(fd_.get(), bytes) && ::fsync(fd_.get()) == 0; }

    // Puts the complete file in the target's place; replace tells whether a
    // file may already be there. Returns the errno of the failure, 0 on success.
    int publish(const std::string& target, bool replace) {
        if (name_.empty()) {
            // An unnamed file can only be linked to a free name: straight to a new
            // target, else to a temporary name renamed over it at once.
            const std::string proc = procName(fd_.get());
            if (!replace) {
                const int result =
                    ::linkat(AT_FDCWD, proc.c_str(), folder_, target.c_str(), AT_SYMLINK_FOLLOW);
                return result == 0 ? 0 : errno;
            }
            for (int attempt = 0; attempt < 100; ++attempt) {
                name(temporaryName());
                const int error = linkAndRename(proc, folder_, name_, target);
                unnamed();  // renamed away, or never made: nothing to remove
                if (error == 0 || error != EEXIST) return error;
            }
            return EEXIST;
        }
        int result = 0;
        if (replace) {
            result = ::renameat(folder_, name_.c_str(), folder_, target.c_str());
        } else {
            result = ::renameat2(folder_, name_.c_str(), folder_, target.c_str(), RENAME_NOREPLACE);
            if (result != 0 && errno == EINVAL)
                result = ::renameat(folder_, name_.c_str(), folder_, target.c_str());
        }
        if (result != 0) return errno;
        unnamed();
        return 0;
    }

    void discard() {
        if (!name_.empty()) {
            ::unlinkat(folder_, name_.c_str(), 0);
            unnamed();
        }
    }

private:
    void name(std::string name) {
        name_ = std::move(name);
        if (hook_) hook_(folder_, name_.c_str());
    }
    void unnamed() {
        name_.clear();
        if (hook_) hook_(-1, nullptr);
    }

    int folder_;
    void (*hook_)(int, const char*);
    Descriptor fd_;
    std::string name_;
};

void syncFolder(int folder) {
    Descriptor dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());  // a failure here loses nothing already written
}

[[noreturn]] void cannotCreate(const std::string& path) {
    throw Error(formatMessage(msg::cannotCreateFile, path));
}
[[noreturn]] void writeFailed() { throw Error(std::string(msg::streamWriteError)); }

// A new file in path's folder, complete before it takes its name.
void createNew(const std::string& path, std::string_view bytes, const SaveHooks* hooks) {
    const Split split = splitPath(path);
    const Descriptor folder(::open(split.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid()) cannotCreate(path);
    Temporary temporary(folder.get(), hooks);
    if (!temporary.create(0666)) cannotCreate(path);
    if (!temporary.fill(bytes)) writeFailed();
    const int error = temporary.publish(split.name, false);
    if (error == EEXIST) cannotCreate(path);  // someone else's file took the name meanwhile
    if (error != 0) writeFailed();
    syncFolder(folder.get());
}

// The rename way, when it keeps everything the file had; false when it cannot.
bool replaceByRename(const std::string& path, int fd, const struct stat& file, std::string_view bytes,
                     const SaveHooks* hooks) {
    if (file.st_nlink != 1) return false;
    const std::optional<Location> location = locate(path, fd, file);
    if (!location) return false;
    Temporary temporary(location->folder.get(), hooks);
    if (!temporary.create(file.st_mode & 0777)) return false;
    // Owner and group first: changing them clears the set-id bits the mode then puts back.
    struct stat made {};
    if (::fstat(temporary.fd(), &made) != 0) return false;
    const bool otherOwner = made.st_uid != file.st_uid || made.st_gid != file.st_gid;
    if (otherOwner && ::fchown(temporary.fd(), file.st_uid, file.st_gid) != 0) return false;
    // The mode set and checked again unless the file was made with it (no umask bit, no owner change).
    if ((otherOwner || (made.st_mode & 07777) != (file.st_mode & 07777)) &&
        (::fchmod(temporary.fd(), file.st_mode & 07777) != 0 || ::fstat(temporary.fd(), &made) != 0 ||
         made.st_uid != file.st_uid || made.st_gid != file.st_gid ||
         (made.st_mode & 07777) != (file.st_mode & 07777))) {
        return false;
    }
    if (!temporary.fill(bytes)) writeFailed();
    if (temporary.publish(location->name, true) != 0) writeFailed();
    syncFolder(location->folder.get());
    return true;
}

// Old bytes kept in memory for an in-place write at most; a bigger file is not rewritten.
constexpr std::size_t maxInPlaceBytes = std::size_t{64} << 20;

// The in-place way: the file keeps its inode, links, owner and mode; its old
// bytes go back if the new ones cannot all be written.
void writeInPlace(const std::string& path, int fd, const struct stat& file, std::string_view bytes,
                  const SaveHooks* hooks) {
    if (file.st_size < 0 || static_cast<std::uint64_t>(file.st_size) > maxInPlaceBytes) cannotCreate(path);
    Descriptor reader(::open(procName(fd).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!reader.valid()) {
        reader = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat st {};
        if (reader.valid() && (::fstat(reader.get(), &st) != 0 || !sameFile(st, file))) reader = Descriptor();
    }
    std::string old;
    if (!reader.valid() || !readAllAt(reader.get(), old, static_cast<std::size_t>(file.st_size)))
        cannotCreate(path);

    const auto rewriting = hooks ? hooks->rewriting : nullptr;
    if (rewriting) rewriting(fd, old.data(), old.size());
    // The truncation right after the write, so that the file is a mix of old and new for the shortest time.
    const bool written =
        writeAllAt(fd, bytes, 0) &&
        (old.size() <= bytes.size() || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0) &&
        ::fsync(fd) == 0;
    if (!written) {
        // Past a size limit that stopped the new bytes the old ones were never overwritten.
        writeAllAt(fd, old, 0);
        if (::ftruncate(fd, static_cast<off_t>(old.size())) == 0) ::fsync(fd);
    }
    if (rewriting) rewriting(-1, nullptr, 0);
    if (!written) writeFailed();
}

}  // namespace

void writeFileAtomic(const std::string& path, std::string_view bytes, const SaveHooks* hooks) {
    if (path.empty() || path.back() == '/') cannotCreate(path);

    // The kernel resolves the path: links are followed under its rules, a loop or too long a chain fails.
    Descriptor target(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    bool created = false;
    if (!target.valid()) {
        if (errno != ENOENT) cannotCreate(path);
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) {
            createNew(path, bytes, hooks);
            return;
        }
        if (!S_ISLNK(entry.st_mode)) cannotCreate(path);
        // A link to a file not there yet: the kernel makes it where the link points.
        target =
            Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666));
        if (!target.valid()) cannotCreate(path);
        created = true;
    }
    struct stat file {};
    if (::fstat(target.get(), &file) != 0) cannotCreate(path);

    if (S_ISFIFO(file.st_mode) || S_ISCHR(file.st_mode)) {
        // A stream (a pipe's reader, a terminal, /dev/null) takes the bytes as they come; nothing to restore.
        const int flags = ::fcntl(target.get(), F_GETFL);
        if (flags >= 0) ::fcntl(target.get(), F_SETFL, flags & ~O_NONBLOCK);
        if (!writeAll(target.get(), bytes) || !target.close()) writeFailed();
        return;
    }
    // A write-protected file stays protected, also for a user who could replace it.
    if (!S_ISREG(file.st_mode) || (file.st_mode & 0222) == 0) cannotCreate(path);

    try {
        if (!replaceByRename(path, target.get(), file, bytes, hooks))
            writeInPlace(path, target.get(), file, bytes, hooks);
    } catch (const Error&) {
        if (created) {
            // The file this save made through a link goes again, as if the save had never begun.
            if (std::optional<Location> location = locate(path, target.get(), file)) {
                ::unlinkat(location->folder.get(), location->name.c_str(), 0);
            }
        }
        throw;
    }
}

}  // namespace tuilage
