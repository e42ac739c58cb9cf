// SPDX-License-Identifier: GPL-2.0-or-later
// Safe saves of user files over POSIX descriptors: every path is resolved by
// the kernel, a save either renames a complete file into place or rewrites the
// file itself with its old bytes kept for a failure; several files all or nothing.
#include <fcntl.h>
#include <limits.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <thread>
#include <tuple>
#include <vector>

#include "files/descriptor.h"
#include "files/file_io.h"
#include "platform/error.h"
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

// The name of a side file of the file name: its new bytes on their way
// ("new"), or its old file kept while a save of several files is under way
// ("old"). Named after the file, ".NAME.tuilage-ROLE.tmp", so that the next
// save of the file finds what a killed save left; a name too long for that
// takes ".tuilage-HASH-ROLE.tmp", HASH from the name.
std::string sideName(const std::string& name, const char* role, bool shortForm) {
    std::string side = "." + name + ".tuilage-" + role + ".tmp";
    if (!shortForm && side.size() <= NAME_MAX) return side;
    std::uint64_t hash = 0xcbf29ce484222325ull;  // FNV-1a
    for (const char c : name) hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001b3ull;
    char text[48];
    std::snprintf(text, sizeof text, ".tuilage-%016llx-%s.tmp", static_cast<unsigned long long>(hash), role);
    return text;
}

