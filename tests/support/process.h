// Running a program as a child process with a given standard input, its
// output, error output and exit status or signal captured.
#pragma once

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

// Runs argv[0] (a path, or a name looked up in PATH) with stdin read from
// stdinPath; stdout goes to stdoutPath when given, else it is captured. A
// program still running after a minute is killed by its alarm, so that a hang
// shows as a failure instead of stopping the suite.
RunResult runProgram(const std::vector<std::string>& argv, const std::string& stdinPath = "/dev/null",
                     const std::string& stdoutPath = "");

}  // namespace tuilage::test
