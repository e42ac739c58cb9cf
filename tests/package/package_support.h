// SPDX-License-Identifier: GPL-2.0-or-later
// Where the packaging tests find the sources, the build and tuilage-asm.
#pragma once

#include <string>
#include <vector>

#include "support/files.h"
#include "support/process.h"

namespace tuilage::test {

inline const std::string sourceDir = TUILAGE_SOURCE_DIR;
inline const std::string buildDir = TUILAGE_BUILD_DIR;

inline RunResult runAsm(const std::vector<std::string>& args) {
    std::vector<std::string> argv{builtProgram("tuilage-asm")};
    argv.insert(argv.end(), args.begin(), args.end());
    return runProgram(argv);
}

}  // namespace tuilage::test
