// SPDX-License-Identifier: GPL-2.0-or-later
// A game's data beyond the level's cells, read from Tiled: the objects of one
// object layer as cells, kinds and fields, and a flag byte per tile of a tileset.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "formats/tiled/tiled_map.h"

namespace tuilage::tiled {

// One field of an object's record: an integer or boolean property, a byte or
// a little-endian word.
struct ObjectField {
    std::string name;
    bool word = false;
    std::optional<std::int64_t> fallback;  // the value of an object that lacks the property
};

// The lowest and highest value a field holds: a byte -128..255, a word
// -32768..65535 (a negative one stored in two's complement).
std::int64_t fieldLowest(const ObjectField& field);
std::int64_t fieldHighest(const ObjectField& field);

struct ObjectOptions {
    std::string mapFile;                   // for the messages
    std::optional<std::string> layerName;  // else the first object layer
    std::vector<ObjectField> fields;
    // A tileset or template file the map names, by its path as the map
    // gives it (a template's tileset joined to the template's folder), read
    // as readMap reads a tileset; none: no such file can be read.
    std::function<TilesetFile(const std::string& source)> loadFile;
    // The file a path names, without reading it: a file named by many is read once.
    std::function<std::optional<FileKey>(const std::string& source)> fileKey;
};

// One object as a game places it.
struct MapEntity {
    int column = 0;
    int row = 0;
    std::string type;                  // Tiled's type (class); empty: none
    std::vector<std::int64_t> values;  // one a field, in its range
};

struct EntityLayer {
    std::string layerName;
    std::vector<MapEntity> entities;  // in the layer's order
    // "FILE:LINE: object ID: text" each, in the order found: the caller warns with them.
    std::vector<std::string> warnings;
};

// The most objects a table holds: its count is one byte.
inline constexpr std::size_t maxEntities = 255;

// The objects of the layer, each at its cell: the top-left corner of what
// Tiled draws (a tile object stands on its bottom-left corner, any other hangs
// from its x and y; a rotated one turns around that point), divided by the
// map's cell size and rounded down (with a warning when it is not on a cell).
// A tile object takes its type and properties from its tile where it sets
// none; a template instance takes what it does not set from its template
// (itself maybe a tile object). Raises "FILE:LINE: object ID: message" for
// an object outside 64 x 32 cells, more than 255 objects, a field an object
// lacks without a fallback, a field that is not an integer or boolean or out
// of its range, a template that cannot be read; "FILE:LINE: message" for a
// broken map, template or tileset. Warns of an object with no type (kind 0),
// of shapes other than points, rectangles and tiles, and of a rotation that
// is not a quarter turn. A CSV export holds no objects: it is refused.
EntityLayer readObjects(std::span<const std::uint8_t> bytes, MapFormat format, const ObjectOptions& options);

// At most this many flags fit a byte.
inline constexpr std::size_t maxTileFlags = 8;

struct TileFlagOptions {
    std::string file;  // for the messages
    std::vector<std::string> flags;
    // The external tileset a map names, read as readMap reads one.
    std::function<TilesetFile(const std::string& source)> loadTileset;
};

struct TileFlags {
    std::array<std::uint8_t, tilesetTiles> bytes{};  // bit k: the tile's flag k is true
    std::vector<std::string> warnings;
};

// The flags of the tiles of a tileset file (.tsx, .tsj, .json), or of the
// first tileset of a map: bit k of a tile's byte is its boolean property
// named flags[k]. Raises "FILE:LINE: message" for a property of that name
// that is not a boolean and for a broken file; warns of flags set on a tile
// past the sheet's 256.
TileFlags readTileFlags(std::span<const std::uint8_t> bytes, const TileFlagOptions& options);

}  // namespace tuilage::tiled
