// tuilage-asm fromtmx: a Tiled map's tile layer back as a level text file,
// exactly as the editor saves it.
#include <unistd.h>

#include <filesystem>

#include "cli/commands.h"
#include "cli/inputs.h"
#include "formats/tiled/tiled_map.h"
#include "formats/tiled/tiled_texts.h"
#include "level/level_file.h"
#include "platform/error.h"
#include "platform/file_io.h"
#include "platform/messages.h"

namespace tuilage {
namespace {

namespace fs = std::filesystem;

constexpr Option layerOption{"--layer", "NAME", "the tile layer to read (default: the first one)"};
constexpr Option options[] = {outOption, checkOption, layerOption};
constexpr std::string_view wouldReplaceInput = "this is the map or its tileset; the level would replace it";

std::vector<std::uint8_t> readMapFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const ReadResult read = path == "-" ? readDescriptorCapped(STDIN_FILENO, tiled::maxMapFileBytes, bytes)
                                        : readFileCapped(path, tiled::maxMapFileBytes, bytes);
    if (read == ReadResult::cannotOpen) throw Error(formatMessage(msg::cannotOpenFile, path));
    if (read == ReadResult::tooLarge) {
        throw Error(
            fillText(tiled::text::atFile,
                     {path, fillText(tiled::text::fileTooLarge, {std::to_string(tiled::maxMapFileBytes)})}));
    }
    return bytes;
}

// A tileset the map names, relative to the map's folder; it is only read.
tiled::TilesetFile readTileset(const fs::path& folder, const std::string& source) {
    const fs::path resolved = fs::path(source).is_absolute() ? fs::path(source) : folder / source;
    tiled::TilesetFile file;
    file.name = resolved.string();
    const ReadResult read = readFileCapped(file.name, tiled::maxMapFileBytes, file.bytes);
    file.status = read == ReadResult::ok         ? tiled::TilesetFile::Status::ok
                  : read == ReadResult::tooLarge ? tiled::TilesetFile::Status::tooLarge
                                                 : tiled::TilesetFile::Status::cannotOpen;
    return file;
}

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("MAP");
    const std::vector<std::uint8_t> bytes = readMapFile(path);
    const fs::path folder = path == "-" ? fs::path(".") : fs::path(path).parent_path();
    std::vector<std::string> inputs{path};
    const tiled::ReadOptions options{path, invocation.value(layerOption), [&](const std::string& source) {
                                         tiled::TilesetFile file = readTileset(folder, source);
                                         inputs.push_back(file.name);
                                         return file;
                                     }};
    const tiled::MapLevel level = tiled::readMap(bytes, tiled::mapFormatOf(path, bytes), options);
    // The level never replaces the map or a tileset it came from.
    if (const std::optional<std::string> out = invocation.value(outOption)) {
        for (const std::string& input : inputs) {
            if (input != "-" && sameFile(input, *out))
                throw Error(*out + ": " + std::string(wouldReplaceInput));
        }
    }
    if (level.width < levelColumns || level.height < levelRows) {
        const std::string note =
            fillText(tiled::text::paddedNote, {std::to_string(level.width), std::to_string(level.height)});
        printDiagnostic(stderr, fillText(tiled::text::atFile, {path, note}));
    }
    std::string text;
    for (const std::string& line : levelFileLines(level.cells)) text += line + "\r\n";
    return invocation.deliver(text);
}

}  // namespace

const Command fromtmxCommand{
    "fromtmx",
    "the level text file of the Tiled map MAP (.tmx, .tmj, .json; \"-\":\n"
    "standard input): each cell of its first tile layer, or of --layer NAME,\n"
    "as its tile's number in its tileset",
    "MAP [--layer NAME] [-o LEVEL.txt | --check FILE]",
    options,
    run,
};

}  // namespace tuilage
