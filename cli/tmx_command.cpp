// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm tmx: a level as a Tiled map, with the sheet written beside it
// as the map's tileset image.
#include <filesystem>

#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/texts.h"
#include "files/file_io.h"
#include "files/file_name.h"
#include "formats/tiled/tiled_map.h"
#include "picture/png_writer.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {
namespace {

namespace fs = std::filesystem;

constexpr Option tilesetOption{"--tileset", "FILE",
                               "name the Tiled tileset FILE (.tsx, .tsj) in the map instead of a\n"
                               "tileset of its own; by default SHEET's own beside it (tiles.tsx for\n"
                               "tiles.png) when there is one, so that tile properties set in Tiled\n"
                               "are kept"};
constexpr Option options[] = {outOption, sheetOption, strictOption, tilesetOption};

bool regularFile(const fs::path& path) {
    std::error_code error;
    return fs::is_regular_file(path, error);
}

// The tileset file the map names, as a path from the map's folder; empty: none.
std::string externalTileset(const Invocation& invocation, const std::optional<std::string>& sheetPath,
                            const std::string& mapPath) {
    std::optional<fs::path> tileset;
    if (const auto given = invocation.value(tilesetOption)) {
        if (!regularFile(*given)) throw Error(formatMessage(text::cannotOpenFile, *given));
        tileset = *given;
    } else if (sheetPath && *sheetPath != "-") {
        const fs::path beside = fs::path(*sheetPath).replace_extension(".tsx");
        if (regularFile(beside)) tileset = beside;
    }
    if (!tileset) return {};
    std::error_code error;
    const fs::path absolute = fs::absolute(*tileset, error);
    const fs::path folder = fs::absolute(fs::path(mapPath).parent_path(), error);
    const fs::path relative = absolute.lexically_normal().lexically_relative(folder.lexically_normal());
    return (relative.empty() ? absolute : relative).generic_string();
}

// MAP.tmx's image: MAP.tileset.png, which no map ending in .tmx can be.
std::string tilesetImagePath(const std::string& mapPath) {
    fs::path image(mapPath);
    if (lowerExtension(mapPath) == "tmx") image.replace_extension();
    return image.string() + ".tileset.png";
}

std::string stemOf(const std::string& path, const char* fallback) {
    const std::string stem = fs::path(path).stem().string();
    return stem.empty() || path == "-" ? fallback : stem;
}

// The tileset image: the sheet's first 128 x 128 pixels as loaded, white
// where the sheet is smaller (those pixels list as white too).
Bitmap tilesetImage(const Bitmap& sheet) {
    Bitmap image(tiled::tilesetPixels, tiled::tilesetPixels, clWhite);
    image.copyRect(sheet, Rect{0, 0, tiled::tilesetPixels, tiled::tilesetPixels}, 0, 0);
    return image;
}

int run(Invocation& invocation) {
    const std::string& levelPath = invocation.oneOperand("LEVEL");
    const std::optional<std::string> mapPath = invocation.value(outOption);
    if (!mapPath) throw UsageError{fillText(text::needsOutput, {"tmx", "MAP.tmx"})};
    const std::optional<std::string> sheetPath = invocation.value(sheetOption);
    const std::string imagePath = tilesetImagePath(*mapPath);

    const CellMap map = readLevelMap(invocation, levelPath);
    const tiled::TmxNames names{
        levelPath, stemOf(levelPath, "level"), sheetPath ? stemOf(*sheetPath, "sheet") : "sheet",
        fs::path(imagePath).filename().string(), externalTileset(invocation, sheetPath, *mapPath)};
    const std::string tmx = tiled::writeTmx(map, names);
    const Bitmap sheet = loadSheet(invocation, sheetPath);
    if (sheetPath) warnAboutSheetSize(invocation, *sheetPath, sheet);
    const std::vector<std::uint8_t> png = encodePng(tilesetImage(sheet));

    // Both or neither: the map never names an image that is not there, nor an old image a new map.
    const FileWrite image[] = {
        {imagePath, std::string_view(reinterpret_cast<const char*>(png.data()), png.size())}};
    return invocation.deliver(tmx, Invocation::Output::text, image);
}

}  // namespace

const Command tmxCommand{
    "tmx",
    "the level LEVEL as a Tiled map of one tile layer, its tileset image\n"
    "(MAP.tileset.png beside MAP.tmx) from SHEET or the built-in sheet;\n"
    "the map's tileset is SHEET's .tsx file beside it, or --tileset FILE,\n"
    "when there is one",
    "LEVEL [--sheet SHEET] [--tileset FILE] -o MAP.tmx",
    options,
    run,
};

}  // namespace tuilage
