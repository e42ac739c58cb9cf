// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the Tiled map reader, the input read as TMX, as JSON and as
// Tiled's CSV export (and as any external tileset it names, read once); what
// it accepts must be a level that the map writer writes and the reader reads
// back to the same cells.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/tiled/tiled_map.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tuilage;
    using namespace tuilage::tiled;
    if (size > maxMapFileBytes) return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    // Every source names the one file, so a second reference takes the tileset already read.
    const ReadOptions options{
        "map", std::nullopt,
        [bytes](const std::string&) {
            return TilesetFile{TilesetFile::Status::ok, "tileset", 0, {bytes.begin(), bytes.end()}};
        },
        [](const std::string&) {
            return std::optional<FileKey>(FileKey{1, 1});
        }};
    for (const MapFormat format : {MapFormat::tmx, MapFormat::json, MapFormat::csv}) {
        MapLevel level;
        try {
            level = readMap(bytes, format, options);
        } catch (const Error&) {
            continue;
        }
        if (level.width < 1 || level.width > levelColumns || level.height < 1 || level.height > levelRows)
            std::abort();
        bool shownByTiled = true;
        for (int column = 0; column < levelColumns; ++column) {
            for (int row = 0; row < levelRows; ++row) {
                const std::int32_t cell = level.cells.get(column, row);
                if (cell < 0 || cell > 999) std::abort();
                if ((column >= level.width || row >= level.height) && cell != 0) std::abort();
                shownByTiled = shownByTiled && cell < tilesetTiles;
            }
        }
        if (!shownByTiled) continue;
        const std::string tmx =
            writeTmx(level.cells, TmxNames{"level", level.layerName, "sheet", "level.tileset.png", ""});
        const std::span<const std::uint8_t> written(reinterpret_cast<const std::uint8_t*>(tmx.data()),
                                                    tmx.size());
        if (readMap(written, MapFormat::tmx, ReadOptions{"level.tmx", std::nullopt, {}, {}}).cells !=
            level.cells) {
            std::abort();
        }
    }
    return 0;
}
