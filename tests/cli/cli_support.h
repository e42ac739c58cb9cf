// Running tuilage-asm as a child process, and where the command-line tests'
// fixtures are; the general helpers come from tests/support.
#pragma once

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace tuilage::test {

inline const std::string asmPath = builtProgram("tuilage-asm");
inline const std::string dataDir = TUILAGE_TEST_DATA;

// tuilage-asm with the given arguments.
inline RunResult runAsm(const std::vector<std::string>& args, const std::string& stdinPath = "/dev/null",
                        const std::string& stdoutPath = "") {
    std::vector<std::string> argv{asmPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, stdinPath, stdoutPath);
}

}  // namespace tuilage::test
