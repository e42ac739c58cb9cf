// SPDX-License-Identifier: GPL-2.0-or-later
// Several files saved all or nothing: when one cannot be written or put in
// place, every target keeps its old file (the same inode where it was
// replaced), new files go again, and two paths naming one file are refused;
// and a save syncs only when its caller asks it to.
#include <gtest/gtest.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "files/file_io.h"
#include "platform/error.h"
#include "support/errors.h"
#include "support/files.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

using test::errorOf;
using test::FileSizeLimit;

ino_t inodeOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st.st_ino;
}

const std::string writeError = "Erreur d'écriture dans le flux";

// Runs action under a file size limit of 1000 bytes, as a nearly full disk would stop a write.
void underSizeLimit(const std::function<void()>& action) {
    const FileSizeLimit limit(1000);
    action();
}

TEST(WriteFiles, EveryFileTakesItsPlace) {
    ScratchDir dir;
    writeBytes(dir / "a.txt", "old a");
    writeBytes(dir / "linked.txt", "old linked, rewritten in place");
    fs::create_hard_link(dir / "linked.txt", dir / "other.txt");
    const FileWrite files[] = {
        {dir / "a.txt", "new a"}, {dir / "linked.txt", "new linked"}, {dir / "n.txt", "n"}};
    writeFilesAtomic(files, Durability::unsynced);
    EXPECT_EQ(readBytes(dir / "a.txt"), "new a");
    EXPECT_EQ(readBytes(dir / "other.txt"), "new linked");
    EXPECT_EQ(readBytes(dir / "n.txt"), "n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "linked.txt", "n.txt", "other.txt"}));
}

// The last file cannot be written: no target has been touched.
TEST(WriteFiles, AFileThatCannotBeWrittenLeavesEveryTarget) {
    ScratchDir dir;
    writeBytes(dir / "a.txt", "old a");
    writeBytes(dir / "big.txt", "old big");
    const ino_t a = inodeOf(dir / "a.txt");
    const std::string big(3000, 'b');
    const FileWrite files[] = {{dir / "a.txt", "new a"}, {dir / "n.txt", "n"}, {dir / "big.txt", big}};
    std::string error;
    underSizeLimit([&] { error = errorOf([&] { writeFilesAtomic(files, Durability::unsynced); }); });
    EXPECT_EQ(error, writeError);
    EXPECT_EQ(readBytes(dir / "a.txt"), "old a");
    EXPECT_EQ(inodeOf(dir / "a.txt"), a);
    EXPECT_EQ(readBytes(dir / "big.txt"), "old big");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "big.txt"}));
}

// A file rewritten in place goes after the renames; when its write fails, the
// renamed file gets its old one back and the new file goes.
TEST(WriteFiles, AFailedRewriteTakesBackTheFilesAlreadyInPlace) {
    ScratchDir dir;
    writeBytes(dir / "a.txt", "old a");
    writeBytes(dir / "linked.txt", "old linked");
    fs::create_hard_link(dir / "linked.txt", dir / "other.txt");
    const ino_t a = inodeOf(dir / "a.txt");
    const std::string big(3000, 'b');
    const FileWrite files[] = {{dir / "linked.txt", big}, {dir / "a.txt", "new a"}, {dir / "n.txt", "n"}};
    std::string error;
    underSizeLimit([&] { error = errorOf([&] { writeFilesAtomic(files, Durability::unsynced); }); });
    EXPECT_EQ(error, writeError);
    EXPECT_EQ(readBytes(dir / "a.txt"), "old a");
    EXPECT_EQ(inodeOf(dir / "a.txt"), a);
    EXPECT_EQ(readBytes(dir / "linked.txt"), "old linked");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "linked.txt", "other.txt"}));
}

// What the save's hooks see; sabotage runs once, as soon as a step would
// rename a kept old file back over the name trigger.
struct Watch {
    std::string trigger;
    std::function<void()> sabotage;
    int calls = 0;
};
Watch watch;

void watchSteps(const UndoStep* steps, std::size_t count) {
    ++watch.calls;
    for (std::size_t i = 0; i < count; ++i) {
        if (steps[i].kind == UndoStep::Kind::renameBack && steps[i].target == watch.trigger &&
            watch.sabotage) {
            std::exchange(watch.sabotage, nullptr)();
        }
    }
}

// The second rename fails after the first has replaced its target: the first
// target gets its old file back, the very inode.
TEST(WriteFiles, ARenameThatFailsAfterAnotherBringsTheOtherBack) {
    ScratchDir dir;
    writeBytes(dir / "a.txt", "old a");
    writeBytes(dir / "b.txt", "old b");
    const ino_t a = inodeOf(dir / "a.txt");
    // b.txt becomes a folder with a file in it, which no rename can replace.
    watch = {"a.txt", [&dir] {
                 fs::rename(dir / "b.txt", dir / "b.aside");
                 fs::create_directory(dir / "b.txt");
                 writeBytes(dir / "b.txt/x", "");
             }};
    const SaveHooks hooks{.undo = watchSteps};
    const FileWrite files[] = {{dir / "a.txt", "new a"}, {dir / "b.txt", "new b"}};
    EXPECT_EQ(errorOf([&] { writeFilesAtomic(files, Durability::unsynced, &hooks); }), writeError);
    EXPECT_FALSE(watch.sabotage) << "the save never announced the rename of a.txt";
    EXPECT_EQ(readBytes(dir / "a.txt"), "old a");
    EXPECT_EQ(inodeOf(dir / "a.txt"), a);
    fs::remove_all(dir / "b.txt");
    fs::rename(dir / "b.aside", dir / "b.txt");
    EXPECT_EQ(readBytes(dir / "b.txt"), "old b");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "b.txt"}));
    EXPECT_GT(watch.calls, 0);
}

