// tuilage-asm: the editor's listings and level picture from the command line,
// byte for byte as the window makes them, for build pipelines.
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_file.h"
#include "level/level_picture.h"
#include "level/listings.h"
#include "platform/decoders.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/line_list.h"
#include "platform/messages.h"
#include "platform/picture.h"
#include "resources/embedded.h"

#ifndef TUILAGE_VERSION
#define TUILAGE_VERSION "0"
#endif

namespace tuilage {
namespace {

constexpr std::string_view usageText =
    "usage: tuilage-asm level LEVEL [-o OUT | --check FILE] [--crlf]\n"
    "       tuilage-asm tiles [SHEET] [-o OUT | --check FILE] [--crlf]\n"
    "       tuilage-asm render LEVEL [--sheet SHEET] -o OUT.png\n"
    "       tuilage-asm --help | --version\n";

constexpr std::string_view helpText =
    "\n"
    "  level   the level listing of the level text file LEVEL (\"-\": standard input)\n"
    "  tiles   the tile listing of the picture SHEET (bmp, ico, emf, wmf, png),\n"
    "          or of the built-in default sheet\n"
    "  render  the level picture of LEVEL drawn with SHEET (default: built-in sheet)\n"
    "\n"
    "  -o OUT        write to OUT (replaced atomically) instead of standard output\n"
    "  --check FILE  exit 0 when FILE already holds exactly what would be written,\n"
    "                else exit 1\n"
    "  --crlf        end lines with CR LF instead of LF\n"
    "\n"
    "Errors go to standard error with exit status 1; usage errors exit with 2.\n";

struct UsageError {
    std::string text;
};

struct Options {
    std::string command;
    std::vector<std::string> inputs;
    std::optional<std::string> out;
    std::optional<std::string> check;
    std::optional<std::string> sheet;
    bool crlf = false;
};

Options parse(int argc, char** argv) {
    Options options;
    if (argc < 2) throw UsageError{"missing command"};
    options.command = argv[1];
    for (int i = 2; i < argc; ++i) {
        const std::string_view arg = argv[i];
        const auto value = [&]() -> std::string {
            if (i + 1 >= argc) throw UsageError{std::string(arg) + " needs a value"};
            return argv[++i];
        };
        if (arg == "-o") {
            options.out = value();
        } else if (arg == "--check") {
            options.check = value();
        } else if (arg == "--sheet" && options.command == "render") {
            options.sheet = value();
        } else if (arg == "--crlf" && options.command != "render") {
            options.crlf = true;
        } else if (arg == "--") {
            for (++i; i < argc; ++i) options.inputs.emplace_back(argv[i]);
        } else if (arg.size() > 1 && arg[0] == '-') {
            throw UsageError{"unknown option " + std::string(arg)};
        } else {
            options.inputs.emplace_back(arg);
        }
    }
    if (options.out && options.check) throw UsageError{"-o and --check exclude each other"};
    if (options.command == "level" && options.inputs.size() != 1) throw UsageError{"level needs one LEVEL"};
    if (options.command == "tiles" && options.inputs.size() > 1) throw UsageError{"tiles takes one SHEET at most"};
    if (options.command == "render") {
        if (options.inputs.size() != 1) throw UsageError{"render needs one LEVEL"};
        if (!options.out) throw UsageError{"render needs -o OUT.png"};
        if (options.check) throw UsageError{"render has no --check"};
    }
    if (options.command != "level" && options.command != "tiles" && options.command != "render") {
        throw UsageError{"unknown command " + options.command};
    }
    return options;
}

// The level text file as the editor's text area holds it after loading it.
LineList readLevelText(const std::string& path) {
    LineList lines;
    if (path == "-") {
        lines.loadFromDescriptor(STDIN_FILENO, path);
    } else {
        lines.loadFromFile(path);
    }
    return lines;
}

// Walks the cells in the editor's load order, stopping at the first bad field.
template <typename Store>
void forEachCell(const LineList& lines, Store&& store) {
    loadLevelCells([&lines](int row) { return lines.line(static_cast<std::size_t>(row)); }, store);
}

Bitmap sheetOf(const std::optional<std::string>& path) {
    if (!path) return decodeBmp(defaultSheetBmp());
    Picture picture = loadPicture(*path);
    return std::move(picture.asBitmap());
}

std::string levelOutput(const Options& options) {
    CellMap map;
    forEachCell(readLevelText(options.inputs[0]),
                [&map](int column, int row, std::int32_t value) { map.set(column, row, value); });
    return withLineEnds(levelListing(map), options.crlf ? "\r\n" : "\n");
}

std::string tilesOutput(const Options& options) {
    const std::optional<std::string> path =
        options.inputs.empty() ? std::nullopt : std::optional<std::string>(options.inputs[0]);
    return withLineEnds(tileListing(sheetOf(path)), options.crlf ? "\r\n" : "\n");
}

std::string renderOutput(const Options& options) {
    const LineList lines = readLevelText(options.inputs[0]);
    const Bitmap sheet = sheetOf(options.sheet);
    Bitmap level = decodeBmp(blankLevelBmp());
    forEachCell(lines, [&](int column, int row, std::int32_t value) { drawCell(sheet, level, column, row, value); });
    const std::vector<std::uint8_t> png = encodePng(level);
    return std::string(reinterpret_cast<const char*>(png.data()), png.size());
}

bool writeStdout(std::string_view bytes) {
    return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() && std::fflush(stdout) == 0;
}

int run(const Options& options) {
    std::string output;
    if (options.command == "level") {
        output = levelOutput(options);
    } else if (options.command == "tiles") {
        output = tilesOutput(options);
    } else {
        output = renderOutput(options);
    }

    if (options.check) {
        std::vector<std::uint8_t> current;
        const ReadResult read = readFileCapped(*options.check, output.size(), current);
        if (read == ReadResult::cannotOpen) throw Error(formatMessage(msg::cannotOpenFile, *options.check));
        if (read == ReadResult::ok && std::string_view(reinterpret_cast<const char*>(current.data()),
                                                       current.size()) == output) {
            return 0;
        }
        std::fprintf(stderr, "tuilage-asm: %s is out of date\n", options.check->c_str());
        return 1;
    }
    if (options.out) {
        writeFileAtomic(*options.out, output);
        return 0;
    }
    if (!writeStdout(output)) throw Error(std::string(msg::streamWriteError));
    return 0;
}

}  // namespace
}  // namespace tuilage

int main(int argc, char** argv) {
    using namespace tuilage;
    if (argc == 2 && (std::string_view(argv[1]) == "--help" || std::string_view(argv[1]) == "-h")) {
        std::fputs(usageText.data(), stdout);
        std::fputs(helpText.data(), stdout);
        return 0;
    }
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::puts("tuilage-asm " TUILAGE_VERSION);
        return 0;
    }
    try {
        return run(parse(argc, argv));
    } catch (const UsageError& e) {
        std::fprintf(stderr, "tuilage-asm: %s\n%s", e.text.c_str(), usageText.data());
        return 2;
    } catch (const Error& e) {
        // Written whole: a field quoted in the text may hold any byte, NUL included.
        const std::string text = "tuilage-asm: " + withFullStop(e.message()) + "\n";
        std::fwrite(text.data(), 1, text.size(), stderr);
        return 1;
    } catch (const std::bad_alloc&) {
        std::fputs("tuilage-asm: out of memory\n", stderr);
        return 1;
    }
}
