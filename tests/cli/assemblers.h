// The four real Z80 assemblers run on a source file, each giving the bytes
// it assembles to, extracted the way that assembler's users get them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "cli/cli_support.h"
#include "listing/syntax.h"

namespace tuilage::test {

// The Debian package that brings each assembler.
inline std::string assemblerPackage(Syntax syntax) {
    switch (syntax) {
        case Syntax::gas:
            return "binutils-z80";
        case Syntax::sdas:
            return "sdcc";
        case Syntax::pasmo:
            return "pasmo";
        case Syntax::z80asm:
            return "z80asm";
    }
    return "";
}

inline std::vector<std::string> assemblerTools(Syntax syntax) {
    switch (syntax) {
        case Syntax::gas:
            return {"z80-unknown-coff-as", "z80-unknown-coff-objcopy"};
        case Syntax::sdas:
            return {"sdasz80", "sdldz80"};
        case Syntax::pasmo:
            return {"pasmo"};
        case Syntax::z80asm:
            return {"z80asm"};
    }
    return {};
}

inline bool onPath(const std::string& tool) {
    return runProgram({"sh", "-c", "command -v " + tool}).exitCode == 0;
}

// Fails the test when a tool of syntax's assembler is missing.
inline ::testing::AssertionResult assemblerInstalled(Syntax syntax) {
    for (const auto& tool : assemblerTools(syntax)) {
        if (!onPath(tool)) {
            return ::testing::AssertionFailure()
                   << tool << " not found: install the Debian package " << assemblerPackage(syntax);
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

// Assembles source (a file in dir) with syntax's assembler; ok only when
// every step exits 0 and none of them warns.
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
    const std::string bin = dir / "out.bin";
    switch (syntax) {
        case Syntax::gas:
            step({"z80-unknown-coff-as", "-o", dir / "out.o", source});
            if (result.ok) step({"z80-unknown-coff-objcopy", "-O", "binary", dir / "out.o", bin});
            break;
        case Syntax::sdas:
            step({"sdasz80", "-o", dir / "out.rel", source});
            if (result.ok) step({"sdldz80", "-n", "-i", dir / "out.ihx", dir / "out.rel"});
            if (result.ok) writeBytes(bin, ihexBytes(readBytes(dir / "out.ihx")));
            break;
        case Syntax::pasmo:
            step({"pasmo", "--bin", source, bin});
            break;
        case Syntax::z80asm:
            step({"z80asm", "-o", bin, source});
            break;
    }
    if (result.ok) result.bytes = readBytes(bin);
    return result;
}

inline std::ostream& operator<<(std::ostream& os, const Assembled& a) { return os << a.log; }

// A source text written to dir and assembled.
inline Assembled assembleText(Syntax syntax, const ScratchDir& dir, const std::string& text) {
    const std::string source = dir / (syntax == Syntax::gas || syntax == Syntax::sdas ? "in.s" : "in.asm");
    writeBytes(source, text);
    return assemble(syntax, dir, source);
}

inline std::string syntaxTestName(const ::testing::TestParamInfo<Syntax>& info) {
    return std::string(syntaxName(info.param));
}

}  // namespace tuilage::test
