// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's C arrays through gcc: compiled strictly with a main that
// writes the array out, they give exactly -f bin's (or -f rle-bin's) bytes,
// under the name --label or the file gives; every name the C row takes
// compiles with gcc and sdcc; and cells that are not bytes are refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <tuple>

#include "cli/assemblers.h"
#include "cli/cli_support.h"
#include "cli/sheet_files.h"

namespace tuilage::test {
namespace {

const std::vector<std::string> strictC = {"-std=c99", "-Wall", "-Wextra", "-Werror", "-pedantic-errors"};

class CListing : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(onPath("gcc")) << "gcc not found: install the Debian package gcc";
        ASSERT_TRUE(assemblerInstalled(Syntax::c));
    }

    // The program that gcc builds from source and a main writing the array
    // name of size bytes to standard output, run; its output.
    std::string runArray(const std::string& source, const std::string& name, std::size_t size) {
        writeBytes(dir / "main.c", "#include <stdio.h>\nextern const unsigned char " + name + "[" +
                                       std::to_string(size) + "];\nint main(void) {\n    return fwrite(" +
                                       name + ", 1, sizeof " + name + ", stdout) == sizeof " + name +
                                       " ? 0 : 1;\n}\n");
        return buildAndRun({dir / "main.c", source});
    }

    // The program gcc builds strictly from sources, run; its output.
    std::string buildAndRun(const std::vector<std::string>& sources) {
        std::vector<std::string> gcc{"gcc"};
        gcc.insert(gcc.end(), strictC.begin(), strictC.end());
        gcc.insert(gcc.end(), {"-o", dir / "program"});
        gcc.insert(gcc.end(), sources.begin(), sources.end());
        const RunResult built = runProgram(gcc);
        EXPECT_EQ(built.exitCode, 0) << built;
        EXPECT_EQ(built.err, "") << "no warning";
        const RunResult run = runProgram({dir / "program"});
        EXPECT_EQ(run.exitCode, 0) << run;
        return run.out;
    }
    ScratchDir dir;
};

