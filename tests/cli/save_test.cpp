// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm -o in every situation a save meets: new files, links, hard
// links, other owners, read-only folders, size limits and signals. The
// program runs as built, SIGXFSZ at its default, as root or as nobody.
#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iostream>
#include <random>

#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

const std::string levelDir = dataDir + "/cli/level";
const std::string goodLevel = levelDir + "/varied/input.txt";
const std::string oldBytes = "the old listing\n";
constexpr uid_t nobody = nobodyId;
constexpr uid_t someoneElse = 1234;

std::vector<std::string> namesIn(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

struct stat statOf(const std::string& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Root owns the scratch folder; nobody must reach into it.
void openToAll(const ScratchDir& dir) { ::chmod(dir.path().c_str(), 0755); }

struct SaveCase {
    std::string name;
    ChildSetting how;
    // Prepares the folder and returns the -o argument.
    std::function<std::string(const ScratchDir&)> setup;
    std::string error;  // empty: the save succeeds; "create" or "write": which text
    std::function<void(const ScratchDir&, const std::string& listing)> check;
};

TEST(Save, EverySituationKeepsTheOldBytesOrWritesTheNewOnes) {
    if (::geteuid() != 0) GTEST_SKIP() << "other owners and nobody need root";
    const std::string listing = readBytes(levelDir + "/varied/output.asm");
    const auto cannotCreate = [](const std::string& path) {
        return "tuilage-asm: Impossible de créer le fichier " + path + ".\n";
    };
    const std::string writeError = "tuilage-asm: Erreur d'écriture dans le flux.\n";

    const std::vector<SaveCase> table = {
        {"a new file",
         {},
         [](const ScratchDir& d) { return d / "out.asm"; },
         "",
         [](const ScratchDir& d, const std::string& l) {
             EXPECT_EQ(readBytes(d / "out.asm"), l);
             EXPECT_EQ(d.names(), std::vector<std::string>{"out.asm"});
         }},
        {"another user's file, replaced with its owner, group and mode",
         {},
         [](const ScratchDir& d) {
             writeBytes(d / "out.asm", oldBytes);
             ::chown((d / "out.asm").c_str(), someoneElse, someoneElse);
             ::chmod((d / "out.asm").c_str(), 0640);
             return d / "out.asm";
         },
         "",
         [](const ScratchDir& d, const std::string& l) {
             EXPECT_EQ(readBytes(d / "out.asm"), l);
             const struct stat st = statOf(d / "out.asm");
             EXPECT_EQ(st.st_uid, someoneElse);
             EXPECT_EQ(st.st_gid, someoneElse);
             EXPECT_EQ(st.st_mode & 07777, 0640u);
             EXPECT_EQ(d.names(), std::vector<std::string>{"out.asm"});
         }},
        {"a link, written through to its file in another folder",
         {},
         [](const ScratchDir& d) {
             fs::create_directory(d / "real");
             writeBytes(d / "real/level.asm", oldBytes);
             fs::create_symlink("real/level.asm", d / "link.asm");
             return d / "link.asm";
         },
         "",
         [](const ScratchDir& d, const std::string& l) {
             EXPECT_TRUE(fs::is_symlink(d / "link.asm"));
             EXPECT_EQ(readBytes(d / "real/level.asm"), l);
             EXPECT_EQ(d.names(), (std::vector<std::string>{"link.asm", "real"}));
             EXPECT_EQ(namesIn(d / "real"), std::vector<std::string>{"level.asm"});
         }},
        {"a link to a file not there yet",
         {},
         [](const ScratchDir& d) {
             fs::create_directory(d / "real");
             fs::create_symlink("real/later.asm", d / "link.asm");
             return d / "link.asm";
         },
         "",
         [](const ScratchDir& d, const std::string& l) {
             EXPECT_TRUE(fs::is_symlink(d / "link.asm"));
             EXPECT_EQ(readBytes(d / "real/later.asm"), l);
             EXPECT_EQ(namesIn(d / "real"), std::vector<std::string>{"later.asm"});
         }},
        {"a loop of two links",
         {},
         [](const ScratchDir& d) {
             fs::create_symlink("b.asm", d / "a.asm");
             fs::create_symlink("a.asm", d / "b.asm");
             return d / "a.asm";
         },
         "create",
         [](const ScratchDir& d, const std::string&) {
             EXPECT_TRUE(fs::is_symlink(d / "a.asm"));
             EXPECT_TRUE(fs::is_symlink(d / "b.asm"));
             EXPECT_EQ(d.names(), (std::vector<std::string>{"a.asm", "b.asm"}));
         }},
        {"a chain of 41 links",
         {},
         [](const ScratchDir& d) {
             writeBytes(d / "real.asm", oldBytes);
             for (int i = 0; i < 41; ++i) {
                 fs::create_symlink(i == 40 ? "real.asm" : "l" + std::to_string(i + 1),
                                    d / ("l" + std::to_string(i)));
             }
             return d / "l0";
         },
         "create",
         [](const ScratchDir& d, const std::string&) {
             EXPECT_EQ(readBytes(d / "real.asm"), oldBytes);
             EXPECT_TRUE(fs::is_symlink(d / "l0"));
             EXPECT_EQ(d.names().size(), 42u);
         }},
        {"a name longer than the folder takes",
         {},
         [](const ScratchDir& d) { return d / (std::string(300, 'n') + ".asm"); },
         "create",
         [](const ScratchDir& d, const std::string&) { EXPECT_EQ(d.names(), std::vector<std::string>{}); }},
        {"a file with a second name, rewritten in place",
         {},
         [](const ScratchDir& d) {
             writeBytes(d / "out.asm", oldBytes);
             fs::create_hard_link(d / "out.asm", d / "other.asm");
             return d / "out.asm";
         },
         "",
         [](const ScratchDir& d, const std::string& l) {
             EXPECT_EQ(readBytes(d / "out.asm"), l);
             EXPECT_EQ(readBytes(d / "other.asm"), l);
             EXPECT_EQ(statOf(d / "out.asm").st_nlink, 2u);
             EXPECT_EQ(d.names(), (std::vector<std::string>{"other.asm", "out.asm"}));
         }},
        {"a writable file in a folder nobody may write",
         {true, RLIM_INFINITY},
         [](const ScratchDir& d) {
             openToAll(d);
             fs::create_directory(d / "ro");
             writeBytes(d / "ro/out.asm", oldBytes);
             ::chown((d / "ro/out.asm").c_str(), nobody, nobody);
             ::chmod((d / "ro").c_str(), 0555);
             return d / "ro/out.asm";
         },
         "",
         [](const ScratchDir& d, const std::string& l) {
             EXPECT_EQ(readBytes(d / "ro/out.asm"), l);
             EXPECT_EQ(statOf(d / "ro/out.asm").st_uid, nobody);
             EXPECT_EQ(namesIn(d / "ro"), std::vector<std::string>{"out.asm"});
         }},
        {"another user's writable file saved by nobody keeps its owner",
         {true, RLIM_INFINITY},
         [](const ScratchDir& d) {
             openToAll(d);
             fs::create_directory(d / "shared");
             ::chmod((d / "shared").c_str(), 0777);
             writeBytes(d / "shared/out.asm", oldBytes);
             ::chown((d / "shared/out.asm").c_str(), someoneElse, someoneElse);
             ::chmod((d / "shared/out.asm").c_str(), 0666);
             return d / "shared/out.asm";
         },
         "",
         [](const ScratchDir& d, const std::string& l) {
             EXPECT_EQ(readBytes(d / "shared/out.asm"), l);
             const struct stat st = statOf(d / "shared/out.asm");
             EXPECT_EQ(st.st_uid, someoneElse);
             EXPECT_EQ(st.st_gid, someoneElse);
             EXPECT_EQ(st.st_mode & 07777, 0666u);
             EXPECT_EQ(namesIn(d / "shared"), std::vector<std::string>{"out.asm"});
         }},
        {"a size limit, replacing by rename",
         {false, 1000},
         [](const ScratchDir& d) {
             writeBytes(d / "out.asm", oldBytes);
             return d / "out.asm";
         },
         "write",
         [](const ScratchDir& d, const std::string&) {
             EXPECT_EQ(readBytes(d / "out.asm"), oldBytes);
             EXPECT_EQ(d.names(), std::vector<std::string>{"out.asm"});
         }},
        {"a size limit, writing in place",
         {false, 1000},
         [](const ScratchDir& d) {
             writeBytes(d / "out.asm", oldBytes + std::string(3000, 'x'));
             fs::create_hard_link(d / "out.asm", d / "other.asm");
             return d / "out.asm";
         },
         "write",
         [](const ScratchDir& d, const std::string&) {
             EXPECT_EQ(readBytes(d / "out.asm"), oldBytes + std::string(3000, 'x'));
             EXPECT_EQ(d.names(), (std::vector<std::string>{"other.asm", "out.asm"}));
         }},
        {"a size limit, a new file",
         {false, 1000},
         [](const ScratchDir& d) { return d / "out.asm"; },
         "write",
         [](const ScratchDir& d, const std::string&) { EXPECT_EQ(d.names(), std::vector<std::string>{}); }},
        {"a FIFO nobody reads, refused rather than waited on",
         {},
         [](const ScratchDir& d) {
             ::mkfifo((d / "out.fifo").c_str(), 0600);
             return d / "out.fifo";
         },
         "create",
         [](const ScratchDir& d, const std::string&) {
             EXPECT_EQ(d.names(), std::vector<std::string>{"out.fifo"});
         }},
        {"a character device",
         {},
         [](const ScratchDir&) { return std::string("/dev/null"); },
         "",
         [](const ScratchDir& d, const std::string&) { EXPECT_EQ(d.names(), std::vector<std::string>{}); }},
    };
    for (const SaveCase& c : table) {
        ScratchDir dir;
        const std::string out = c.setup(dir);
        std::vector<std::string> argv{asmPath, "level", goodLevel, "-o", out};
        if (c.how.asNobody) {
            // nobody may not reach a checkout in a folder closed to others (root's home):
            // it runs a copy of the program (linked to system libraries only) and of the level.
            fs::copy_file(asmPath, dir / "tuilage-asm");
            fs::copy_file(goodLevel, dir / "level.txt");
            ::chmod((dir / "tuilage-asm").c_str(), 0755);
            ::chmod((dir / "level.txt").c_str(), 0644);
            argv = {dir / "tuilage-asm", "level", dir / "level.txt", "-o", out};
        }
        const RunResult r = runProgram(argv, c.how);
        if (c.error.empty()) {
            EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r;
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r;
            EXPECT_EQ(r.err, c.error == "create" ? cannotCreate(out) : writeError) << c.name;
        }
        SCOPED_TRACE(c.name);
        c.check(dir, listing);
    }
}

// Where the kernel forbids following a link planted by another user in a
// sticky world-writable folder, root's save does not write through it.
TEST(Save, AForeignLinkInASharedFolderIsNotFollowedWhereTheKernelForbidsIt) {
    if (::geteuid() != 0) GTEST_SKIP() << "planting another user's link needs root";
    if (readBytes("/proc/sys/fs/protected_symlinks").substr(0, 1) != "1") {
        GTEST_SKIP() << "fs.protected_symlinks is off on this machine";
    }
    ScratchDir dir;
    writeBytes(dir / "precious", oldBytes);
    fs::create_directory(dir / "shared");
    ::chmod((dir / "shared").c_str(), 01777);
    const std::string link = dir / "shared/out.asm";
    fs::create_symlink(dir / "precious", link);
    ASSERT_EQ(::lchown(link.c_str(), nobody, nobody), 0);
    const RunResult r = runAsm({"level", goodLevel, "-o", link});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "tuilage-asm: Impossible de créer le fichier " + link + ".\n");
    EXPECT_EQ(readBytes(dir / "precious"), oldBytes);
}

// What a save killed between link and rename left beside its file, a regular
// file of this user named after it or a second name of the file itself, the
// next save of that file removes; anything else under such a name, or under
// another name, stays.
TEST(Save, TheNextSaveRemovesWhatAKilledSaveLeft) {
    struct Case {
        std::string name;
        bool targetThere;
        std::function<void(const ScratchDir&)> plant;
        std::vector<std::string> after;
    };
    const std::string fresh = ".out.asm.tuilage-new.tmp", kept = ".out.asm.tuilage-old.tmp";
    const auto regular = [](const std::string& name) {
        return [name](const ScratchDir& d) { writeBytes(d / name, "left"); };
    };
    std::vector<Case> table = {
        {"the new bytes' name", true, regular(fresh), {"out.asm"}},
        {"the old file's name", true, regular(kept), {"out.asm"}},
        {"the new bytes' name, the file not there yet", false, regular(fresh), {"out.asm"}},
        {"a link under that name",
         true,
         [&](const ScratchDir& d) {
             writeBytes(d / "precious", "precious");
             fs::create_symlink("precious", d / fresh);
         },
         {fresh, "out.asm", "precious"}},
        // Another name of the file itself would make every later save rewrite it in place, for good.
        {"a second name of the file under the old file's name",
         true,
         [&](const ScratchDir& d) { fs::create_hard_link(d / "out.asm", d / kept); },
         {"out.asm"}},
        {"a second name of the file under the new bytes' name",
         true,
         [&](const ScratchDir& d) { fs::create_hard_link(d / "out.asm", d / fresh); },
         {"out.asm"}},
        {"a folder under that name",
         true,
         [&](const ScratchDir& d) { fs::create_directory(d / fresh); },
         {fresh, "out.asm"}},
        {"another file's names",
         true,
         regular(".other.asm.tuilage-new.tmp"),
         {".other.asm.tuilage-new.tmp", "out.asm"}},
        {"a longer name", true, regular(fresh + ".x"), {fresh + ".x", "out.asm"}},
    };
    if (::geteuid() == 0) {
        table.push_back({"another user's file under that name",
                         true,
                         [&](const ScratchDir& d) {
                             writeBytes(d / fresh, "theirs");
                             ::chown((d / fresh).c_str(), someoneElse, someoneElse);
                         },
                         {fresh, "out.asm"}});
    }
    const std::string listing = readBytes(levelDir + "/varied/output.asm");
    for (const Case& c : table) {
        SCOPED_TRACE(c.name);
        ScratchDir dir;
        if (c.targetThere) writeBytes(dir / "out.asm", oldBytes);
        c.plant(dir);
        const RunResult r = runAsm({"level", goodLevel, "-o", dir / "out.asm"});
        EXPECT_EQ(r.exitCode, 0) << r;
        EXPECT_EQ(readBytes(dir / "out.asm"), listing);
        EXPECT_EQ(dir.names(), c.after);
        if (fs::exists(dir / "precious")) {
            EXPECT_EQ(readBytes(dir / "precious"), "precious");
        }
    }
}

// One file a save writes into the scratch folder, and what it held before.
struct Output {
    std::string name;
    std::string old;
};

// A save to kill: tuilage-asm's arguments and the files it writes; with
// secondName the first has a second name, other.asm, so it is rewritten in place.
struct KilledSave {
    std::vector<std::string> args;
    std::vector<Output> outputs;
    bool secondName = false;
};

// Saves killed at random moments, by each of signals in turn: after each,
// the outputs hold all their old bytes or all their new ones, never a mix,
// and the folder holds exactly the names it held before; but for a SIGKILL
// between the link of the new bytes beside their file and its rename, which
// may leave that one name, .NAME.tuilage-new.tmp, for the next save to remove.
void killSavesAtRandom(const ScratchDir& dir, const KilledSave& save, const std::vector<int>& signals,
                       int runs) {
    ScratchDir capture;
    const std::string first = dir / save.outputs.front().name;
    std::vector<std::string> names;
    for (const Output& output : save.outputs) names.push_back(output.name);
    if (save.secondName) names.push_back("other.asm");
    std::sort(names.begin(), names.end());
    const auto prepare = [&] {
        for (const Output& output : save.outputs) {
            const std::string path = dir / output.name;
            // In place, as the save does, so that both names stay one file.
            if (!save.secondName) ::unlink(path.c_str());
            writeBytes(path, output.old);
        }
        if (save.secondName && !fs::exists(dir / "other.asm")) fs::create_hard_link(first, dir / "other.asm");
    };
    const auto contents = [&] {
        std::vector<std::string> now;
        for (const Output& output : save.outputs) now.push_back(readBytes(dir / output.name));
        return now;
    };
    std::vector<std::string> old;
    for (const Output& output : save.outputs) old.push_back(output.old);

    // How long a save takes here, so that the kills fall all over it; and what it writes.
    prepare();
    timespec start{}, end{};
    ::clock_gettime(CLOCK_MONOTONIC, &start);
    for (int i = 0; i < 20; ++i) ASSERT_EQ(runAsm(save.args).exitCode, 0);
    ::clock_gettime(CLOCK_MONOTONIC, &end);
    const long spanMicros =
        std::max(100L, ((end.tv_sec - start.tv_sec) * 1000000L + (end.tv_nsec - start.tv_nsec) / 1000) / 20);
    const std::vector<std::string> fresh = contents();
    ASSERT_NE(fresh, old);

    // A save's last step may outlive a killed process for a moment: whatever it
    // leaves behind must be reaped here before the folder is looked at.
    ASSERT_EQ(::prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
    std::mt19937 random(12345);
    int oldSeen = 0, newSeen = 0, killed = 0, leftovers = 0;
    for (int i = 0; i < runs; ++i) {
        prepare();
        const pid_t pid = startAsm(save.args, {}, capture / "stdout", capture / "stderr");
        const timespec wait{0, static_cast<long>(random() % static_cast<unsigned long>(spanMicros)) * 1000};
        ::nanosleep(&wait, nullptr);
        ::kill(pid, signals[static_cast<std::size_t>(i) % signals.size()]);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        while (::waitpid(-1, nullptr, __WALL) > 0 || errno == EINTR) {
        }
        if (WIFSIGNALED(status)) ++killed;
        const std::vector<std::string> now = contents();
        ASSERT_TRUE(now == old || now == fresh) << "run " << i << ": " << now.front().size() << " bytes";
        ++(now == old ? oldSeen : newSeen);
        const std::vector<std::string> seen = dir.names();
        if (seen != names && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) {
            std::vector<std::string> left;
            std::set_difference(seen.begin(), seen.end(), names.begin(), names.end(),
                                std::back_inserter(left));
            ASSERT_EQ(left.size(), 1u) << "run " << i;
            ASSERT_TRUE(
                std::any_of(save.outputs.begin(), save.outputs.end(),
                            [&](const Output& o) { return left[0] == "." + o.name + ".tuilage-new.tmp"; }))
                << "run " << i << ": " << left[0];
            ASSERT_EQ(runAsm(save.args).exitCode, 0) << "run " << i;
            ASSERT_EQ(dir.names(), names) << "run " << i << ": the next save left " << left[0];
            ++leftovers;
            continue;
        }
        ASSERT_EQ(seen, names) << "run " << i;
        if (save.secondName) {
            ASSERT_EQ(readBytes(dir / "other.asm"), now.front()) << "run " << i;
        }
    }
    ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    // The kills must have landed both before and after the files were written.
    EXPECT_GT(killed, 0);
    EXPECT_GT(oldSeen, 0);
    EXPECT_GT(newSeen, 0);
    std::cout << "[          ] " << killed << " of " << runs << " saves killed, " << leftovers
              << " leaving the new bytes' name\n";
}

TEST(Save, KilledAtAnyMomentLeavesTheOldOrTheNewFileAndNothingElse) {
    ScratchDir dir;
    killSavesAtRandom(dir, {{"level", goodLevel, "-o", dir / "out.asm"}, {{"out.asm", oldBytes}}},
                      {SIGKILL, SIGTERM}, 400);
}

// Rewritten in place (a second name), an old file longer than the new one:
// SIGINT, SIGTERM and SIGHUP have the old bytes written back.
TEST(Save, InterruptedInPlaceLeavesTheOldOrTheNewFile) {
    ScratchDir dir;
    killSavesAtRandom(dir,
                      {{"level", goodLevel, "-o", dir / "out.asm"},
                       {{"out.asm", oldBytes + std::string(20000, 'x')}},
                       true},
                      {SIGTERM, SIGINT, SIGHUP}, 300);
}

// A map and its image: SIGINT, SIGTERM and SIGHUP leave both old or both new.
TEST(Save, InterruptedTmxLeavesBothOldOrBothNew) {
    ScratchDir dir;
    killSavesAtRandom(dir,
                      {{"tmx", goodLevel, "-o", dir / "out.tmx"},
                       {{"out.tileset.png", "the old image"}, {"out.tmx", "the old map"}}},
                      {SIGTERM, SIGINT, SIGHUP}, 300);
}

// tmx into dir, which holds an old map and image, stopped by a lack of room
// for the map (7860 bytes) but not for the image (1894): both keep their old
// bytes and no other name is left (but filler, which fills a disk).
void expectTmxWritesNeither(const fs::path& dir, const ChildSetting& how) {
    const RunResult r = runAsm({"tmx", goodLevel, "-o", (dir / "level.tmx").string()}, how);
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "tuilage-asm: Erreur d'écriture dans le flux.\n");
    EXPECT_TRUE(readBytes(dir / "level.tmx") == "the old map");
    EXPECT_TRUE(readBytes(dir / "level.tileset.png") == "the old image");
    std::vector<std::string> names = namesIn(dir);
    std::erase(names, "filler");
    EXPECT_EQ(names, (std::vector<std::string>{"level.tileset.png", "level.tmx"}));
}

void writeOldMapAndImage(const fs::path& dir) {
    writeBytes(dir / "level.tmx", "the old map");
    writeBytes(dir / "level.tileset.png", "the old image");
}

TEST(Save, TmxUnderASizeLimitWritesTheMapAndItsImageBothOrNeither) {
    ScratchDir dir;
    writeOldMapAndImage(dir.path());
    ChildSetting how;
    how.fileLimit = 4000;
    expectTmxWritesNeither(dir.path(), how);
}

// A tmpfs mounted on a folder for the test's time.
class SmallDisk {
public:
    SmallDisk(const fs::path& folder, const char* options) : folder_(folder) {
        mounted_ = ::mount("tmpfs", folder.c_str(), "tmpfs", 0, options) == 0;
        error_ = errno;
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;
    ~SmallDisk() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }
    int error() const { return error_; }

private:
    fs::path folder_;
    bool mounted_;
    int error_;
};

TEST(Save, TmxOnANearlyFullDiskWritesTheMapAndItsImageBothOrNeither) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    ScratchDir scratch;
    const fs::path dir = scratch.path() / "disk";
    fs::create_directory(dir);
    const SmallDisk disk(dir, "size=64k,mode=0755");
    if (!disk.mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(disk.error());
    writeOldMapAndImage(dir);
    // All but one page taken.
    struct statvfs room {};
    ASSERT_EQ(::statvfs(dir.c_str(), &room), 0);
    writeBytes(dir / "filler", std::string((room.f_bavail - 1) * room.f_bsize, 'f'));
    ASSERT_EQ(::statvfs(dir.c_str(), &room), 0);
    ASSERT_EQ(room.f_bavail * room.f_bsize, 4096u);
    expectTmxWritesNeither(dir, {});
}

}  // namespace
}  // namespace tuilage::test
