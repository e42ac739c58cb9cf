// Whole-file reads with a size cap and safe whole-file writes: the two ways
// the program touches a user's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace tuilage {

// notRegular: only from readRegularFileCapped, a path that names a FIFO, a
// device, a socket or a folder.
enum class ReadResult { ok, cannotOpen, tooLarge, notRegular };

// Reads at most maxBytes bytes of path into out. A path that cannot be opened
// or read (missing, a folder, no permission) gives cannotOpen; a regular file
// whose size is over maxBytes gives tooLarge before any byte is read, and any
// other file that holds more (one that never ends) after maxBytes + 1 bytes.
// FIFOs are read as cat reads them: the open waits for a writer and the read
// ends only at the end of the data. "-" is not special here.
ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// The same for a path that comes from a file's content rather than from the
// user (a map's tileset or image): opened without blocking and read only when
// it is a regular file, so that no such path can make the program wait on a
// FIFO or a device; anything else gives notRegular at once.
ReadResult readRegularFileCapped(const std::string& path, std::size_t maxBytes,
                                 std::vector<std::uint8_t>& out);

// Same for an already open descriptor (standard input), also a non-blocking one.
ReadResult readDescriptorCapped(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// A file's bytes for decoding: a big regular file is mapped read-only, so that
// holding it costs no memory of its own; anything else is read.
class FileView {
public:
    FileView() = default;
    FileView(FileView&& other) noexcept;
    FileView& operator=(FileView&& other) noexcept;
    FileView(const FileView&) = delete;
    FileView& operator=(const FileView&) = delete;
    ~FileView();

    std::span<const std::uint8_t> bytes() const { return {data_, size_}; }
    bool mapped() const { return mapped_; }

private:
    friend ReadResult viewFile(const std::string& path, std::size_t maxReadBytes, FileView& out);
    void reset();

    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    bool mapped_ = false;
    std::vector<std::uint8_t> copy_;
};

// Tells the system that bytes will not be read again: the pages of a mapped
// file they lie on leave this process (the page cache keeps them), other
// memory is at most swapped out; nothing is lost. A decoder going through a
// big file calls it on what it has done with, so that the file and the
// decoded pixels are never held at once.
void releaseBytes(std::span<const std::uint8_t> bytes);

// Regular files over this size are mapped rather than read.
inline constexpr std::size_t mapThresholdBytes = std::size_t{16} << 20;

// Views path: a regular file of any size (mapped when over mapThresholdBytes);
// a FIFO, a device or a file whose size the system does not tell is read
// with readFileCapped's rules and maxReadBytes as the cap.
ReadResult viewFile(const std::string& path, std::size_t maxReadBytes, FileView& out);

// What a program can undo when a signal ends a save half-way. Each is called
// from the saving thread just before the state it tells of begins, and again
// with -1 and nullptr once that state has ended.
struct SaveHooks {
    // A temporary file's folder and name, which may exist meanwhile: remove it.
    void (*temporaryName)(int folderFd, const char* name) = nullptr;
    // A file being rewritten in place and its old bytes: write them back.
    void (*rewriting)(int fd, const char* oldBytes, std::size_t size) = nullptr;
};

// Replaces the file path names by bytes, never losing the old bytes:
// - path is opened by the kernel, so a link is written through to its file
//   and the kernel's link rules apply; a loop or an over-long chain cannot be
//   created;
// - a regular file with one link, in a folder that may be written, whose
//   owner, group and mode a new file can take, is replaced by rename from a
//   complete temporary file of that folder (unnamed where the file system
//   allows it); otherwise the file is written in place, its old bytes read
//   first and written back if the new write fails;
// - a FIFO with a reader or a character device is written as a stream (a
//   FIFO nobody reads is refused rather than waited on).
// Raises "Impossible de créer le fichier %s" when path cannot be created or
// written (empty name, missing folder, a folder, a write-protected file) and
// "Erreur d'écriture dans le flux" when writing fails; in both cases an
// existing file keeps its bytes and no temporary file is left.
void writeFileAtomic(const std::string& path, std::string_view bytes, const SaveHooks* hooks = nullptr);

}  // namespace tuilage