TEST_F(CListing, GccBuildsTheBinBytesUnderTheirName) {
    const std::string sheet = dir / "sheet.bmp";
    writeBytes(sheet, bmp24(128, 128, [](int x, int y) {
                   return (x * 3 + y * 5 + x * y) % 7 < 3 ? clBlack : clWhite;
               }));
    const std::string level = dataDir + "/z80/all_bytes.txt";
    // A level's path with a trigraph ("??/" is a backslash in C99), a
    // backslash and a line end: the header comment holds none of them.
    std::filesystem::create_directory(dir / "odd??");
    const std::string oddLevel = dir /
                                 "odd?"
                                 "?/1 \xc3\xa9t\xc3\xa9\\\n.txt";
    std::filesystem::copy_file(level, oddLevel);
    const std::string sample = dataDir + "/../../examples/sample_level.txt";
    const struct {
        std::vector<std::string> input;  // the command and its file
        std::vector<std::string> extra;  // the options of the text form
        std::string binFormat;           // the raw form of the same bytes
        std::string name;                // of the array
    } cases[] = {
        {{"tiles", sheet}, {}, "bin", "tiles"},
        {{"tiles"}, {}, "bin", "tiles"},
        {{"tiles", sheet}, {"--label", "Gfx_1"}, "bin", "Gfx_1"},
        {{"level", level}, {}, "bin", "all_bytes"},
        {{"level", level}, {"--label", "level1", "--crlf"}, "bin", "level1"},
        {{"level", oddLevel}, {}, "bin", "level_1__t___"},
        {{"level", level}, {"-f", "rle"}, "rle-bin", "all_bytes_rle"},
        {{"level", sample}, {"-f", "rle", "--label", "lv"}, "rle-bin", "lv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.input[0] + " " + c.name);
        std::vector<std::string> binArgs = c.input;
        binArgs.insert(binArgs.end(), {"-f", c.binFormat, "-o", dir / "expected.bin"});
        const RunResult bin = runAsm(binArgs);
        ASSERT_EQ(bin.exitCode, 0) << bin;
        const std::string expected = readBytes(dir / "expected.bin");

        std::vector<std::string> args = c.input;
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        args.insert(args.end(), {"--syntax", "c", "-o", dir / "data.c"});
        const RunResult text = runAsm(args);
        ASSERT_EQ(text.exitCode, 0) << text;
        const std::string source = readBytes(dir / "data.c");
        EXPECT_TRUE(source.starts_with("// From ")) << source.substr(0, 200);
        EXPECT_EQ(source.find('\\'), std::string::npos);
        EXPECT_EQ(source.find('?'), std::string::npos);
        EXPECT_EQ(runArray(dir / "data.c", c.name, expected.size()), expected);
    }
}

// With --header the program needs no declaration of its own: the header's,
// with the sizes, is enough for gcc, and the table of levels points at each
// level's array, levels_count of them.
TEST_F(CListing, HeadersDeclareWhatTheListingDefines) {
    const std::string sample = dataDir + "/../../examples/sample_level.txt";
    const std::string level = dataDir + "/z80/all_bytes.txt";
    const struct {
        std::vector<std::string> input;
        std::string binFormat;
        std::string name;
    } single[] = {
        {{"tiles"}, "bin", "tiles"},
        {{"level", level}, "bin", "all_bytes"},
        {{"level", level, "-f", "rle"}, "rle-bin", "all_bytes_rle"},
    };
    for (const auto& c : single) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.input;
        args.insert(args.end(), {"--syntax", "c", "--header", dir / "data.h", "-o", dir / "data.c"});
        ASSERT_EQ(runAsm(args).exitCode, 0);
        std::vector<std::string> binArgs = {c.input[0]};
        if (c.input.size() > 1) binArgs.push_back(c.input[1]);
        binArgs.insert(binArgs.end(), {"-f", c.binFormat});
        const std::string expected = runAsm(binArgs).out;
        writeBytes(dir / "main.c",
                   "#include <stdio.h>\n#include \"data.h\"\nint main(void) {\n    return fwrite(" + c.name +
                       ", 1, sizeof " + c.name + ", stdout) == sizeof " + c.name + " ? 0 : 1;\n}\n");
        EXPECT_EQ(buildAndRun({dir / "main.c", dir / "data.c"}), expected);
    }

    for (const std::string format : {"text", "rle"}) {
        SCOPED_TRACE(format);
        const std::vector<std::string> levels = {sample, level, sample};
        std::vector<std::string> args{"levels"};
        args.insert(args.end(), levels.begin(), levels.end());
        args.insert(args.end(), {"-f", format, "--syntax", "c", "--label", "lv", "--header", dir / "lv.h",
                                 "-o", dir / "lv.c"});
        const RunResult written = runAsm(args);
        ASSERT_EQ(written.exitCode, 0) << written;
        // The count first, then each level through the table, as long as its own array.
        std::string main = "#include <stdio.h>\n#include \"lv.h\"\nint main(void) {\n";
        main += "    if (putchar(lv_count) == EOF) return 1;\n";
        std::string expected(1, static_cast<char>(levels.size()));
        for (std::size_t k = 0; k < levels.size(); ++k) {
            const std::string own = "lv_" + std::to_string(k), at = "lv[" + std::to_string(k) + "]";
            main += "    if (" + at + " != " + own + " || fwrite(" + at + ", 1, sizeof " + own +
                    ", stdout) != sizeof " + own + ") return 1;\n";
            expected += runAsm({"level", levels[k], "-f", format == "rle" ? "rle-bin" : "bin"}).out;
        }
        main += "    return 0;\n}\n";
        writeBytes(dir / "main.c", main);
        EXPECT_EQ(buildAndRun({dir / "main.c", dir / "lv.c"}), expected);
    }
}

