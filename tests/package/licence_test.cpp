// SPDX-License-Identifier: GPL-2.0-or-later
// Every tracked source and script names its licence in its first lines: what
// games copy (examples/, the Z80 decoders) 0BSD, everything else GPL-2.0-or-later.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "package/package_support.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

// Sources and scripts by their name; data files, pictures and texts are not.
bool isSourceOrScript(const std::string& path) {
    if (path.rfind("tests/data/", 0) == 0) return false;
    const fs::path p(path);
    const std::string name = p.filename().string();
    const std::string extension = p.extension().string();
    for (const char* e :
         {".cpp", ".h", ".c", ".py", ".sh", ".s", ".asm", ".js", ".cmake", ".scd", ".ui", ".bash"}) {
        if (extension == e) return true;
    }
    if (name == "CMakeLists.txt" || name == "Makefile") return true;
    // The scripts without an extension, run by their shebang.
    return path.rfind("scripts/", 0) == 0 || path.rfind(".ci/", 0) == 0;
}

std::string expectedLicence(const std::string& path) {
    return path.rfind("examples/", 0) == 0 || path.rfind("listing/z80/", 0) == 0 ? "0BSD"
                                                                                 : "GPL-2.0-or-later";
}

// The licence an SPDX line names within the first four lines (after a
// shebang, or an scdoc page's name line), or "" when none does.
std::string spdxLicence(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    for (int n = 0; n < 4 && std::getline(in, line); ++n) {
        const std::string key = "SPDX-License-Identifier: ";
        const std::size_t at = line.find(key);
        if (at == std::string::npos) continue;
        std::string licence = line.substr(at + key.size());
        const std::size_t end = licence.find_first_of(" \t*");
        return end == std::string::npos ? licence : licence.substr(0, end);
    }
    return "";
}

TEST(Licence, EverySourceAndScriptNamesItsLicence) {
    const RunResult files = runProgram({"git", "-c", "safe.directory=*", "-C", sourceDir, "ls-files"});
    if (files.exitCode != 0) GTEST_SKIP() << "not a git checkout: " << files.err;
    std::istringstream in(files.out);
    int checked = 0;
    for (std::string path; std::getline(in, path);) {
        if (!isSourceOrScript(path) || !fs::exists(fs::path(sourceDir) / path)) continue;
        EXPECT_EQ(spdxLicence(readBytes(fs::path(sourceDir) / path)), expectedLicence(path)) << path;
        ++checked;
    }
    EXPECT_GT(checked, 0) << "no source found in " << sourceDir;
}

TEST(Licence, TheLicenceFileIsTheGplVersionTwo) {
    const std::string licence = readBytes(fs::path(sourceDir) / "LICENSE");
    EXPECT_NE(licence.find("GNU GENERAL PUBLIC LICENSE"), std::string::npos);
    EXPECT_NE(licence.find("Version 2, June 1991"), std::string::npos);
}

// The SPDX line is found where each kind of file puts it, and only there.
TEST(Licence, SpdxLineIsReadFromTheFirstLines) {
    struct Case {
        const char* name;
        std::string text;
        std::string licence;
    };
    const std::vector<Case> table = {
        {"C++", "// SPDX-License-Identifier: GPL-2.0-or-later\n// x\n", "GPL-2.0-or-later"},
        {"after a shebang", "#!/bin/sh\n# SPDX-License-Identifier: 0BSD\n", "0BSD"},
        {"in a C comment", "/* SPDX-License-Identifier: 0BSD */\n", "0BSD"},
        {"scdoc", "x(1)\n\n; SPDX-License-Identifier: GPL-2.0-or-later\n", "GPL-2.0-or-later"},
        {"too far down", "1\n2\n3\n4\n// SPDX-License-Identifier: 0BSD\n", ""},
        {"none", "int main() {}\n", ""},
    };
    for (const auto& c : table) EXPECT_EQ(spdxLicence(c.text), c.licence) << c.name;
}

}  // namespace
}  // namespace tuilage::test
