// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the object layer and tile property readers, the input read as
// a TMX map, a JSON map and a tileset (and as the tileset file a map names);
// what they accept must be entities inside the level and a table they fit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "formats/tiled/tiled_objects.h"
#include "listing/game_tables.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tuilage;
    using namespace tuilage::tiled;
    if (size > maxMapFileBytes) return 0;
    const std::span<const std::uint8_t> bytes(data, size);
    const ObjectOptions objects{"map", std::nullopt, {{"hp", false, 0}, {"score", true, std::nullopt}}};
    for (const MapFormat format : {MapFormat::tmx, MapFormat::json}) {
        EntityLayer layer;
        try {
            layer = readObjects(bytes, format, objects);
        } catch (const Error&) {
            continue;
        }
        if (layer.entities.size() > maxEntities) std::abort();
        std::vector<EntityRecord> records;
        for (const MapEntity& entity : layer.entities) {
            if (entity.column < 0 || entity.column >= levelColumns || entity.row < 0 ||
                entity.row >= levelRows)
                std::abort();
            if (entity.values.size() != objects.fields.size()) std::abort();
            for (std::size_t f = 0; f < entity.values.size(); ++f) {
                if (entity.values[f] < fieldLowest(objects.fields[f]) ||
                    entity.values[f] > fieldHighest(objects.fields[f]))
                    std::abort();
            }
            records.push_back({entity.column, entity.row, entity.type, entity.values});
        }
        const std::vector<EntityField> fields{{"hp", false}, {"score", true}};
        if (entityBytes(records, fields).size() != 1 + records.size() * 4) std::abort();
    }
    for (const std::string name : {"tiles.tsx", "tiles.tsj"}) {
        const TileFlagOptions options{
            name, {"solid", "ladder"}, [bytes](const std::string&) {
                return TilesetFile{TilesetFile::Status::ok, "tileset", 0, {bytes.begin(), bytes.end()}};
            }};
        try {
            const TileFlags flags = readTileFlags(bytes, options);
            for (const std::uint8_t byte : flags.bytes) {
                if (byte > 3) std::abort();
            }
        } catch (const Error&) {
        }
    }
    return 0;
}
