// SPDX-License-Identifier: GPL-2.0-or-later
// Running a program as a child process with its outputs captured.
#include "support/process.h"

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <stdexcept>

#include "support/files.h"

namespace tuilage::test {

// Runs programs for the tests by fork and exec, with stdout and stderr sent to files instead of
// pipes, so that a child with much output does not wait for the parent to read. startProgram gives
// back the pid at once, waitProgram reaps that pid and then reads the files into a RunResult, and
// runProgram does both with a scratch folder for the captures. Set-up failures in the child come
// back as exit status 126 or 127, not as exceptions.
std::ostream& operator<<(std::ostream& os, const RunResult& r) {
    return os << "exit " << r.exitCode << " signal " << r.signal << "\n--- stdout (" << r.out.size()
              << " bytes) ---\n"
              << r.out.substr(0, 2000) << "\n--- stderr ---\n"
              << r.err;
}

std::string builtProgram(const std::string& name) { return std::string(TUILAGE_BIN_DIR) + "/" + name; }

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        const std::string candidate = folder + "/" + name;
        // An empty entry, which a shell takes as the current folder, is skipped; an unset PATH has
        // no entries and gives an empty result.
        if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

RunResult installBuild(const std::string& prefix) {
    return runProgram({"cmake", "--install", TUILAGE_BUILD_DIR, "--prefix", prefix});
}

std::string pathFirst(const std::string& folder) {
    const char* path = std::getenv("PATH");
    return "PATH=" + folder + ":" + (path ? path : "/usr/bin:/bin");
}

namespace {

// Says on standard error why the child cannot run the program, and ends it with status.
[[noreturn]] void childFails(int status, const std::string& program, const char* what) {
    const std::string text = program + ": " + what + ": " + std::strerror(errno) + "\n";
    // A plain write followed by _exit keeps the child from flushing stdio buffers or running exit
    // handlers that it copied from the test process at the fork.
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, text.data(), text.size());
    ::_exit(status);
}

bool limit(int resource, rlim_t value) {
    if (value == RLIM_INFINITY) return true;
    const rlimit set{value, value};
    return ::setrlimit(resource, &set) == 0;
}

}  // namespace

pid_t startProgram(const std::vector<std::string>& argv, const ChildSetting& how, const std::string& outFile,
                   const std::string& errFile) {
    // Built before the fork and borrowing the strings of argv, which stay alive until exec; execvp
    // needs the null pointer at the end.
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid < 0) throw std::runtime_error("fork failed");
    if (pid != 0) return pid;
    // The capture files first, so that they exist even when stdin cannot be opened.
    const int out = ::open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = ::open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in = how.stdinFd >= 0 ? how.stdinFd : ::open(how.stdinPath.c_str(), O_RDONLY);
    if (in < 0 || out < 0 || err < 0)
        childFails(126, argv[0], "cannot open the capture files or standard input");
    ::dup2(in, 0);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // The flag belongs to the open file description, so a stdinFd that the parent also holds turns
    // non-blocking there too.
    if (how.nonBlockingStdin) ::fcntl(0, F_SETFL, ::fcntl(0, F_GETFL) | O_NONBLOCK);
    ::signal(SIGXFSZ, SIG_DFL);
    // The file limit counts for the captured output as well, since that goes to files.
    if (!limit(RLIMIT_FSIZE, how.fileLimit) || !limit(RLIMIT_AS, how.memoryLimit))
        childFails(126, argv[0], "cannot set the limits");
    // Groups go before the user, because a process that has given up root may no longer change
    // them. The capture files are already open by now, so the new user needs no right to their
    // folder.
    if (how.asNobody && (::setgroups(0, nullptr) != 0 || ::setresgid(nobodyId, nobodyId, nobodyId) != 0 ||
                         ::setresuid(nobodyId, nobodyId, nobodyId) != 0)) {
        childFails(126, argv[0], "cannot become nobody");
    }
    ::alarm(60);
    ::execvp(args[0], args.data());
    childFails(127, argv[0], "cannot run");
}

RunResult waitProgram(pid_t pid, const std::string& outFile, const std::string& errFile) {
    int status = 0;
    // A signal handled in the test process can interrupt the wait before the child has ended, so
    // that case waits again.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) throw std::runtime_error("waitpid failed");
    }
    RunResult result;
    if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
    if (!outFile.empty()) result.out = readBytes(outFile);
    result.err = readBytes(errFile);
    return result;
}

RunResult runProgram(const std::vector<std::string>& argv, const ChildSetting& how,
                     const std::string& stdoutPath) {
    ScratchDir capture;
    const std::string outFile = stdoutPath.empty() ? capture / "stdout" : stdoutPath;
    const std::string errFile = capture / "stderr";
    return waitProgram(startProgram(argv, how, outFile, errFile), stdoutPath.empty() ? outFile : "", errFile);
}

RunResult runProgram(const std::vector<std::string>& argv, const std::string& stdinPath,
                     const std::string& stdoutPath) {
    ChildSetting how;
    how.stdinPath = stdinPath;
    return runProgram(argv, how, stdoutPath);
}

}  // namespace tuilage::test
