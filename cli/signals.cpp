// The signal handlers of tuilage-asm: with async-signal-safe calls only, they
// undo what a save has announced (remove its temporary names, rename old files
// back, write old bytes back) and die of the signal.
#include "cli/signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace tuilage {
namespace {

// Written by the saving thread only while disarmed, so a handler never sees it half-written.
volatile std::sig_atomic_t armed = 0;
const UndoStep* steps = nullptr;
std::size_t stepCount = 0;

constexpr int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP};

void noteUndo(const UndoStep* undo, std::size_t count) {
    armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (count == 0) return;
    steps = undo;
    stepCount = count;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    armed = 1;
}

bool stillTheFile(const UndoStep& step) {
    if (step.file < 0) return true;
    struct stat entry {
    }, file{};
    return ::fstatat(step.folder, step.name, &entry, AT_SYMLINK_NOFOLLOW) == 0 &&
           ::fstat(step.file, &file) == 0 && entry.st_dev == file.st_dev && entry.st_ino == file.st_ino;
}

void take(const UndoStep& step) {
    switch (step.kind) {
        case UndoStep::Kind::remove:
            if (stillTheFile(step)) ::unlinkat(step.folder, step.name, 0);
            return;
        case UndoStep::Kind::renameBack:
            ::renameat(step.folder, step.name, step.folder, step.target);
            return;
        case UndoStep::Kind::writeBack: {
            std::size_t done = 0;
            while (done < step.size) {
                const ssize_t n =
                    ::pwrite(step.file, step.bytes + done, step.size - done, static_cast<off_t>(done));
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                done += static_cast<std::size_t>(n);
            }
            ::ftruncate(step.file, static_cast<off_t>(step.size));
            return;
        }
    }
}

extern "C" void undoAndDie(int signal) {
    if (armed) {
        for (std::size_t i = stepCount; i-- > 0;) take(steps[i]);
    }
    // SA_RESETHAND has put the default action back; the signal is delivered once the handler returns.
    ::raise(signal);
}

}  // namespace

const SaveHooks signalSafeSaves{noteUndo};

void installSignalHandling() {
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = undoAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : fatalSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace tuilage
