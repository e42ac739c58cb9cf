// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm fromtmx: a Tiled map's tile layer (or Tiled's CSV export of
// one) back as a level text file, exactly as the editor saves it.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "cli/commands.h"
#include "cli/inputs.h"
#include "files/file_io.h"
#include "formats/tiled/tiled_map.h"
#include "formats/tiled/tiled_texts.h"
#include "level/level_file.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {
namespace {

namespace fs = std::filesystem;

constexpr Option layerOption{"--layer", "NAME", "the tile layer to read (default: the first one)"};
constexpr Option options[] = {outOption, checkOption, layerOption, strictOption};

std::vector<std::uint8_t> readMapFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const ReadResult read = path == "-" ? readDescriptorCapped(STDIN_FILENO, tiled::maxMapFileBytes, bytes)
                                        : readFileCapped(path, tiled::maxMapFileBytes, bytes);
    if (read == ReadResult::cannotOpen) throw Error(formatMessage(text::cannotOpenFile, path));
    if (read == ReadResult::tooLarge) {
        throw Error(
            fillText(tiled::text::atFile,
                     {path, fillText(tiled::text::fileTooLarge, {std::to_string(tiled::maxMapFileBytes)})}));
    }
    return bytes;
}

// The tilesets a map names, relative to the map's folder: only read, and only
// when they are regular files, since a map can name any path; each one read
// is an input of the invocation.
class Tilesets {
public:
    Tilesets(Invocation& invocation, fs::path folder) : invocation_(invocation), folder_(std::move(folder)) {}

    std::string resolved(const std::string& source) const {
        return (fs::path(source).is_absolute() ? fs::path(source) : folder_ / source).string();
    }

    // Stat does not open, so a FIFO or a device named here never blocks.
    std::optional<tiled::FileKey> key(const std::string& source) const {
        struct stat st {};
        if (::stat(resolved(source).c_str(), &st) != 0) return std::nullopt;
        return tiled::FileKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
    }

    tiled::TilesetFile load(const std::string& source) {
        tiled::TilesetFile file;
        file.name = resolved(source);
        const ReadResult read = readRegularFileCapped(file.name, tiled::maxMapFileBytes, file.bytes);
        switch (read) {
            case ReadResult::ok:
                invocation_.noteInput(file.name);
                break;
            case ReadResult::cannotOpen:
                file.status = tiled::TilesetFile::Status::cannotOpen;
                break;
            case ReadResult::notRegular:
                file.status = tiled::TilesetFile::Status::notRegular;
                break;
            case ReadResult::tooLarge: {
                file.status = tiled::TilesetFile::Status::tooLarge;
                struct stat st {};
                if (::stat(file.name.c_str(), &st) == 0) file.size = static_cast<std::uint64_t>(st.st_size);
                break;
            }
        }
        return file;
    }

private:
    Invocation& invocation_;
    fs::path folder_;
};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("MAP");
    const std::vector<std::uint8_t> bytes = readMapFile(path);
    invocation.noteInput(path);
    Tilesets tilesets(invocation, path == "-" ? fs::path(".") : fs::path(path).parent_path());
    const tiled::ReadOptions options{path, invocation.value(layerOption),
                                     [&](const std::string& source) { return tilesets.load(source); },
                                     [&](const std::string& source) { return tilesets.key(source); }};
    const tiled::MapLevel level = tiled::readMap(bytes, tiled::mapFormatOf(path, bytes), options);
    for (const std::string& warning : level.warnings) invocation.warn(warning);
    // Nothing of the map is lost when it is smaller: a note, not a warning.
    if (level.width < levelColumns || level.height < levelRows) {
        invocation.note(fillText(tiled::text::atFile,
                                 {path, fillText(tiled::text::paddedNote, {std::to_string(level.width),
                                                                           std::to_string(level.height)})}));
    }
    return invocation.deliver(levelFileText(level.cells));
}

}  // namespace

const Command fromtmxCommand{
    "fromtmx",
    "the level text file of the Tiled map MAP (.tmx, .tmj, .json, or the\n"
    ".csv of Tiled's CSV export; \"-\": standard input): each cell of its\n"
    "first tile layer, or of --layer NAME, as its tile's number in its\n"
    "tileset; warns of what the level leaves behind (cells of other\n"
    "tilesets, a hidden layer, another grid)",
    "MAP [--layer NAME] [--strict] [-o LEVEL.txt | --check FILE]",
    options,
    run,
};

}  // namespace tuilage
