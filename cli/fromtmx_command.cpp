// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm fromtmx: a Tiled map's tile layer (or Tiled's CSV export of
// one) back as a level text file, exactly as the editor saves it.
#include "cli/commands.h"
#include "cli/map_inputs.h"
#include "formats/tiled/tiled_map.h"
#include "formats/tiled/tiled_texts.h"
#include "level/level_file.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {
namespace {

constexpr Option layerOption{"--layer", "NAME", "the tile layer to read (default: the first one)"};
constexpr Option options[] = {outOption, checkOption, layerOption, strictOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("MAP");
    const std::vector<std::uint8_t> bytes = readMapFile(path);
    invocation.noteInput(path);
    MapTilesets tilesets(invocation, path);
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
