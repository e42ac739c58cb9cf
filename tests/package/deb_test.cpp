// SPDX-License-Identifier: GPL-2.0-or-later
// The Debian package cpack builds from this build: everything a user needs is
// in it, its dependencies come from the binaries, lintian finds no error, and
// the programs it holds run.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

#include "package/package_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// A set makes the lookups below simple; the order of lines and any repeats are lost.
std::set<std::string> lineSet(const std::string& text) {
    std::set<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.insert(line);
    return out;
}

// Builds the package once, as the slow step, and the tests share its path. Each test uses its own
// file or directory name in the scratch directory, so they can run in any order.
class DebianPackage : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        scratch_ = new ScratchDir;
        // -B puts the package in the scratch directory, which is where the loop below looks for
        // it.
        const RunResult made = runProgram({"cpack", "-G", "DEB", "--config", buildDir + "/CPackConfig.cmake",
                                           "-B", scratch_->path().string()});
        ASSERT_EQ(made.exitCode, 0) << made;
        for (const auto& entry : fs::directory_iterator(scratch_->path())) {
            // Looks at the top level alone, not in cpack's working directories. Were there several
            // packages, the last one visited would be kept.
            if (entry.path().extension() == ".deb") deb_ = entry.path().string();
        }
        ASSERT_FALSE(deb_.empty()) << made;
    }
    static void TearDownTestSuite() {
        delete scratch_;
        scratch_ = nullptr;
    }
    static ScratchDir* scratch_;
    // Stays empty until set-up has found a package, so each test checks it before handing it to a
    // tool.
    static std::string deb_;
};

ScratchDir* DebianPackage::scratch_ = nullptr;
std::string DebianPackage::deb_;

TEST_F(DebianPackage, HoldsTheProgramsAndWhatGoesWithThem) {
    ASSERT_FALSE(deb_.empty());
    const RunResult listed = runProgram({"dpkg-deb", "--fsys-tarfile", deb_});
    // Shows only the error output, since the standard output is a binary archive.
    ASSERT_EQ(listed.exitCode, 0) << listed.err;
    const fs::path tar = scratch_->path() / "contents.tar";
    // runProgram takes arguments and no input here, so the archive goes through a file for tar to
    // list.
    writeBytes(tar, listed.out);
    const RunResult names = runProgram({"tar", "-tf", tar.string()});
    ASSERT_EQ(names.exitCode, 0) << names;
    const std::set<std::string> contents = lineSet(names.out);
    std::vector<std::string> expected = {
        "./usr/bin/tuilage",
        "./usr/bin/tuilage-asm",
        "./usr/share/man/man1/tuilage.1.gz",
        "./usr/share/man/man1/tuilage-asm.1.gz",
        "./usr/share/man/man5/tuilage-level.5.gz",
        "./usr/share/applications/tuilage.desktop",
        "./usr/share/icons/hicolor/scalable/apps/tuilage.svg",
        "./usr/share/tuilage/tiled/tuilage.js",
        "./usr/share/bash-completion/completions/tuilage-asm",
        "./usr/share/doc/tuilage/copyright",
        "./usr/share/doc/tuilage/changelog.gz",
    };
    // The decoders are read from the source tree, so a new one is expected in the package without
    // a change to this test.
    for (const auto& decoder : fs::directory_iterator(fs::path(sourceDir) / "listing/z80"))
        expected.push_back("./usr/share/tuilage/z80/" + decoder.path().filename().string());
    for (const std::string& path : expected)
        EXPECT_TRUE(contents.count(path)) << path << " missing from\n" << names.out;
    // rfind with position 0 tests for a prefix. tar lists directories with a slash at the end, so
    // the entry ./usr/ passes as well.
    for (const std::string& path : contents)
        EXPECT_EQ(path.rfind("./usr/", 0), 0u) << path << " outside /usr";
}

TEST_F(DebianPackage, DependsOnTheLibrariesItsBinariesLink) {
    ASSERT_FALSE(deb_.empty());
    const RunResult depends = runProgram({"dpkg-deb", "--field", deb_, "Depends"});
    ASSERT_EQ(depends.exitCode, 0) << depends;
    // Versions as dpkg-shlibdeps reads them from the libraries' symbols files.
    for (const char* library : {"libc6 (>= ", "libstdc++6 (>= ", "libqt6widgets6 (>= ", "libspng0 (>= ",
                                "libdeflate0 (>= ", "libemf2svg1 (>= ", "fonts-urw-base35"}) {
        // The text up to ">= " asks for a dependency with a minimum version, so a bare libc6 would
        // not do. The fonts are looked for by name alone.
        EXPECT_NE(depends.out.find(library), std::string::npos) << library << " not in " << depends.out;
    }
}

TEST_F(DebianPackage, LintianFindsNoError) {
    ASSERT_FALSE(deb_.empty());
    // --no-cfg leaves out the configuration of whoever runs the test, which could hide or add
    // tags.
    const RunResult r = runProgram({"lintian", "--no-cfg", deb_});
    EXPECT_EQ(r.exitCode, 0) << r;
    std::istringstream in(r.out);
    // Lintian starts an error's line with "E: "; lines for warnings start otherwise and pass this
    // check.
    for (std::string line; std::getline(in, line);) EXPECT_NE(line.rfind("E: ", 0), 0u) << line;
}

TEST_F(DebianPackage, ItsProgramsRun) {
    ASSERT_FALSE(deb_.empty());
    const fs::path root = scratch_->path() / "root";
    // -x only unpacks the files: nothing is installed on the system, no root is needed and no
    // maintainer script runs.
    const RunResult unpacked = runProgram({"dpkg-deb", "-x", deb_, root.string()});
    ASSERT_EQ(unpacked.exitCode, 0) << unpacked;
    for (const char* program : {"tuilage-asm", "tuilage"}) {
        const RunResult r = runProgram({(root / "usr/bin" / program).string(), "--version"});
        EXPECT_EQ(r.exitCode, 0) << program << "\n" << r;
        // The space after the name tells the two programs apart: output starting with "tuilage-asm
        // " does not pass for tuilage.
        EXPECT_EQ(r.out.rfind(std::string(program) + " ", 0), 0u) << r.out;
    }
    // The decoders are the shipped ones, byte for byte.
    for (const auto& decoder : fs::directory_iterator(fs::path(sourceDir) / "listing/z80")) {
        // Compares contents, where the listing test above checks only that the names are there.
        EXPECT_EQ(readBytes(root / "usr/share/tuilage/z80" / decoder.path().filename()),
                  readBytes(decoder.path()))
            << decoder.path();
    }
}

}  // namespace
}  // namespace tuilage::test
