// The signal handlers of tuilage-asm: they only remove the temporary name a
// save has announced, with async-signal-safe calls, and die of the signal.
#include "cli/signals.h"

#include <fcntl.h>
#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

namespace tuilage {
namespace {

// Written by the saving thread only while disarmed, so a handler never sees a half-written name.
volatile std::sig_atomic_t armed = 0;
int folder = -1;
char name[NAME_MAX + 1];

constexpr int fatalSignals[] = {SIGINT, SIGTERM, SIGHUP};

extern "C" void removeTemporaryAndDie(int signal) {
    if (armed) ::unlinkat(folder, name, 0);
    // SA_RESETHAND has put the default action back; the signal is delivered once the handler returns.
    ::raise(signal);
}

}  // namespace

void installSignalHandling() {
    std::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = removeTemporaryAndDie;
    action.sa_flags = SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (const int signal : fatalSignals) sigaddset(&action.sa_mask, signal);
    for (const int signal : fatalSignals) {
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        ::sigaction(signal, &action, nullptr);
    }
}

void noteTemporaryName(int folderFd, const char* temporaryName) {
    armed = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    if (temporaryName == nullptr) return;
    const std::size_t length = std::strlen(temporaryName);
    if (length >= sizeof name) return;
    std::memcpy(name, temporaryName, length + 1);
    folder = folderFd;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    armed = 1;
}

}  // namespace tuilage
