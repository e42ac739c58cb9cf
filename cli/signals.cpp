// The signal handlers of tuilage-asm: with async-signal-safe calls only, they
// undo what a save has announced (remove its temporary name, write a file's
// old bytes back) and die of the signal.
#include "cli/signals.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>

namespace tuilage {
namespace {

// Each is written by the saving thread only while disarmed, so a handler never sees it half-written.
volatile std::sig_atomic_t nameArmed = 0;
int folder = -1;
char name[NAME_MAX + 1];

volatile std::sig_atomic_t rewriteArmed = 0;
int rewrittenFd = -1;
const char* oldBytes = nullptr;
std::size_t oldSize = 0;

constexpr int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP};

void disarm(volatile std::sig_atomic_t& armed) {
    armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

void arm(volatile std::sig_atomic_t& armed) {
    std::atomic_signal_fence(std::memory_order_seq_cst);
    armed = 1;
}

void noteTemporaryName(int folderFd, const char* temporaryName) {
    disarm(nameArmed);
    if (temporaryName == nullptr) return;
    const std::size_t length = std::strlen(temporaryName);
    if (length >= sizeof name) return;
    std::memcpy(name, temporaryName, length + 1);
    folder = folderFd;
    arm(nameArmed);
}

void noteRewriting(int fd, const char* bytes, std::size_t size) {
    disarm(rewriteArmed);
    if (fd < 0) return;
    rewrittenFd = fd;
    oldBytes = bytes;
    oldSize = size;
    arm(rewriteArmed);
}

extern "C" void undoAndDie(int signal) {
    if (nameArmed) ::unlinkat(folder, name, 0);
    if (rewriteArmed) {
        std::size_t done = 0;
        while (done < oldSize) {
            const ssize_t n =
                ::pwrite(rewrittenFd, oldBytes + done, oldSize - done, static_cast<off_t>(done));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::ftruncate(rewrittenFd, static_cast<off_t>(oldSize));
    }
    // SA_RESETHAND has put the default action back; the signal is delivered once the handler returns.
    ::raise(signal);
}

}  // namespace

const SaveHooks signalSafeSaves{noteTemporaryName, noteRewriting};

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
