// SPDX-License-Identifier: GPL-2.0-or-later
// Running a program as a child process with a given standard input, its
// output, error output and exit status or signal captured, also the way a
// hostile setting runs it: as another user, under limits, non-blocking input.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <ostream>
#include <string>
#include <vector>

namespace tuilage::test {

struct RunResult {
    int exitCode = -1;  // -1 when the program did not exit normally
    int signal = 0;     // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// Exit status, signal and both outputs, for a failing expectation's message.
std::ostream& operator<<(std::ostream& os, const RunResult& r);

// The path of a program built beside the tests (the build's bin folder).
std::string builtProgram(const std::string& name);

inline constexpr uid_t nobodyId = 65534;

// How a child starts besides its arguments. Every child gets SIGXFSZ at its
// default whatever the tests ignore, as a user's shell gives it.
struct ChildSetting {
    bool asNobody = false;
    rlim_t fileLimit = RLIM_INFINITY;
    rlim_t memoryLimit = RLIM_INFINITY;  // address space
    int stdinFd = -1;                    // taken instead of stdinPath when set
    bool nonBlockingStdin = false;
    std::string stdinPath = "/dev/null";
};

// Starts argv[0] (a path, or a name looked up in PATH) with stdout and stderr
// going to the given files; a child that cannot start it says why on its
// stderr and exits with 126 (set-up) or 127 (exec). A program still running after a minute is killed
// by its alarm, so that a hang shows as a failure instead of stopping the suite.
pid_t startProgram(const std::vector<std::string>& argv, const ChildSetting& how, const std::string& outFile,
                   const std::string& errFile);

// Waits for a started program; both outputs are read back from their files
// (stdout not when outFile is empty: it went where the caller wanted).
RunResult waitProgram(pid_t pid, const std::string& outFile, const std::string& errFile);

// Starts and waits; stdout goes to stdoutPath when given (and is then not
// read back), else it is captured.
RunResult runProgram(const std::vector<std::string>& argv, const ChildSetting& how,
                     const std::string& stdoutPath = "");
RunResult runProgram(const std::vector<std::string>& argv, const std::string& stdinPath = "/dev/null",
                     const std::string& stdoutPath = "");

// The first executable name in a folder of PATH, or "".
std::string findOnPath(const std::string& name);

// The build's own install rules run into prefix, as cmake --install does.
RunResult installBuild(const std::string& prefix);

// PATH=..., with folder searched before the test's own PATH.
std::string pathFirst(const std::string& folder);

}  // namespace tuilage::test
