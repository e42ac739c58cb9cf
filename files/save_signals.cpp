// SPDX-License-Identifier: GPL-2.0-or-later
// The save's signal handlers: with async-signal-safe calls only, they tell an
// event loop to quit, or undo what a save has announced (remove its temporary
// names, rename old files back, write old bytes back) and die of the signal.
#include "files/save_signals.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace tuilage {
namespace {

// The only state of the core that is not a value passed around: a signal
// handler reaches nothing else. While holding, the saving thread changes what
// the steps point to: a signal then only leaves its number in held, and is
// taken once the new steps are there.
volatile std::sig_atomic_t holding = 0;
volatile std::sig_atomic_t held = 0;
const UndoStep* steps = nullptr;
std::size_t stepCount = 0;
// An event loop's pipe, told of the first signal; -1 for none or once told.
std::atomic<int> quitDescriptor{-1};
static_assert(std::atomic<int>::is_always_lock_free, "a signal handler may only touch lock-free atomics");

constexpr int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP};

bool stillTheFile(const UndoStep& step) {
    if (step.file < 0) return true;
    struct stat entry {};
    struct stat file {};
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

[[noreturn]] void undoAndDie(int signal) {
    for (std::size_t i = stepCount; i-- > 0;) take(steps[i]);
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::sigprocmask(SIG_UNBLOCK, &only, nullptr);
    ::raise(signal);
    ::_exit(128 + signal);
}

extern "C" void onFatalSignal(int signal) {
    if (const int quit = quitDescriptor.exchange(-1); quit >= 0) {
        const unsigned char number = static_cast<unsigned char>(signal);
        const int saved = errno;
        [[maybe_unused]] const ssize_t written = ::write(quit, &number, 1);
        errno = saved;
        return;
    }
    if (holding) {
        held = signal;
        return;
    }
    undoAndDie(signal);
}

void hold() {
    holding = 1;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void noteUndo(const UndoStep* undo, std::size_t count) {
    hold();
    steps = undo;
    stepCount = count;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    holding = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (held) undoAndDie(held);
}

}  // namespace

const SaveHooks signalSafeSaves{hold, noteUndo};

void installSaveSignals(int quit) {
    quitDescriptor = quit;
    installSaveSignals();
}

void installSaveSignals() {
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = onFatalSignal;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : fatalSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

}  // namespace tuilage
