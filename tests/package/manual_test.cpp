// SPDX-License-Identifier: GPL-2.0-or-later
// The manual pages as the build writes them: man renders each without a
// warning, and tuilage-asm(1) documents exactly the commands and options of the
// help, and the picture formats of the format table.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <set>
#include <sstream>

#include "package/package_support.h"
#include "picture/picture_formats.h"

namespace tuilage::test {
namespace {

namespace fs = std::filesystem;

TEST(ManualPages, RenderWithoutWarnings) {
    for (const char* page : {"tuilage.1", "tuilage-asm.1", "tuilage-level.5"}) {
        const fs::path built = fs::path(buildDir) / "man" / page;
        ASSERT_TRUE(fs::exists(built)) << built;
        const RunResult r = runProgram({"env", "LC_ALL=C.UTF-8", "MANWIDTH=80", "man", "--warnings", "-E",
                                        "UTF-8", "-l", built.string()});
        EXPECT_EQ(r.exitCode, 0) << page << "\n" << r;
        EXPECT_EQ(r.err, "") << page;
        // The page's own name heads it, and its sections are there.
        EXPECT_NE(r.out.find("NAME"), std::string::npos) << page;
        EXPECT_NE(r.out.find("SEE ALSO"), std::string::npos) << page;
    }
}

std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(line);
    return out;
}

// The lines of the scdoc section "# TITLE", up to the next section.
std::vector<std::string> pageSection(const std::string& page, const std::string& title) {
    std::vector<std::string> out;
    bool inside = false;
    for (const std::string& line : lines(page)) {
        if (line.rfind("# ", 0) == 0)
            inside = line == "# " + title;
        else if (inside)
            out.push_back(line);
    }
    return out;
}

// Every "-x" or "--name" set in bold (*--name*) in the lines given.
std::set<std::string> boldOptions(const std::vector<std::string>& from) {
    std::set<std::string> out;
    static const std::regex bold(R"(\*(--?[a-z][-a-z]*)\*)");
    for (const std::string& line : from) {
        for (std::sregex_iterator it(line.begin(), line.end(), bold), end; it != end; ++it)
            out.insert((*it)[1]);
    }
    return out;
}

// The options a help text lists: the heads of its option lines ("  -o OUT", "  -h, --help").
std::set<std::string> helpOptions(const std::string& help) {
    std::set<std::string> out;
    static const std::regex head(R"(^  (--?[a-z][-a-z]*)(, (--[a-z][-a-z]*))?( |$))");
    for (const std::string& line : lines(help)) {
        std::smatch m;
        if (!std::regex_search(line, m, head)) continue;
        out.insert(m[1]);
        if (m[3].matched) out.insert(m[3]);
    }
    return out;
}

std::string join(const std::set<std::string>& names) {
    std::string out;
    for (const std::string& name : names) out += " " + name;
    return out;
}

TEST(ManualPages, TuilageAsmDocumentsEveryCommandAndOptionOfTheHelp) {
    const std::string page = readBytes(fs::path(sourceDir) / "man/tuilage-asm.1.scd");
    const RunResult help = runAsm({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help;

    // The commands: each usage line's first word after the program's name.
    std::set<std::string> helpCommands;
    static const std::regex usageLine(R"(^(usage:|      ) tuilage-asm ([a-z]+))");
    for (const std::string& line : lines(help.out)) {
        std::smatch m;
        if (std::regex_search(line, m, usageLine)) helpCommands.insert(m[2]);
    }
    ASSERT_FALSE(helpCommands.empty()) << help.out;
    std::set<std::string> pageCommands;
    static const std::regex commandHead(R"(^\*([a-z]+)\*)");
    for (const std::string& line : pageSection(page, "COMMANDS")) {
        std::smatch m;
        if (std::regex_search(line, m, commandHead)) pageCommands.insert(m[1]);
    }
    EXPECT_EQ(pageCommands, helpCommands)
        << "in the page:" << join(pageCommands) << "\nin the help:" << join(helpCommands);

    // The options: every command's own help, and --help and --version themselves.
    std::set<std::string> fromHelp;
    for (const std::string& command : helpCommands) {
        if (command == "help") continue;
        const RunResult own = runAsm({command, "--help"});
        ASSERT_EQ(own.exitCode, 0) << command << "\n" << own;
        const std::set<std::string> options = helpOptions(own.out);
        EXPECT_FALSE(options.empty()) << command;
        fromHelp.insert(options.begin(), options.end());

        // The command's line of the synopsis names the same options as its help.
        std::set<std::string> synopsis;
        for (const std::string& line : pageSection(page, "SYNOPSIS")) {
            if (line.rfind("*tuilage-asm* *" + command + "*", 0) == 0) synopsis = boldOptions({line});
        }
        std::set<std::string> expected = options;
        expected.erase("-h");
        expected.erase("--help");
        EXPECT_EQ(synopsis, expected)
            << command << "'s synopsis:" << join(synopsis) << "\nits help:" << join(expected);
    }
    fromHelp.insert({"--help", "--version"});
    std::set<std::string> pageOptions;
    for (const std::string& line : pageSection(page, "OPTIONS")) {
        if (line.rfind("*-", 0) == 0) {
            // The head alone: "*--check* _FILE_" names --check, not what its value is.
            const std::set<std::string> named = boldOptions({line.substr(0, line.find(" _"))});
            pageOptions.insert(named.begin(), named.end());
        }
    }
    EXPECT_EQ(pageOptions, fromHelp) << "in the page:" << join(pageOptions)
                                     << "\nin the help:" << join(fromHelp);
}

// The page lists by hand the formats a sheet and a level picture may be in:
// exactly the table's, all of them for a sheet, those with pixels for a level.
TEST(ManualPages, TuilageAsmNamesThePictureFormatsOfTheTable) {
    std::string commands;
    for (const std::string& line :
         pageSection(readBytes(fs::path(sourceDir) / "man/tuilage-asm.1.scd"), "COMMANDS"))
        commands += line + " ";
    commands = std::regex_replace(commands, std::regex(R"(\s+)"), " ");
    const struct {
        const char* name;
        const char* listing;  // what the list follows, up to its "("
        Listed listed;
    } cases[] = {
        {"tiles", "The tile listing of _SHEET_ (", Listed::all},
        {"unrender", "A 512 × 256 picture of a level (", Listed::withPixels},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t at = commands.find(c.listing);
        ASSERT_NE(at, std::string::npos);
        const std::size_t from = at + std::string_view(c.listing).size();
        // "bmp, ico, emf, wmf or png)" or "bmp, ico, png: ...".
        const std::string list = commands.substr(from, commands.find_first_of(":)", from) - from);
        std::set<std::string> named;
        static const std::regex word(R"([a-z]+)");
        for (std::sregex_iterator it(list.begin(), list.end(), word), none; it != none; ++it) {
            if (it->str() != "or" && it->str() != "and") named.insert(it->str());
        }
        std::set<std::string> table;
        for (const PictureFormat& format : pictureFormats) {
            if (c.listed == Listed::all || format.kind != PictureKind::metafile)
                table.insert(std::string(format.extension));
        }
        EXPECT_EQ(named, table) << "in the page:" << join(named) << "\nin the table:" << join(table);
    }
}

}  // namespace
}  // namespace tuilage::test
