// SPDX-License-Identifier: GPL-2.0-or-later
// Levels as Tiled maps: the TMX map a level goes out as, and the level read
// back from any finite map Tiled saves (TMX or JSON, every layer encoding).
#pragma once

#include <compare>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_state.h"

namespace tuilage::tiled {

// The tileset image of a map: the sheet's 16 x 16 tiles of 8 x 8 pixels.
inline constexpr int tilesetPixels = sheetPixels;
inline constexpr int tilesetTiles = sheetTiles * sheetTiles;

// Largest map or tileset file read; a 64 x 32 map in Tiled's most verbose
// encoding takes well under a megabyte.
inline constexpr std::size_t maxMapFileBytes = std::size_t{16} << 20;

struct TmxNames {
    std::string levelFile;    // for the messages
    std::string layerName;    // the level's name, shown as the layer's
    std::string tilesetName;  // the sheet's name
    std::string imageSource;  // the tileset image, relative to the map's folder
    // A tileset file of the sheet's, relative to the map's folder: the map
    // names it instead of a tileset of its own, so what Tiled keeps in it
    // (tile properties) stays. Empty: none.
    std::string externalTileset;
};

// The map of 64 x 32 cells of 8 x 8 pixels whose one CSV layer holds the
// level: cell n is global tile id n + 1 of the one 256-tile tileset. A cell
// outside 0..255 raises "LEVEL:LINE: cell (c, r) ..." naming it.
std::string writeTmx(const CellMap& map, const TmxNames& names);

enum class MapFormat { tmx, json, csv };

// The format a map's name says (.tmx; .tmj or .json; .csv, Tiled's CSV export
// of one layer), else what its first character shows.
MapFormat mapFormatOf(std::string_view path, std::span<const std::uint8_t> bytes);

struct TilesetFile {
    enum class Status { ok, cannotOpen, notRegular, tooLarge };
    Status status = Status::ok;
    std::string name;        // as the messages show it
    std::uint64_t size = 0;  // with tooLarge, the file's size
    std::vector<std::uint8_t> bytes;
};

// Which file a tileset source names (device and inode): a file named by many
// sources is read once.
struct FileKey {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    auto operator<=>(const FileKey&) const = default;
};

struct ReadOptions {
    std::string mapFile;                   // for the messages
    std::optional<std::string> layerName;  // else the first tile layer
    // The bytes of an external tileset, given its source as the map writes
    // it (at most maxMapFileBytes); none: no external tileset can be read.
    std::function<TilesetFile(const std::string& source)> loadTileset;
    // The file a source names, without reading it; none, or nullopt for a
    // source: that source is read whenever the map names it.
    std::function<std::optional<FileKey>(const std::string& source)> tilesetKey;
};

struct MapLevel {
    CellMap cells;  // the layer's cells, 0 where the map is smaller
    int width = 0;  // the map's size in cells
    int height = 0;
    std::string layerName;
    // What the map holds that the level does not keep, each "FILE:LINE: text"
    // or "FILE: text", in the order found: the caller warns with them.
    std::vector<std::string> warnings;
};

// The tile layer as level cells: a cell holds its tile's index in its
// tileset, an empty cell 0. Raises "FILE:LINE: message" (or "FILE: message"
// where no line is known) for a broken or truncated file and for what a
// level cannot hold: more than 64 x 32 cells, an infinite map, a flipped or
// rotated tile, a tile index over 999. Warns (MapLevel::warnings) of a map
// that is not orthogonal or whose cells are not 8 x 8, a hidden layer, a
// used tileset that is not 16 columns of 8 x 8 tiles, and cells of a second
// or later tileset.
MapLevel readMap(std::span<const std::uint8_t> bytes, MapFormat format, const ReadOptions& options);

}  // namespace tuilage::tiled
