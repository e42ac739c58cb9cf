// SPDX-License-Identifier: GPL-2.0-or-later
// The core (platform/, files/, picture/, level/, listing/) stays a plain C++ library: no file
// of it includes Qt, the editor, the command-line tool, the Tiled map library
// or a third-party format header; the PNG library appears only in the PNG
// codec files and libdeflate only in the PNG writer's. Every include line of
// the tree is checked, so adding one fails here.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "support/files.h"

namespace tuilage {
namespace {

namespace fs = std::filesystem;

// The core's folders, lowest first: each may include its own and the ones before it.
const std::vector<std::string> coreLayers = {"platform", "files", "picture", "level", "listing"};

bool startsWith(const std::string& text, const std::string& prefix) { return text.rfind(prefix, 0) == 0; }

bool isQtHeader(const std::string& name) {
    static const std::regex qt(R"(Qt[A-Z]\w*(/.*)?|Q[A-Z]\w*|q\w+\.h|moc_.*|.*\.moc)");
    return std::regex_match(name, qt);
}

bool isPngLibrary(const std::string& name) {
    return name == "spng.h" || name == "png.h" || name == "pngconf.h" || name == "pnglibconf.h";
}

bool isCompressionLibrary(const std::string& name) {
    return name == "zlib.h" || name == "zconf.h" || name == "zstd.h" || name == "zstd_errors.h" ||
           name == "zdict.h";
}

bool isFormatLibrary(const std::string& name) {
    return name == "pugixml.hpp" || name == "pugiconfig.hpp" || name == "tinyxml2.h" ||
           startsWith(name, "nlohmann/");
}

// The PNG codec files: the only ones that may use the PNG library.
bool isPngCodecFile(const std::string& file) {
    return startsWith(file, "picture/") && startsWith(fs::path(file).filename().string(), "png_");
}

// The PNG writer's files: the only ones that may use libdeflate.
bool isPngWriterFile(const std::string& file) {
    return file == "picture/png_writer.cpp" || file == "picture/png_writer.h";
}

// Why the include of name (as written between the brackets or quotes) may not
// appear in file (a path from the source root), or nullopt when it may.
std::optional<std::string> refusal(const std::string& file, const std::string& name) {
    if (isQtHeader(name)) return "Qt";
    for (const char* front : {"editor/", "cli/", "formats/", "tests/", "bench/", "fuzz/"}) {
        if (startsWith(name, front)) return std::string("the ") + front + " folder";
    }
    if (startsWith(name, "ui_")) return "the editor's window layout";
    if (startsWith(name, "gtest/") || startsWith(name, "gmock/") || startsWith(name, "benchmark/")) {
        return "a test framework";
    }
    if (isFormatLibrary(name)) return "a third-party format library";
    if (name == "libdeflate.h") {
        if (isPngWriterFile(file)) return std::nullopt;
        return "libdeflate outside the PNG writer";
    }
    if (isCompressionLibrary(name)) return "a compression library";
    if (isPngLibrary(name)) {
        if (isPngCodecFile(file)) return std::nullopt;
        return "the PNG library outside the PNG codec files";
    }
    // Lower layers never include higher ones.
    const std::string layer = file.substr(0, file.find('/'));
    bool above = false;
    for (const std::string& l : coreLayers) {
        if (above && startsWith(name, l + "/")) return "the higher layer " + l + "/";
        if (l == layer) above = true;
    }
    return std::nullopt;
}

const std::regex includeLine(R"(^\s*#\s*include\b\s*(.*))");
const std::regex includedName(R"([<"]([^>"]+)[>"].*)");

// Every refused include of the file's text, as "file:line: what".
std::vector<std::string> refusedIncludes(const std::string& file, const std::string& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (int line = 1; start <= text.size(); ++line) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string current = text.substr(start, end - start);
        start = end + 1;
        std::smatch directive;
        if (!std::regex_match(current, directive, includeLine)) continue;
        const std::string where = file + ":" + std::to_string(line) + ": ";
        const std::string rest = directive[1].str();
        std::smatch quoted;
        if (!std::regex_match(rest, quoted, includedName)) {
            // A computed include cannot be checked.
            out.push_back(where + "#include " + rest + " (not a plain name)");
            continue;
        }
        if (const std::optional<std::string> why = refusal(file, quoted[1].str())) {
            out.push_back(where + quoted[1].str() + " (" + *why + ")");
        }
    }
    return out;
}

TEST(CoreIncludes, RefusesWhatTheCoreMayNotUse) {
    const struct Case {
        const char* file;
        const char* text;
        int refused;
    } cases[] = {
        {"picture/bitmap.cpp", "#include <string>\n#include <sys/stat.h>\n#include \"platform/error.h\"\n",
         0},
        {"picture/bitmap.cpp", "#include <QImage>\n", 1},
        {"picture/bitmap.cpp", "#include <QtGui/qimage.h>\n", 1},
        {"level/a.h", "#include <qglobal.h>\n", 1},
        {"level/a.h", "#include \"a.moc\"\n", 1},
        {"picture/bitmap.cpp", "  #  include   \"editor/picture_view.h\"  // the view\n", 1},
        {"level/level_state.cpp", "#include \"cli/options.h\"\n#include \"ui_tuilage.h\"\n", 2},
        {"listing/readers.cpp", "#include \"formats/tiled/map.h\"\n", 1},
        {"listing/readers.cpp",
         "#include <pugixml.hpp>\n#include <tinyxml2.h>\n#include <nlohmann/json.hpp>\n", 3},
        {"level/a.cpp", "#include <zlib.h>\n#include <zstd.h>\n", 2},
        {"picture/png_codec.cpp", "#include <spng.h>\n", 0},
        {"picture/png_writer.cpp", "#include <zlib.h>\n", 1},
        {"picture/png_writer.cpp", "#include <libdeflate.h>\n", 0},
        {"picture/png_writer.h", "#include <libdeflate.h>\n", 0},
        {"picture/png_codec.cpp", "#include <libdeflate.h>\n", 1},
        {"picture/bitmap.cpp", "#include <libdeflate.h>\n#include <zlib.h>\n", 2},
        {"level/png_writer.cpp", "#include <libdeflate.h>\n", 1},
        {"picture/png_writer.cpp", "#include <png.h>\n", 0},
        {"picture/bmp_decoder.cpp", "#include <spng.h>\n", 1},
        {"level/png_thing.cpp", "#include <spng.h>\n", 1},
        {"platform/a.cpp", "#include <gtest/gtest.h>\n", 1},
        {"platform/a.cpp", "#include \"level/level_state.h\"\n#include \"listing/syntax.h\"\n", 2},
        {"level/a.cpp", "#include \"platform/error.h\"\n#include \"listing/syntax.h\"\n", 1},
        {"listing/a.cpp", "#include \"platform/error.h\"\n#include \"level/level_file.h\"\n", 0},
        {"platform/a.cpp", "#include \"files/file_io.h\"\n#include \"picture/bitmap.h\"\n", 2},
        {"files/a.cpp", "#include \"platform/error.h\"\n#include \"picture/picture.h\"\n", 1},
        {"picture/a.cpp", "#include \"files/file_io.h\"\n#include \"level/level_state.h\"\n", 1},
        {"platform/a.cpp", "#include HEADER_OF(png)\n", 1},
        {"platform/a.cpp", "// #include <QString>\n#define INCLUDE_QT 0\n", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(refusedIncludes(c.file, c.text).size(), static_cast<std::size_t>(c.refused))
            << c.file << ":\n"
            << c.text;
    }
    EXPECT_EQ(refusedIncludes("platform/a.cpp", "\n\n#include <QString>"),
              std::vector<std::string>{"platform/a.cpp:3: QString (Qt)"});
}

// The C++ sources under the folders, as paths from the source root.
std::vector<std::string> sourceFiles(const fs::path& root, const std::vector<std::string>& folders) {
    std::vector<std::string> files;
    for (const std::string& folder : folders) {
        if (!fs::is_directory(root / folder)) continue;
        for (const auto& entry : fs::recursive_directory_iterator(root / folder)) {
            const std::string extension = entry.path().extension().string();
            if (entry.is_regular_file() && (extension == ".h" || extension == ".hpp" || extension == ".cpp" ||
                                            extension == ".cc" || extension == ".inc")) {
                files.push_back(fs::relative(entry.path(), root).generic_string());
            }
        }
    }
    return files;
}

TEST(CoreIncludes, NoCoreFileIncludesWhatItMayNotUse) {
    const fs::path root = TUILAGE_SOURCE_DIR;
    std::vector<std::string> refused;
    const std::vector<std::string> files = sourceFiles(root, coreLayers);
    for (const std::string& file : files) {
        for (const std::string& r : refusedIncludes(file, test::readBytes(root / file))) refused.push_back(r);
    }
    // The walk found the core at all: an empty one would pass for nothing.
    EXPECT_TRUE(fs::exists(root / "picture" / "bitmap.h")) << root;
    EXPECT_GT(files.size(), 0u);
    EXPECT_EQ(refused, std::vector<std::string>{});
}

// Outside the core too, PNG files are compressed by the PNG writer alone.
TEST(CoreIncludes, LibdeflateOnlyInThePngWriter) {
    const fs::path root = TUILAGE_SOURCE_DIR;
    const std::regex libdeflate(R"(^\s*#\s*include\s*[<"]libdeflate\.h[>"])");
    std::vector<std::string> refused;
    const std::vector<std::string> files =
        sourceFiles(root, {"platform", "files", "picture", "level", "listing", "editor", "cli", "formats",
                           "resources", "tests", "fuzz", "bench"});
    for (const std::string& file : files) {
        const std::string text = test::readBytes(root / file);
        std::size_t start = 0;
        for (int line = 1; start <= text.size(); ++line) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            if (std::regex_search(text.substr(start, end - start), libdeflate) &&
                refusal(file, "libdeflate.h")) {
                refused.push_back(file + ":" + std::to_string(line));
            }
            start = end + 1;
        }
    }
    EXPECT_GT(files.size(), 0u);
    EXPECT_EQ(refused, std::vector<std::string>{});
}

}  // namespace
}  // namespace tuilage
