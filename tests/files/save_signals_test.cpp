// SPDX-License-Identifier: GPL-2.0-or-later
// The save's signal handlers, a signal raised at every step of a save: a
// program with an event loop is told of the first and its save ends whole; a
// second one, or any in a program without a loop, takes the save back and
// ends the program; either way no side file is left.
#include "files/save_signals.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "support/files.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// Which announcement of the save raises the signals, and how many it raises.
int raiseAt = 0;
int raises = 0;
int announcements = 0;

void changing() { signalSafeSaves.changing(); }
void undo(const UndoStep* steps, std::size_t count) {
    signalSafeSaves.undo(steps, count);
    if (++announcements != raiseAt) return;
    for (int i = 0; i < raises; ++i) ::raise(SIGTERM);
}
const SaveHooks raisingHooks{changing, undo};

struct Outcome {
    bool killed = false;    // ended by SIGTERM
    bool told = false;      // the loop's pipe got SIGTERM's number
    int announcements = 0;  // how many the save made, when it ran to its end
};

// In a child: the handlers installed (with a loop's pipe when withLoop), the
// save of "new" onto dir/out.txt, the signals raised at announcement at.
Outcome saveInChild(const fs::path& dir, bool withLoop, int at, int count) {
    int pipeEnds[2];
    EXPECT_EQ(::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK), 0);
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (withLoop) {
            installSaveSignals(pipeEnds[1]);
        } else {
            installSaveSignals();
        }
        raiseAt = at;
        raises = count;
        try {
            writeFileAtomic(dir / "out.txt", "new bytes", Durability::synced, &raisingHooks);
        } catch (...) {
            ::_exit(100);
        }
        ::_exit(std::min(announcements, 99));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    Outcome outcome;
    outcome.killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM;
    if (WIFEXITED(status)) outcome.announcements = WEXITSTATUS(status);
    unsigned char number = 0;
    outcome.told = ::read(pipeEnds[0], &number, 1) == 1 && number == SIGTERM;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    return outcome;
}

struct Situation {
    const char* name;
    bool targetThere;
    bool secondName;  // rewritten in place
};

constexpr Situation situations[] = {
    {"a new file", false, false},
    {"a file replaced", true, false},
    {"a file rewritten in place", true, true},
};

void prepare(const ScratchDir& dir, const Situation& s) {
    ::unlink((dir / "out.txt").c_str());
    ::unlink((dir / "other.txt").c_str());
    if (s.targetThere) writeBytes(dir / "out.txt", "the old bytes, longer than the new");
    if (s.secondName) fs::create_hard_link(dir / "out.txt", dir / "other.txt");
}

std::vector<std::string> namesFor(const Situation& s) {
    if (s.secondName) return {"other.txt", "out.txt"};
    return {"out.txt"};
}

TEST(SaveSignals, WithALoopTheFirstSignalWaitsForTheSaveToEnd) {
    for (const Situation& s : situations) {
        SCOPED_TRACE(s.name);
        ScratchDir dir;
        prepare(dir, s);
        const int steps = saveInChild(dir.path(), true, 0, 0).announcements;
        ASSERT_GT(steps, 1);
        for (int at = 1; at <= steps; ++at) {
            SCOPED_TRACE("signal at announcement " + std::to_string(at));
            prepare(dir, s);
            const Outcome outcome = saveInChild(dir.path(), true, at, 1);
            EXPECT_FALSE(outcome.killed);
            EXPECT_TRUE(outcome.told);
            EXPECT_EQ(readBytes(dir / "out.txt"), "new bytes");
            EXPECT_EQ(dir.names(), namesFor(s));
        }
    }
}

TEST(SaveSignals, ASecondSignalOrOneWithoutALoopTakesTheSaveBack) {
    const struct {
        const char* name;
        bool withLoop;
        int raises;
    } ways[] = {{"a second signal", true, 2}, {"no loop", false, 1}};
    for (const auto& way : ways) {
        for (const Situation& s : situations) {
            SCOPED_TRACE(std::string(way.name) + ", " + s.name);
            ScratchDir dir;
            prepare(dir, s);
            const int steps = saveInChild(dir.path(), way.withLoop, 0, 0).announcements;
            for (int at = 1; at <= steps; ++at) {
                SCOPED_TRACE("signals at announcement " + std::to_string(at));
                prepare(dir, s);
                const Outcome outcome = saveInChild(dir.path(), way.withLoop, at, way.raises);
                EXPECT_TRUE(outcome.killed);
                // Old bytes or new ones, whole; old until a file is in place, which the first step is not.
                const std::string now = fs::exists(dir / "out.txt") ? readBytes(dir / "out.txt") : "(none)";
                const std::string old = s.targetThere ? "the old bytes, longer than the new" : "(none)";
                EXPECT_TRUE(now == old || (at > 1 && now == "new bytes")) << now;
                if (now == old && !s.targetThere) {
                    EXPECT_EQ(dir.names(), std::vector<std::string>{});
                } else {
                    EXPECT_EQ(dir.names(), namesFor(s));
                }
            }
        }
    }
}

}  // namespace
}  // namespace tuilage::test
