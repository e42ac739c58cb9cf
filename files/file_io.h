// SPDX-License-Identifier: GPL-2.0-or-later
// Capped reads of user files and safe whole-file writes: the two ways the
// program touches a user's file (files are read, never mapped).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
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

// Whether a read waits for data a descriptor does not have yet: a pipe's
// reader waits for its writer; a read of regular files alone never does, so
// that a file that calls itself regular and gives nothing (a stalled network
// or FUSE file, /proc/kmsg) is a read error at once instead of a frozen window.
enum class Waiting { untilData, never };

// Same for an already open descriptor (standard input), also a non-blocking
// one: with Waiting::never a read that would block gives cannotOpen.
ReadResult readDescriptorCapped(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& out,
                                Waiting waiting = Waiting::untilData);

// The same read going on from where data ends, onto it: until data holds more
// than maxBytes bytes (tooLarge, maxBytes + 1 bytes kept, the rest unread) or
// the descriptor's data end (ok); cannotOpen on a read error, data as read.
// For a stream read in steps: its head first, the rest once the head is known.
ReadResult readDescriptorOnto(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& data,
                              Waiting waiting = Waiting::untilData);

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

// How long a save waits for the disk. Either way a file is replaced whole: a
// reader, or the program after it was killed, finds the old bytes or the new.
// - unsynced: no fsync, as compilers and assemblers write what they generate;
//   a crash of the machine itself may leave the file old or empty, and it is
//   made again;
// - synced: the new bytes reach the disk before they take the file's name,
//   and the folder after, so that not even a crash of the machine loses
//   them: for the user's own work.
enum class Durability { unsynced, synced };

// One file of a save that writes several: its path and the bytes it must hold.
struct FileWrite {
    std::string path;
    std::string_view bytes;
};

// One step that takes a target back to what it was before the save began.
struct UndoStep {
    enum class Kind {
        remove,  // remove the entry name of folder; with file, only while it is still the file open on file
        renameBack,  // rename the entry name of folder (the old file kept aside) back over target
        writeBack,   // write bytes into the file open on file from offset 0 and cut it to size
    };
    Kind kind = Kind::remove;
    int folder = -1;
    const char* name = nullptr;
    int file = -1;
    const char* target = nullptr;
    const char* bytes = nullptr;
    std::size_t size = 0;
};

// What a program can undo when a signal ends a save half-way. From the saving
// thread, changing is called before the save's state changes, and undo after
// it with the steps that would now leave every target as it was, to be taken
// from the last to the first (none once the save is over). The steps are
// always those of the state about to begin or just begun; between changing
// and undo they are being changed, so a signal handler must hold the signal
// until undo is called. They and everything they point to stay valid until
// the next call of changing.
struct SaveHooks {
    void (*changing)() = nullptr;
    void (*undo)(const UndoStep* steps, std::size_t count) = nullptr;
};

// Replaces the file path names by bytes, never losing the old bytes:
// - path is opened by the kernel, so a link is written through to its file
//   and the kernel's link rules apply; a loop or an over-long chain cannot be
//   created;
// - a regular file with one link, in a folder that may be written, whose
//   owner, group and mode a new file can take, is replaced by rename from a
//   complete temporary file of that folder: unnamed where the file system
//   allows it, then linked as .NAME.tuilage-new.tmp and renamed over NAME at
//   once (a SIGKILL between the two may leave that name, which the next save
//   of NAME removes, also when it is a second name of NAME's file, before
//   the links are counted); otherwise the file is written in place, its old
//   bytes read first and written back if the new write fails;
// - saves of files in one folder take turns (a lock on the folder itself,
//   held for the save and waited on for at most a few seconds), so that two
//   programs writing one output do not make each other fail;
// - a FIFO with a reader or a character device is written as a stream (a
//   FIFO nobody reads is refused rather than waited on).
// Raises "Impossible de créer le fichier %s" when path cannot be created or
// written (empty name, missing folder, a folder, a write-protected file) and
// "Erreur d'écriture dans le flux" when writing fails; in both cases an
// existing file keeps its bytes and no temporary file is left.
void writeFileAtomic(const std::string& path, std::string_view bytes, Durability durability,
                     const SaveHooks* hooks = nullptr);

// Writes several files all or nothing, each as writeFileAtomic writes one:
// every file is written completely beside its target before the first one
// takes its target's place, and any error leaves every target as it was (a
// file already replaced gets its old file back, kept meanwhile as
// .NAME.tuilage-old.tmp; a file already created goes again), then raises
// the failing file's error as writeFileAtomic would. The files take their
// places in the order given (those rewritten in place after the others):
// put last the one that names the others. Two such saves of the same files
// at once leave all the files of one of them. Two paths naming one file are
// refused with the second one's "Impossible de créer le fichier %s".
// Streams (a FIFO, a terminal) cannot be taken back: they are written last,
// once every file is in place.
//
//     const FileWrite files[] = {{"level.tileset.png", image}, {"level.tmx", map}};
//     writeFilesAtomic(files, Durability::unsynced, &hooks);
void writeFilesAtomic(std::span<const FileWrite> files, Durability durability,
                      const SaveHooks* hooks = nullptr);

}  // namespace tuilage
