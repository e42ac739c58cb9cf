// Capped reads of user files and safe whole-file writes: the two ways the
// program touches a user's file (files are read, never mapped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tuilage {

// notRegular: only from a read of regular files alone, a path that names a
// FIFO, a device, a socket or a folder.
enum class ReadResult { ok, cannotOpen, tooLarge, notRegular };

// Which files a read by path takes. any: as cat reads them, a FIFO waiting
// for its writer and read to the end of the data (a pipeline's input);
// regularOnly: opened without blocking and read only when a regular file,
// anything else refused at once with notRegular, so that no such path can
// make the program wait (a path from a file's content, or the window's).
enum class FileKinds { any, regularOnly };

// Reads at most maxBytes bytes of path into out. A path that cannot be opened
// or read (missing, a folder, no permission) gives cannotOpen; a regular file
// whose size is over maxBytes gives tooLarge before any byte is read, and any
// other file that holds more (one that never ends) after maxBytes + 1 bytes.
// "-" is not special here.
ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                          FileKinds kinds = FileKinds::any);

// The same with FileKinds::regularOnly.
ReadResult readRegularFileCapped(const std::string& path, std::size_t maxBytes,
                                 std::vector<std::uint8_t>& out);

// Same for an already open descriptor (standard input), also a non-blocking one.
ReadResult readDescriptorCapped(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// A file opened for reading by path, with its kind and (for a regular file)
// its size when opened; closed with the object.
class InputFile {
public:
    InputFile() = default;
    InputFile(InputFile&& other) noexcept;
    InputFile& operator=(InputFile&& other) noexcept;
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile();

    int fd() const { return fd_; }
    bool regular() const { return regular_; }
    std::uint64_t size() const { return size_; }

private:
    friend ReadResult openInputFile(const std::string& path, FileKinds kinds, InputFile& out);
    int fd_ = -1;
    bool regular_ = false;
    std::uint64_t size_ = 0;
};

// Opens path as readFileCapped does for kinds (a folder cannot be opened):
// ok, cannotOpen or notRegular, before any byte is read.
ReadResult openInputFile(const std::string& path, FileKinds kinds, InputFile& out);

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
