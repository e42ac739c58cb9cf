// tuilage-asm fromtmx: a Tiled map's tile layer back as a level text file,
// exactly as the editor saves it.
#include <unistd.h>

#include <filesystem>

#include "cli/commands.h"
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

std::vector<std::uint8_t> readMapFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const ReadResult read = path == "-" ? readDescriptorCapped(STDIN_FILENO, tiled::maxMapFileBytes, bytes)
                                        : readFileCapped(path, tiled::maxMapFileBytes, bytes);
    if (read == ReadResult::cannotOpen) throw Error(formatMessage(msg::cannotOpenFile, path));
    if (read == ReadResult::tooLarge) {
        throw Error(tiled::fillText(
            tiled::text::atFile,
            {path, tiled::fillText(tiled::text::fileTooLarge, {std::to_string(tiled::maxMapFileBytes)})}));
    }
    return bytes;
}

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("MAP");
    const std::vector<std::uint8_t> bytes = readMapFile(path);
    // A tileset the map names lies relative to the map's folder; it is only read.
    const fs::path folder = path == "-" ? fs::path(".") : fs::path(path).parent_path();
    tiled::ReadOptions options{
        path, invocation.value(layerOption), [&folder](const std::string& source) {
            const fs::path resolved = fs::path(source).is_absolute() ? fs::path(source) : folder / source;
            tiled::TilesetFile file;
            file.name = resolved.string();
            const ReadResult read = readFileCapped(file.name, tiled::maxMapFileBytes, file.bytes);
            file.status = read == ReadResult::ok         ? tiled::TilesetFile::Status::ok
                          : read == ReadResult::tooLarge ? tiled::TilesetFile::Status::tooLarge
                                                         : tiled::TilesetFile::Status::cannotOpen;
            return file;
        }};
    const tiled::MapLevel level = tiled::readMap(bytes, tiled::mapFormatOf(path, bytes), options);
    if (level.width < levelColumns || level.height < levelRows) {
        printDiagnostic(stderr, tiled::fillText(tiled::text::atFile,
                                                {path, tiled::fillText(tiled::text::paddedNote,
                                                                       {std::to_string(level.width),
                                                                        std::to_string(level.height)})}));
    }
    std::string text;
    for (const std::string& line : levelFileLines(level.cells)) text += line + "\r\n";
    return invocation.deliver(text);
}

}  // namespace

const Command fromtmxCommand{
    "fromtmx",
    "the level text file of a Tiled map MAP (.tmx, .tmj, .json): the cells of\n"
    "its first tile layer, or of --layer NAME, as tile numbers of their tilesets",
    "MAP [--layer NAME] [-o LEVEL.txt | --check FILE]",
    options,
    run,
};

}  // namespace tuilage