TEST(WriteFiles, TwoPathsOfOneFileAreRefused) {
    ScratchDir dir;
    writeBytes(dir / "a.txt", "old a");
    fs::create_symlink("a.txt", dir / "link.txt");
    fs::create_hard_link(dir / "a.txt", dir / "hard.txt");
    for (const std::string& second : {dir / "./a.txt", dir / "link.txt", dir / "hard.txt"}) {
        const FileWrite files[] = {{dir / "a.txt", "new a"}, {second, "other"}};
        EXPECT_EQ(errorOf([&] { writeFilesAtomic(files, Durability::unsynced); }),
                  "Impossible de créer le fichier " + second);
    }
    const FileWrite twice[] = {{dir / "n.txt", "n"}, {dir / "./n.txt", "m"}};
    EXPECT_EQ(errorOf([&] { writeFilesAtomic(twice, Durability::unsynced); }),
              "Impossible de créer le fichier " + dir / "./n.txt");
    EXPECT_EQ(readBytes(dir / "a.txt"), "old a");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"a.txt", "hard.txt", "link.txt"}));
}

// The fsync and fdatasync calls of save, run in a child this process traces;
// nullopt when this system lets no process trace its child.
std::optional<int> syncCalls(const std::function<void()>& save) {
    const pid_t pid = ::fork();
    if (pid < 0) return std::nullopt;
    if (pid == 0) {
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        try {
            save();
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (!WIFSTOPPED(status)) return std::nullopt;
    ::ptrace(PTRACE_SETOPTIONS, pid, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL);
    int calls = 0, signal = 0;
    for (;;) {
        ::ptrace(PTRACE_SYSCALL, pid, nullptr, signal);
        ::waitpid(pid, &status, 0);
        signal = 0;
        if (!WIFSTOPPED(status)) break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        __ptrace_syscall_info info{};
        if (::ptrace(PTRACE_GET_SYSCALL_INFO, pid, sizeof info, &info) > 0 &&
            info.op == PTRACE_SYSCALL_INFO_ENTRY &&
            (info.entry.nr == SYS_fsync || info.entry.nr == SYS_fdatasync)) {
            ++calls;
        }
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the traced save failed";
    return calls;
}

// Synced (the editor's save of the user's level) the file and its folder reach
// the disk; unsynced (tuilage-asm's generated files) nothing waits for it.
TEST(WriteFiles, SyncsOnlyWhenAskedTo) {
    ScratchDir dir;
    writeBytes(dir / "old.txt", "old");
    writeBytes(dir / "linked.txt", "old");
    fs::create_hard_link(dir / "linked.txt", dir / "other.txt");
    for (const std::string name : {"new.txt", "old.txt", "linked.txt"}) {
        SCOPED_TRACE(name);
        const std::optional<int> synced =
            syncCalls([&] { writeFileAtomic(dir / name, "synced", Durability::synced); });
        if (!synced) GTEST_SKIP() << "this system lets no process trace its child";
        // Renamed or new: the file and its folder; rewritten in place: the file.
        EXPECT_EQ(*synced, name == "linked.txt" ? 1 : 2);
        EXPECT_EQ(syncCalls([&] { writeFileAtomic(dir / name, "unsynced", Durability::unsynced); }), 0);
        EXPECT_EQ(readBytes(dir / name), "unsynced");
    }
}

// Two writers of one map and its image at once (two rules of a parallel
// make), round after round, from the first save of the pair onwards: neither
// fails, the pair always comes from one of them, and nothing else is left.
TEST(WriteFiles, TwoWritersOfOneOutputBothSucceedAndNeverMixTheirFiles) {
    ScratchDir dir;
    const std::string map = dir / "level.tmx", image = dir / "level.tileset.png";
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        std::string failures;
        std::atomic<int> ready = 0;
        const auto writer = [&](const std::string& who, std::string& failure) {
            const std::string mapBytes = "map of " + who, imageBytes = "image of " + who;
            const FileWrite files[] = {{image, imageBytes}, {map, mapBytes}};
            ++ready;
            while (ready < 2) {
            }
            failure = errorOf([&] { writeFilesAtomic(files, Durability::unsynced); });
        };
        std::string failureA, failureB;
        std::thread a(writer, "A", std::ref(failureA)), b(writer, "B", std::ref(failureB));
        a.join();
        b.join();
        EXPECT_EQ(failureA, "");
        EXPECT_EQ(failureB, "");
        const std::string mapNow = readBytes(map), imageNow = readBytes(image);
        ASSERT_EQ(mapNow.substr(7), imageNow.substr(9)) << mapNow << " with " << imageNow;
        ASSERT_EQ(dir.names(), (std::vector<std::string>{"level.tileset.png", "level.tmx"}));
        if (round % 3 == 0) {
            ::unlink(map.c_str());
            ::unlink(image.c_str());
        }
    }
}

}  // namespace
}  // namespace tuilage::test