// A short name no one else uses, for when a side name is taken by a file not ours.
std::string randomName() {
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

// Removes what a killed save left under a side name: only a regular file
// owned by this user or by owner, the owner a new file of the save was given.
bool removeLeftover(int folder, const std::string& name, uid_t owner) {
    struct stat st {};
    return ::fstatat(folder, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(st.st_mode) &&
           (st.st_uid == ::geteuid() || st.st_uid == owner) && ::unlinkat(folder, name.c_str(), 0) == 0;
}

// Removes the side names of name in folder that are second names of file
// itself, left by a killed save: kept, they would make every later save of
// the file take the in-place way and never remove them. True when one went.
bool removeSideLinks(int folder, const std::string& name, const struct stat& file) {
    bool removed = false;
    for (const char* role : {"new", "old"}) {
        for (const bool shortForm : {false, true}) {
            const std::string side = sideName(name, role, shortForm);
            struct stat st {};
            if (::fstatat(folder, side.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(st, file) &&
                ::unlinkat(folder, side.c_str(), 0) == 0) {
                removed = true;
            }
        }
    }
    return removed;
}

// How long a save waits for another save in the same folder before it goes
// on alone: far longer than any save takes, short enough that a folder
// locked by someone else for good only delays the save.
constexpr auto folderLockWait = std::chrono::seconds(10);

// The folder where path's side names go, as the kernel resolves path; none
// for a link to a file not there yet, or what is not a regular file.
Descriptor sideFolderOf(const std::string& path) {
    Descriptor file(::open(path.c_str(), O_PATH | O_CLOEXEC));
    struct stat st {};
    if (file.valid() && ::fstat(file.get(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return Descriptor();
        std::optional<Location> location = locate(path, file.get(), st);
        return location ? std::move(location->folder) : Descriptor();
    }
    if (path.empty() || ::lstat(path.c_str(), &st) == 0) return Descriptor();
    return Descriptor(::open(splitPath(path).folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
}

// Locks the folders of every path, in one order for every save (device, then
// inode), each on a descriptor of the folder itself, so that no lock file is
// left; a folder that cannot be opened or locked in time is not locked.
std::vector<Descriptor> lockFolders(std::span<const FileWrite> files) {
    std::vector<std::pair<std::pair<dev_t, ino_t>, Descriptor>> folders;
    for (const FileWrite& file : files) {
        const Descriptor path = sideFolderOf(file.path);
        if (!path.valid()) continue;
        Descriptor folder(::openat(path.get(), ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        struct stat st {};
        if (!folder.valid() || ::fstat(folder.get(), &st) != 0) continue;
        const std::pair<dev_t, ino_t> key{st.st_dev, st.st_ino};
        if (std::none_of(folders.begin(), folders.end(), [&](const auto& f) { return f.first == key; }))
            folders.emplace_back(key, std::move(folder));
    }
    std::sort(folders.begin(), folders.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Descriptor> locks;
    const auto deadline = std::chrono::steady_clock::now() + folderLockWait;
    for (auto& [key, folder] : folders) {
        for (;;) {
            if (::flock(folder.get(), LOCK_EX | LOCK_NB) == 0) {
                locks.push_back(std::move(folder));
                break;
            }
            if ((errno != EWOULDBLOCK && errno != EINTR) || std::chrono::steady_clock::now() > deadline)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    }
    return locks;
}

[[noreturn]] void cannotCreate(const std::string& path) {
    throw Error(formatMessage(text::cannotCreateFile, path));
}
[[noreturn]] void writeFailed() { throw Error(std::string(text::streamWriteError)); }

// Old bytes kept in memory at most; a bigger file is not rewritten in place.
constexpr std::size_t maxInPlaceBytes = std::size_t{64} << 20;

// The bytes of the file open for writing on fd (path's, file its status),
// read through a descriptor of their own.
bool readOld(const std::string& path, int fd, const struct stat& file, std::string& old) {
    if (file.st_size < 0 || static_cast<std::uint64_t>(file.st_size) > maxInPlaceBytes) return false;
    Descriptor reader(::open(procName(fd).c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY));
    if (!reader.valid()) {
        reader = Descriptor(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat st {};
        if (reader.valid() && (::fstat(reader.get(), &st) != 0 || !sameFile(st, file))) reader = Descriptor();
    }
    return reader.valid() && readAllAt(reader.get(), old, static_cast<std::size_t>(file.st_size));
}

// Puts old bytes back into the file on fd: the bytes, then the size.
void writeBack(int fd, const std::string& old, Durability durability) {
    if (writeAllAt(fd, old, 0) && ::ftruncate(fd, static_cast<off_t>(old.size())) == 0 &&
        durability == Durability::synced) {
        ::fsync(fd);
    }
}

void syncFolder(int folder) {
    Descriptor dir(::openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) ::fsync(dir.get());  // a failure here loses nothing already written
}

// How one file reaches its target: a new file linked to its name, a complete
// file renamed over the old one, the old file rewritten, or bytes sent to a stream.
enum class Way { create, rename, inPlace, stream };

// Where a file's publication stands: untouched, under way, or in its target's place.
enum class Stage { prepared, publishing, published };

// One file of a save, from the opening of its target to its publication.
struct Pending {
    const FileWrite* request = nullptr;
    Way way = Way::rename;
    Stage stage = Stage::prepared;
    Descriptor target;  // the file as the kernel opened it; none for a new one
    struct stat file {};
    bool madeThroughLink = false;  // a link's missing file, made by this save's open
    Descriptor folder;             // create, rename: the folder of the target
    std::string name;              // and its name there
    Descriptor temporary;          // create, rename: the file of the new bytes
    std::string temporaryName;     // its name while it has one
    std::string keptName;          // rename: the old file's second name while later files are published
    bool keptForGood = false;      // the old file could not be put back: its second name stays
    std::string old;               // inPlace, and rename when no second name could be made: the old bytes
    bool oldInMemory = false;
};

// A save of one or several files: each written completely beside its target,
// then all put in place, every step announced to the hooks for a signal to undo.
class Save {
public:
    Save(Durability durability, const SaveHooks* hooks)
        : durability_(durability),
          changing_(hooks ? hooks->changing : nullptr),
          hook_(hooks ? hooks->undo : nullptr) {}
    Save(const Save&) = delete;
    Save& operator=(const Save&) = delete;
    ~Save();

    void run(std::span<const FileWrite> files);

private:
    // Changes the state between the hooks' changing and their new steps.
    template <typename Change>
    void update(Change&& change) {
        if (changing_) changing_();
        change();
        announce();
    }
    void announce();
    void prepare(Pending& p);
    void refuseDuplicates() const;
    void write(Pending& p);
    bool createTemporary(Pending& p, mode_t mode);
    template <typename Make>
    bool nameSideFile(Pending& p, std::string& slot, const char* role, Make&& make);
    void dropTemporary(Pending& p);
    bool takeOwnerAndMode(Pending& p);
    void publish(Pending& p, bool keepOld);
    void link(Pending& p);
    void replace(Pending& p);
    void keepOldFile(Pending& p);
    void rewrite(Pending& p);
    void undo();

    Durability durability_;
    void (*changing_)();
    void (*hook_)(const UndoStep*, std::size_t);
    bool committed_ = false;  // every file in its place: nothing is taken back any more
    std::vector<std::unique_ptr<Pending>> pending_;
    std::vector<UndoStep> steps_;
    std::vector<Descriptor> locks_;  // released last, once every side name is gone
};

void Save::announce() {
    if (!hook_) return;
    using Kind = UndoStep::Kind;
    steps_.clear();
    for (const auto& pointer : pending_) {
        const Pending& p = *pointer;
        const int folder = p.folder.get();
        if (!p.temporaryName.empty())
            steps_.push_back({Kind::remove, folder, p.temporaryName.c_str(), p.temporary.get()});
        if (!p.keptName.empty() && !p.keptForGood)
            steps_.push_back({Kind::remove, folder, p.keptName.c_str(), p.target.get()});
        if (committed_ || p.stage == Stage::prepared) continue;
        // Taken before the removals: a rename not done yet makes the rename back one onto the same file.
        if (p.way == Way::create) {
            steps_.push_back({Kind::remove, folder, p.name.c_str(), p.temporary.get()});
        } else if (p.way == Way::rename && !p.keptName.empty()) {
            steps_.push_back({Kind::renameBack, folder, p.keptName.c_str(), -1, p.name.c_str()});
        } else if (p.way == Way::rename && p.oldInMemory) {
            steps_.push_back(
                {Kind::writeBack, -1, nullptr, p.temporary.get(), nullptr, p.old.data(), p.old.size()});
        } else if (p.way == Way::inPlace) {
            steps_.push_back(
                {Kind::writeBack, -1, nullptr, p.target.get(), nullptr, p.old.data(), p.old.size()});
        }
    }
    hook_(steps_.data(), steps_.size());
}

Save::~Save() {
    for (const auto& pointer : pending_) {
        Pending& p = *pointer;
        if (!p.temporaryName.empty()) ::unlinkat(p.folder.get(), p.temporaryName.c_str(), 0);
        if (!p.keptName.empty() && !p.keptForGood) ::unlinkat(p.folder.get(), p.keptName.c_str(), 0);
    }
    if (changing_) changing_();
    if (hook_) hook_(nullptr, 0);
}

void Save::run(std::span<const FileWrite> files) {
    // Two saves of one file (two rules of a parallel make) take turns, and the
    // files of a save of several all come from one of them.
    locks_ = lockFolders(files);
    pending_.reserve(files.size());
    try {
        for (const FileWrite& file : files) {
            pending_.push_back(std::make_unique<Pending>());
            pending_.back()->request = &file;
            prepare(*pending_.back());
        }
        refuseDuplicates();
        for (const auto& p : pending_) write(*p);
        // Renames and new files first, then what is rewritten, then the streams, which nothing takes back.
        const auto rank = [](const Pending* p) {
            return p->way == Way::inPlace ? 1 : p->way == Way::stream ? 2 : 0;
        };
        std::vector<Pending*> order;
        for (const auto& p : pending_) order.push_back(p.get());
        std::stable_sort(order.begin(), order.end(),
                         [&rank](const Pending* a, const Pending* b) { return rank(a) < rank(b); });
        // In a save of several files each old file is kept until the last new one is in place.
        for (Pending* p : order) publish(*p, order.size() > 1);
        update([&] { committed_ = true; });
    } catch (...) {
        undo();
        for (const auto& p : pending_) {
            if (!p->madeThroughLink) continue;
            // The file this save made through a link goes again, as if the save had never begun.
            if (std::optional<Location> location = locate(p->request->path, p->target.get(), p->file))
                ::unlinkat(location->folder.get(), location->name.c_str(), 0);
        }
        throw;
    }
    if (durability_ == Durability::synced) {
        for (const auto& p : pending_) {
            if (p->way == Way::create || p->way == Way::rename) syncFolder(p->folder.get());
        }
    }
}

void Save::prepare(Pending& p) {
    const std::string& path = p.request->path;
    if (path.empty() || path.back() == '/') cannotCreate(path);

    // The kernel resolves the path: links are followed under its rules, a loop or too long a chain fails.
    p.target = Descriptor(::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK));
    if (!p.target.valid()) {
        if (errno != ENOENT) cannotCreate(path);
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) != 0) {
            const Split split = splitPath(path);
            p.folder = Descriptor(::open(split.folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
            if (!p.folder.valid()) cannotCreate(path);
            p.name = split.name;
            p.way = Way::create;
            return;
        }
        if (!S_ISLNK(entry.st_mode)) cannotCreate(path);
        // A link to a file not there yet: the kernel makes it where the link points.
        p.target =
            Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC | O_NONBLOCK, 0666));
        if (!p.target.valid()) cannotCreate(path);
        p.madeThroughLink = true;
    }
    if (::fstat(p.target.get(), &p.file) != 0) cannotCreate(path);
    if (S_ISFIFO(p.file.st_mode) || S_ISCHR(p.file.st_mode)) {
        p.way = Way::stream;
        return;
    }
    // A write-protected file stays protected, also for a user who could replace it.
    if (!S_ISREG(p.file.st_mode) || (p.file.st_mode & 0222) == 0) cannotCreate(path);
}

void Save::refuseDuplicates() const {
    // A file is its device and inode; a new one its folder's and its name.
    const auto identity = [](const Pending& p) {
        if (p.way != Way::create) return std::make_tuple(p.file.st_dev, p.file.st_ino, std::string());
        struct stat folder {};
        ::fstat(p.folder.get(), &folder);
        return std::make_tuple(folder.st_dev, folder.st_ino, p.name);
    };
    for (std::size_t i = 1; i < pending_.size(); ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            if (identity(*pending_[i]) == identity(*pending_[j])) cannotCreate(pending_[i]->request->path);
        }
    }
}

void Save::write(Pending& p) {
    const std::string& path = p.request->path;
    switch (p.way) {
        case Way::stream:
            return;
        case Way::create:
            removeLeftover(p.folder.get(), sideName(p.name, "new", false), ::geteuid());
            removeLeftover(p.folder.get(), sideName(p.name, "old", false), ::geteuid());
            if (!createTemporary(p, 0666)) cannotCreate(path);
            break;
        case Way::rename:
            if (std::optional<Location> location = locate(path, p.target.get(), p.file)) {
                if (p.file.st_nlink > 1 && removeSideLinks(location->folder.get(), location->name, p.file) &&
                    ::fstat(p.target.get(), &p.file) != 0) {
                    cannotCreate(path);
                }
                // The rename way only when it keeps everything the file had.
                if (p.file.st_nlink == 1) {
                    p.folder = std::move(location->folder);
                    p.name = std::move(location->name);
                    // What a killed save kept of an old file goes; its new bytes' name when it is taken
                    // again.
                    removeLeftover(p.folder.get(), sideName(p.name, "old", false), p.file.st_uid);
                    if (createTemporary(p, p.file.st_mode & 0777) && takeOwnerAndMode(p)) break;
                    dropTemporary(p);
                }
            }
            p.way = Way::inPlace;
            [[fallthrough]];
        case Way::inPlace:
            if (!readOld(path, p.target.get(), p.file, p.old)) cannotCreate(path);
            return;
    }
    // Synced, the bytes are on the disk before the file can take any name.
    if (!writeAll(p.temporary.get(), p.request->bytes) ||
        (durability_ == Durability::synced && ::fsync(p.temporary.get()) != 0)) {
        writeFailed();
    }
}

// Creates the file of the new bytes with mode (before the umask): unnamed
// (O_TMPFILE) where the file system allows it, so that nothing is left of it
// whatever ends the program; otherwise named. False when the folder takes no new file.
bool Save::createTemporary(Pending& p, mode_t mode) {
    if (procAvailable()) {
        p.temporary = Descriptor(::openat(p.folder.get(), ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
        if (p.temporary.valid()) return true;
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL && errno != ENOENT) return false;
    }
    if (!nameSideFile(p, p.temporaryName, "new", [&](const char* name) {
            p.temporary = Descriptor(
                ::openat(p.folder.get(), name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
            return p.temporary.valid();
        })) {
        return false;
    }
    // Announced again with the file, so that the name is only removed while it is still this file.
    update([] {});
    return true;
}

// Gives one of p's side files a name with make (an open or a link that fails
// with EEXIST on a name taken), the name announced in slot before each try.
// What a killed save of the same file left there is removed first; a name
// taken by anything else gives way to a random one. False with errno set.
template <typename Make>
bool Save::nameSideFile(Pending& p, std::string& slot, const char* role, Make&& make) {
    bool shortForm = false, leftoverRemoved = false;
    std::string candidate = sideName(p.name, role, shortForm);
    for (int attempt = 0; attempt < 100; ++attempt) {
        update([&] { slot = candidate; });
        if (make(slot.c_str())) return true;
        const int error = errno;
        update([&] { slot.clear(); });
        if (error == ENAMETOOLONG && !shortForm) {
            shortForm = true;
            candidate = sideName(p.name, role, shortForm);
        } else if (error != EEXIST) {
            errno = error;
            return false;
        } else if (!leftoverRemoved && removeLeftover(p.folder.get(), candidate,
                                                      p.way == Way::create ? ::geteuid() : p.file.st_uid)) {
            leftoverRemoved = true;
        } else {
            candidate = randomName();
        }
    }
    errno = EEXIST;
    return false;
}

void Save::dropTemporary(Pending& p) {
    if (!p.temporaryName.empty()) {
        ::unlinkat(p.folder.get(), p.temporaryName.c_str(), 0);
        update([&] { p.temporaryName.clear(); });
    }
    p.temporary = Descriptor();
}

// Gives the new file the old one's owner, group and mode; false when it cannot take them.
bool Save::takeOwnerAndMode(Pending& p) {
    const int fd = p.temporary.get();
    const struct stat& file = p.file;
    // Owner and group first: changing them clears the set-id bits the mode then puts back.
    struct stat made {};
    if (::fstat(fd, &made) != 0) return false;
    const bool otherOwner = made.st_uid != file.st_uid || made.st_gid != file.st_gid;
    if (otherOwner && ::fchown(fd, file.st_uid, file.st_gid) != 0) return false;
    // The mode set and checked again unless the file was made with it (no umask bit, no owner change).
    return (!otherOwner && (made.st_mode & 07777) == (file.st_mode & 07777)) ||
           (::fchmod(fd, file.st_mode & 07777) == 0 && ::fstat(fd, &made) == 0 &&
            made.st_uid == file.st_uid && made.st_gid == file.st_gid &&
            (made.st_mode & 07777) == (file.st_mode & 07777));
}

// keepOld: the file may have to go back after it is in place.
void Save::publish(Pending& p, bool keepOld) {
    switch (p.way) {
        case Way::create:
            link(p);
            return;
        case Way::rename:
            if (keepOld) keepOldFile(p);
            replace(p);
            return;
        case Way::inPlace:
            rewrite(p);
            return;
        case Way::stream: {
            // A stream (a pipe's reader, a terminal, /dev/null) takes the bytes as they come.
            const int flags = ::fcntl(p.target.get(), F_GETFL);
            if (flags >= 0) ::fcntl(p.target.get(), F_SETFL, flags & ~O_NONBLOCK);
            if (!writeAll(p.target.get(), p.request->bytes) || !p.target.close()) writeFailed();
            return;
        }
    }
}

// A new file takes its name, which must still be free.
void Save::link(Pending& p) {
    update([&] { p.stage = Stage::publishing; });
    int result = 0;
    if (p.temporaryName.empty()) {
        result = ::linkat(AT_FDCWD, procName(p.temporary.get()).c_str(), p.folder.get(), p.name.c_str(),
                          AT_SYMLINK_FOLLOW);
    } else {
        result = ::renameat2(p.folder.get(), p.temporaryName.c_str(), p.folder.get(), p.name.c_str(),
                             RENAME_NOREPLACE);
        if (result != 0 && errno == EINVAL)
            result = ::renameat(p.folder.get(), p.temporaryName.c_str(), p.folder.get(), p.name.c_str());
    }
    if (result != 0) {
        const int error = errno;
        update([&] { p.stage = Stage::prepared; });
        if (error == EEXIST) cannotCreate(p.request->path);  // someone else's file took the name meanwhile
        writeFailed();
    }
    update([&] {
        p.temporaryName.clear();
        p.stage = Stage::published;
    });
}

// The complete file takes the old one's place: an unnamed file, which can
// only be linked to a free name, is linked beside the target and renamed over it.
void Save::replace(Pending& p) {
    update([&] { p.stage = Stage::publishing; });
    const std::string proc = p.temporaryName.empty() ? procName(p.temporary.get()) : std::string();
    const bool named =
        !p.temporaryName.empty() || nameSideFile(p, p.temporaryName, "new", [&](const char* name) {
            return ::linkat(AT_FDCWD, proc.c_str(), p.folder.get(), name, AT_SYMLINK_FOLLOW) == 0;
        });
    if (!named || ::renameat(p.folder.get(), p.temporaryName.c_str(), p.folder.get(), p.name.c_str()) != 0) {
        update([&] { p.stage = Stage::prepared; });
        writeFailed();
    }
    update([&] {
        p.temporaryName.clear();
        p.stage = Stage::published;
    });
}

// Keeps the old file reachable under a second name until the save is over,
// so that it can be renamed back; where the file system has no second names,
// its bytes in memory, to be written into the new file.
void Save::keepOldFile(Pending& p) {
    if (nameSideFile(p, p.keptName, "old", [&](const char* name) {
            return ::linkat(p.folder.get(), p.name.c_str(), p.folder.get(), name, 0) == 0;
        })) {
        return;
    }
    if (!readOld(p.request->path, p.target.get(), p.file, p.old)) writeFailed();
    p.oldInMemory = true;
}

// The in-place way: the file keeps its inode, links, owner and mode; its old
// bytes go back if the new ones cannot all be written.
void Save::rewrite(Pending& p) {
    const int fd = p.target.get();
    const std::string_view bytes = p.request->bytes;
    update([&] { p.stage = Stage::publishing; });
    // The truncation right after the write, so that the file is a mix of old and new for the shortest time.
    const bool written =
        writeAllAt(fd, bytes, 0) &&
        (p.old.size() <= bytes.size() || ::ftruncate(fd, static_cast<off_t>(bytes.size())) == 0) &&
        (durability_ == Durability::unsynced || ::fsync(fd) == 0);
    if (!written) {
        // Past a size limit that stopped the new bytes the old ones were never overwritten.
        writeBack(fd, p.old, durability_);
        update([&] { p.stage = Stage::prepared; });
        writeFailed();
    }
    update([&] { p.stage = Stage::published; });
}

// Takes every file already in its place back to what it was, the last first.
void Save::undo() {
    for (auto it = pending_.rbegin(); it != pending_.rend(); ++it) {
        Pending& p = **it;
        if (p.stage != Stage::published) continue;
        if (p.way == Way::create) {
            ::unlinkat(p.folder.get(), p.name.c_str(), 0);
        } else if (p.way == Way::rename && !p.keptName.empty()) {
            const bool back =
                ::renameat(p.folder.get(), p.keptName.c_str(), p.folder.get(), p.name.c_str()) == 0;
            // Renamed back, the kept name is gone; else it is all that is left of the old file.
            update([&] {
                if (back) {
                    p.keptName.clear();
                } else {
                    p.keptForGood = true;
                }
            });
        } else if (p.way == Way::rename && p.oldInMemory) {
            writeBack(p.temporary.get(), p.old, durability_);
        } else if (p.way == Way::inPlace) {
            writeBack(p.target.get(), p.old, durability_);
        }
        update([&] { p.stage = Stage::prepared; });
    }
}

}  // namespace

void writeFilesAtomic(std::span<const FileWrite> files, Durability durability, const SaveHooks* hooks) {
    Save save(durability, hooks);
    save.run(files);
}

void writeFileAtomic(const std::string& path, std::string_view bytes, Durability durability,
                     const SaveHooks* hooks) {
    const FileWrite file[] = {{path, bytes}};
    writeFilesAtomic(file, durability, hooks);
}

}  // namespace tuilage