// The header of an sdas or a C listing serves sdcc: the sizes it declares
// hold (checked as the compiler builds) and every name it declares links with
// the listing.
TEST_F(CListing, HeadersServeSdccForSdasAndC) {
    const std::string sample = dataDir + "/../../examples/sample_level.txt";
    const std::string sizes[] = {runAsm({"level", sample, "-f", "rle-bin"}).out,
                                 runAsm({"level", dataDir + "/z80/all_bytes.txt", "-f", "rle-bin"}).out};
    std::string main = "#include \"lv.h\"\n";
    for (std::size_t k = 0; k < 2; ++k) {
        main += "typedef char size_" + std::to_string(k) + "[sizeof lv_" + std::to_string(k) +
                " == " + std::to_string(sizes[k].size()) + " ? 1 : -1];\n";
    }
    main +=
        "typedef char count[lv_count == 2 && sizeof lv / sizeof lv[0] == 2 ? 1 : -1];\n"
        "const unsigned char *level(unsigned char k) { return k ? lv_1 : lv[0]; }\n"
        "const unsigned char *first(void) { return lv_0; }\n"
        "void main(void) {}\n";
    writeBytes(dir / "main.c", main);
    // The levels as an sdas listing, C's lv its _lv, or as C.
    for (const auto& [syntax, label, build] :
         {std::tuple{"sdas", "_lv", std::vector<std::string>{"sdasz80", "-o", dir / "lv.rel", dir / "lv.s"}},
          std::tuple{"c", "lv",
                     std::vector<std::string>{"sdcc", "-mz80", "-c", "-o", dir / "lv.rel", dir / "lv.s"}}}) {
        SCOPED_TRACE(syntax);
        const RunResult written = runAsm({"levels", sample, dataDir + "/z80/all_bytes.txt", "-f", "rle",
                                          "--syntax", syntax, "--label", label, "--header", dir / "lv.h",
                                          "-o", dir / (std::string(syntax) == "c" ? "lv.c" : "lv.s")});
        ASSERT_EQ(written.exitCode, 0) << written;
        std::vector<std::string> listing = build;
        if (std::string(syntax) == "c") listing.back() = dir / "lv.c";
        for (const std::vector<std::string>& step :
             {listing,
              std::vector<std::string>{"sdcc", "-mz80", "-c", "-o", dir / "main.rel", dir / "main.c"},
              std::vector<std::string>{"sdcc", "-mz80", "-o", dir / "out.ihx", dir / "main.rel",
                                       dir / "lv.rel"}}) {
            const RunResult r = runProgram(step);
            ASSERT_EQ(r.exitCode, 0) << step[0] << r;
            EXPECT_EQ(r.err, "") << step[0];
        }
    }
}

// Every name the C row calls valid names an array gcc and sdcc both compile,
// and C's keywords, reserved names and the library's names are those it refuses.
TEST_F(CListing, EveryNameTakenCompiles) {
    const std::vector<std::string> candidates = {
        "tiles",  "_t",    "T_1",    "Int",      "main_1", "a",    "hl",     "ld",    "db",
        "data",   "code",  "at",     "asm_",     "_Tiles", "bit",  "banked", "naked", "interrupt",
        "int",    "_Bool", "inline", "restrict", "main",   "bool", "__at",   "asm",   std::string(200, 'x'),
        "printf", "exit",  "strlen", "sqrtf",    "memcpy", "abs",  "Printf", "print", "_X1",
        "t__",
    };
    std::string source;
    int taken = 0;
    std::vector<std::string> refused;
    for (const auto& name : candidates) {
        if (!isValidSymbol(Syntax::c, name)) {
            refused.push_back(name);
            continue;
        }
        source += "const unsigned char " + name + "[1] = {" + std::to_string(taken++) + ",};\n";
    }
    EXPECT_EQ(refused, (std::vector<std::string>{"_Tiles", "int", "_Bool", "inline", "restrict", "main",
                                                 "bool", "__at", "asm", "printf", "exit", "strlen", "sqrtf",
                                                 "memcpy", "abs", "_X1"}));
    writeBytes(dir / "names.c", source);
    std::vector<std::string> gcc{"gcc", "-c", "-o", dir / "names.o"};
    gcc.insert(gcc.end(), strictC.begin(), strictC.end());
    gcc.push_back(dir / "names.c");
    const RunResult byGcc = runProgram(gcc);
    EXPECT_EQ(byGcc.exitCode, 0) << byGcc;
    EXPECT_EQ(byGcc.err, "");
    const Assembled bySdcc = assemble(Syntax::c, dir, dir / "names.c");
    ASSERT_TRUE(bySdcc.ok) << bySdcc;
    std::string expected;
    for (int i = 0; i < taken; ++i) expected += static_cast<char>(i);
    EXPECT_EQ(bySdcc.bytes, expected);
}

// An unsigned char holds a byte only: a cell outside 0..255 is refused as for
// -f bin, without --strict, and nothing is written.
TEST(CLevel, CellsOutsideBytesAreErrors) {
    ScratchDir dir;
    const std::string level = dataDir + "/cli/level/wide_values/input.txt";
    for (const std::string format : {"text", "rle"}) {
        const RunResult r = runAsm({"level", level, "--syntax", "c", "-f", format, "-o", dir / "out.c"});
        EXPECT_EQ(r.exitCode, 1) << r;
        EXPECT_EQ(r.err,
                  "tuilage-asm: " + level + ":1: cell (0, 0) holds 300, which is not a byte (0 to 255)\n");
        EXPECT_TRUE(dir.names().empty());
    }
}

}  // namespace
}  // namespace tuilage::test
