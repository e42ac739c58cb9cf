// SPDX-License-Identifier: GPL-2.0-or-later
// The set-up scripts' first words to a new user: scripts/run without a display
// stops before setting anything up, and missing packages without root or sudo
// are named in the command to run as root.
#include <gtest/gtest.h>

#include <filesystem>

#include "package/package_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// A copy of the scripts in a scratch checkout with nothing else, so that a
// script that went past its check would find nothing to build.
fs::path copyScripts(const ScratchDir& dir) {
    const fs::path root = dir.path() / "checkout";
    fs::create_directories(root / "scripts");
    for (const char* script : {"run", "deps.sh"}) {
        fs::copy_file(fs::path(sourceDir) / "scripts" / script, root / "scripts" / script);
    }
    return root;
}

TEST(Scripts, RunWithoutADisplayStopsBeforeTheSetUp) {
    ScratchDir dir;
    const fs::path root = copyScripts(dir);
    const RunResult r = runProgram({"env", "-u", "DISPLAY", "-u", "WAYLAND_DISPLAY", "-u", "QT_QPA_PLATFORM",
                                    "bash", (root / "scripts/run").string()});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_NE(r.err.find("needs a display"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("scripts/test"), std::string::npos) << r.err;
    EXPECT_EQ(r.out.find("Installing"), std::string::npos) << r.out;
    EXPECT_FALSE(fs::exists(root / "build-app"));
}

// Not root and no sudo on PATH: nothing is installed, and the message gives
// the command as the scripts run it, one missing package a line.
TEST(Scripts, MissingPackagesWithoutSudoAreNamedInTheCommand) {
    ScratchDir dir;
    const fs::path root = copyScripts(dir);
    // PATH holds only what the check itself needs, so that no sudo is found.
    const fs::path bin = dir.path() / "bin";
    fs::create_directories(bin);
    for (const char* tool : {"dpkg-query", "grep"}) {
        const RunResult where = runProgram({"bash", "-c", std::string("command -v ") + tool});
        ASSERT_EQ(where.exitCode, 0) << tool;
        fs::create_symlink(where.out.substr(0, where.out.size() - 1), bin / tool);
    }
    const std::string script = ". " + (root / "scripts/deps.sh").string() +
                               "\nid() { echo 1000; }\n"
                               "tuilage_install bash tuilage-no-such-package-a tuilage-no-such-package-b\n";
    const RunResult r = runProgram({"env", "PATH=" + bin.string(), "/bin/bash", "-c", script, "scripts/run"});
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err,
              "scripts/run: Debian packages are missing and there is no sudo; as root, run\n"
              "    apt-get install --no-install-recommends \\\n"
              "        tuilage-no-such-package-a \\\n"
              "        tuilage-no-such-package-b\n"
              "or run scripts/run as root.\n");
}

}  // namespace
}  // namespace tuilage::test
