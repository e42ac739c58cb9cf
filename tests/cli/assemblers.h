// SPDX-License-Identifier: GPL-2.0-or-later
// The tools of each syntax's row run on a source file (the Z80 assemblers, and
// sdcc for C), giving the bytes it makes, extracted the way their users get them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli/cli_support.h"
#include "listing/syntax.h"

namespace tuilage::test {

// The tools a row runs, the first word of each of its commands.
inline std::vector<std::string> assemblerTools(Syntax syntax) {
    std::vector<std::string> tools;
    for (const std::string_view command : syntaxRow(syntax).tools.commands) {
        if (!command.empty()) tools.emplace_back(command.substr(0, command.find(' ')));
    }
    return tools;
}

inline bool onPath(const std::string& tool) { return !findOnPath(tool).empty(); }

// Fails the test when a tool of syntax's assembler is missing.
inline ::testing::AssertionResult assemblerInstalled(Syntax syntax) {
    for (const auto& tool : assemblerTools(syntax)) {
        if (!onPath(tool)) {
            return ::testing::AssertionFailure()
                   << tool << " not found: install the Debian package " << syntaxRow(syntax).tools.package;
        }
    }
    return ::testing::AssertionSuccess();
}

// The data records of an Intel HEX file laid out from address 0.
inline std::string ihexBytes(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while ((at = text.find(':', at)) != std::string::npos) {
        const auto byteAt = [&](std::size_t i) {
            return std::stoi(text.substr(at + 1 + 2 * i, 2), nullptr, 16);
        };
        const int count = byteAt(0);
        const int address = byteAt(1) * 256 + byteAt(2);
        if (byteAt(3) == 0) {
            if (out.size() < static_cast<std::size_t>(address + count)) out.resize(address + count, '\0');
            for (int i = 0; i < count; ++i) out[address + i] = static_cast<char>(byteAt(4 + i));
        }
        at += 1;
    }
    return out;
}

struct Assembled {
    bool ok = false;
    std::string bytes;
    std::string log;  // every command run and what it wrote on standard error
};

// Assembles source (a file in dir) with syntax's tools, as its row says; ok
// only when every step exits 0 and none of them warns.
inline Assembled assemble(Syntax syntax, const ScratchDir& dir, const std::string& source) {
    Assembled result;
    result.ok = true;
    const auto step = [&](const std::vector<std::string>& argv) {
        const RunResult r = runProgram(argv);
        std::string command;
        for (const auto& a : argv) command += a + " ";
        result.log += command + "-> exit " + std::to_string(r.exitCode) + "\n" + r.out + r.err;
        if (r.exitCode != 0 || !r.err.empty()) result.ok = false;
    };
    const SyntaxTools& tools = syntaxRow(syntax).tools;
    for (const std::string_view command : tools.commands) {
        if (command.empty() || !result.ok) continue;
        // Split into words first, so that paths with blanks stay whole.
        std::vector<std::string> argv;
        std::size_t at = 0;
        while (at <= command.size()) {
            const std::size_t end = std::min(command.find(' ', at), command.size());
            std::string word(command.substr(at, end - at));
            for (const auto& [from, to] :
                 {std::pair<std::string, std::string>{"{source}", source}, {"{dir}", dir.path().string()}}) {
                if (const auto found = word.find(from); found != std::string::npos)
                    word.replace(found, from.size(), to);
            }
            argv.push_back(word);
            at = end + 1;
        }
        step(argv);
    }
    if (result.ok) {
        const std::string output = readBytes(dir / std::string(tools.output));
        result.bytes = tools.intelHex ? ihexBytes(output) : output;
    }
    return result;
}

inline std::ostream& operator<<(std::ostream& os, const Assembled& a) { return os << a.log; }

// A source text written to dir and assembled.
inline Assembled assembleText(Syntax syntax, const ScratchDir& dir, const std::string& text) {
    const std::string source = dir / ("in" + std::string(syntaxRow(syntax).sourceExtension));
    writeBytes(source, text);
    return assemble(syntax, dir, source);
}

inline std::string syntaxTestName(const ::testing::TestParamInfo<Syntax>& info) {
    return std::string(syntaxName(info.param));
}

}  // namespace tuilage::test

namespace tuilage {

// A syntax by its name where GoogleTest shows a parameter, so that the names
// test runners list stay the same from one build to the next.
inline void PrintTo(Syntax syntax, std::ostream* out) { *out << syntaxName(syntax); }

}  // namespace tuilage
