// SPDX-License-Identifier: GPL-2.0-or-later
// Running tuilage-asm as a child process, and where the command-line tests'
// fixtures are; the general helpers come from tests/support.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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

// A run tuilage-asm must refuse, and how.
struct Refusal {
    std::string what;  // names the case in a failure
    std::vector<std::string> args;
    int exitCode;     // 1 an error, 2 a usage error
    std::string err;  // the first line of standard error
};

// Runs each refusal with extraArgs after its own: it exits with its status,
// its first line of standard error is err, a usage error's later lines give
// the usage, nothing goes to standard output and none of outputs exists.
inline void expectRefusals(const std::vector<Refusal>& refusals, const std::vector<std::string>& extraArgs,
                           const std::vector<std::string>& outputs) {
    for (const Refusal& refusal : refusals) {
        std::vector<std::string> args = refusal.args;
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        const RunResult r = runAsm(args);
        EXPECT_EQ(r.exitCode, refusal.exitCode) << refusal.what << "\n" << r;
        EXPECT_EQ(r.err.substr(0, r.err.find('\n')), refusal.err) << refusal.what;
        if (refusal.exitCode == 2) {
            EXPECT_NE(r.err.find("\nusage: tuilage-asm "), std::string::npos) << refusal.what << "\n"
                                                                              << r.err;
        }
        EXPECT_EQ(r.out, "") << refusal.what;
        for (const std::string& output : outputs) {
            EXPECT_FALSE(std::filesystem::exists(output)) << refusal.what << ": " << output;
        }
    }
}

// tuilage-asm run where it must succeed without a word on standard error.
inline RunResult checkedAsm(const std::vector<std::string>& args) {
    const RunResult r = runAsm(args);
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.err, "") << "nothing on standard error";
    return r;
}

// The little-endian word at byte at, as a Z80 reads a table's entry.
inline std::uint16_t wordAt(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(bytes[at]) |
                                      static_cast<unsigned char>(bytes[at + 1]) << 8);
}

}  // namespace tuilage::test
