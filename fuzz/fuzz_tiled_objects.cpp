// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the object layer and tile property readers, the input read as
// a TMX map, a JSON map and a tileset; the part after a form feed (else the
// whole) as every template and tileset file the map names. What they accept
// must be entities inside the level and a table they fit.
#include <algorithm>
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
    const auto split = std::find(bytes.begin(), bytes.end(), std::uint8_t{'\f'});
    const std::span<const std::uint8_t> map =
        split == bytes.end() ? bytes : bytes.first(split - bytes.begin());
    const std::span<const std::uint8_t> named = split == bytes.end() ? bytes : bytes.subspan(map.size() + 1);
    const ObjectOptions objects{
        "map",
        std::nullopt,
        {{"hp", false, 0}, {"score", true, std::nullopt}},
        [named](const std::string& name) {
            return TilesetFile{TilesetFile::Status::ok, name, 0, {named.begin(), named.end()}};
        },
        // One file under every name, read once, as a file named many times is.
        [](const std::string&) {
            return std::optional<FileKey>(FileKey{1, 1});
        }};
    for (const MapFormat format : {MapFormat::tmx, MapFormat::json}) {
        EntityLayer layer;
        try {
            layer = readObjects(map, format, objects);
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
        // A record is x, y and kind, then a byte for hp and a word for score.
        const std::vector<EntityField> fields{{"hp", false}, {"score", true}};
        if (entityBytes(records, fields).size() != 1 + records.size() * (3 + 1 + 2)) std::abort();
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
