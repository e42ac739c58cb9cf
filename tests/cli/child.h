// tuilage-asm run as a child the way a hostile setting runs it: as another
// user, under a file size limit with SIGXFSZ at its default, or with a
// standard input that is a non-blocking pipe.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace tuilage::test {

inline constexpr uid_t nobodyId = 65534;

struct Child {
    bool asNobody = false;
    rlim_t fileLimit = RLIM_INFINITY;
    rlim_t memoryLimit = RLIM_INFINITY;  // address space
    int stdinFd = -1;                    // else /dev/null
    bool nonBlockingStdin = false;
};

// Starts tuilage-asm with args; its stdout and stderr go to the given files.
inline pid_t startChild(const std::vector<std::string>& args, const Child& how, const std::string& outFile,
                        const std::string& errFile) {
    std::vector<std::string> argv{asmPath};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> raw;
    for (auto& a : argv) raw.push_back(a.data());
    raw.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = how.stdinFd >= 0 ? how.stdinFd : ::open("/dev/null", O_RDONLY);
    if (out < 0 || err < 0 || in < 0) ::_exit(126);
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (how.nonBlockingStdin) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    ::signal(SIGXFSZ, SIG_DFL);
    if (how.fileLimit != RLIM_INFINITY) {
        const rlimit limit{how.fileLimit, how.fileLimit};
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(126);
    }
    if (how.memoryLimit != RLIM_INFINITY) {
        const rlimit limit{how.memoryLimit, how.memoryLimit};
        if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(126);
    }
    if (how.asNobody && (::setgroups(0, nullptr) != 0 || ::setresgid(nobodyId, nobodyId, nobodyId) != 0 ||
                         ::setresuid(nobodyId, nobodyId, nobodyId) != 0)) {
        ::_exit(126);
    }
    ::alarm(60);
    ::execv(raw[0], raw.data());
    ::_exit(127);
}

inline RunResult waitChild(pid_t pid, const std::string& outFile, const std::string& errFile) {
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    RunResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    result.out = readBytes(outFile);
    result.err = readBytes(errFile);
    return result;
}

inline RunResult runChild(const std::vector<std::string>& args, const Child& how = {}) {
    ScratchDir capture;
    const std::string out = capture / "stdout";
    const std::string err = capture / "stderr";
    return waitChild(startChild(args, how, out, err), out, err);
}

}  // namespace tuilage::test
