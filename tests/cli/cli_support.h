// SPDX-License-Identifier: GPL-2.0-or-later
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

// tuilage-asm started the way a hostile setting starts it.
inline pid_t startAsm(const std::vector<std::string>& args, const ChildSetting& how,
                      const std::string& outFile, const std::string& errFile) {
    std::vector<std::string> argv{asmPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return startProgram(argv, how, outFile, errFile);
}

inline RunResult runAsm(const std::vector<std::string>& args, const ChildSetting& how) {
    std::vector<std::string> argv{asmPath};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv, how);
}

}  // namespace tuilage::test
