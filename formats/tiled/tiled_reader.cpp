// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a level back from a Tiled map: each form reduced to the same parts
// (tmx_reader, json_reader), its external tilesets read once each, then the
// layer checked cell by cell; Tiled's CSV export read on its own (csv_reader).
#include <algorithm>

#include "files/file_name.h"
#include "formats/tiled/json_lines.h"
#include "formats/tiled/reader_parts.h"

namespace tuilage::tiled {

// Files are remembered by what tilesetKey returns, not by the name the map writes, so two
// spellings of one file share an entry. A file that is refused throws before the entry is made, so
// nothing half read is kept.
Tileset MapReading::externalTileset(const std::string& sourceName, std::uint32_t firstGid, const Source& map,
                                    const std::function<long()>& line) {
    const std::optional<FileKey> key = options_.tilesetKey ? options_.tilesetKey(sourceName) : std::nullopt;
    if (key) {
        if (const auto known = read_.find(*key); known != read_.end()) {
            Tileset tileset = known->second;
            // The entry holds the first id of the reference that read the file. A map may name one
            // file at 1 and again at 257, so the copy takes the id asked for now and the entry
            // stays as it is.
            tileset.firstGid = firstGid;
            return tileset;
        }
    }
    const TilesetFile file = namedFile(options_.loadTileset, sourceName, map, line, tilesetTexts);
    // Source holds a view of the bytes, not a copy, so file must outlive it.
    const Source source(file.name, file.bytes);
    const bool asJson = tilesetIsJson(sourceName, file.bytes);
    const Tileset tileset = asJson ? readTsj(source, firstGid) : readTsx(source, firstGid);
    if (key) read_.emplace(*key, tileset);
    return tileset;
}

namespace {

// The map's tilesets in the order of their first ids, as Tiled lists them.
std::vector<const Tileset*> byFirstGid(const std::vector<Tileset>& tilesets) {
    std::vector<const Tileset*> sorted;
    for (const Tileset& tileset : tilesets) sorted.push_back(&tileset);
    // Stable, so tilesets with the same first id keep the map's order; the search for a cell's
    // owner relies on that.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Tileset* a, const Tileset* b) { return a->firstGid < b->firstGid; });
    return sorted;
}

// Turns global ids into level cells, refusing at the first one a level cannot hold. It divides by
// parts.width, which must not be 0 when there are gids. source must be the file parts was read
// from, or the lines looked up later are wrong.
MapLevel cellsOf(const MapParts& parts, const Source& source) {
    MapLevel level;
    level.width = parts.width;
    level.height = parts.height;
    level.layerName = parts.layer.name;
    level.warnings = parts.warnings;
    const LayerGids& layer = parts.layer;
    // Every cell's line, found in one pass when a message first needs one.
    std::optional<std::vector<long>> lines;
    // Lines the reader already noted win; otherwise they come from the JSON path, then the byte
    // offsets, then dataLine.
    const auto lineOf = [&](std::size_t i) {
        if (!layer.lines.empty()) return layer.lines[i];
        if (!lines) {
            if (layer.jsonData && layer.jsonElements) {
                lines = jsonElementLines(source, *layer.jsonData);
            } else if (layer.jsonData) {
                // One line for the whole string: the last return below gives it to all cells
                // through back().
                lines = std::vector<long>{jsonLine(source, *layer.jsonData)};
            } else {
                lines.emplace();
                for (const std::ptrdiff_t offset : layer.offsets) lines->push_back(source.lineAt(offset));
            }
        }
        if (lines->empty()) return layer.dataLine;
        return i < lines->size() ? (*lines)[i] : lines->back();
    };
    const std::vector<const Tileset*> tilesets = byFirstGid(parts.tilesets);
    struct Use {
        std::size_t cells = 0;
        std::size_t first = 0;  // the first cell's index
    };
    // Runs parallel to the sorted tilesets, not to parts.tilesets.
    std::vector<Use> uses(tilesets.size());
    for (std::size_t i = 0; i < layer.gids.size(); ++i) {
        // For example 0x80000005 splits into flags 0x80000000 and gid 5, which in a tileset
        // starting at 1 is tile 4.
        const std::uint32_t flags = layer.gids[i] & flipBits;
        const std::uint32_t gid = layer.gids[i] & ~flipBits;
        std::int64_t tile = 0;
        if (gid == 0 && flags != 0)
            source.failAtLine(lineOf(i), cellName(i, parts.width, {"0"}, text::flippedTile));
        // With first ids 1 and 257, gid 256 finds 257 as the next one up, so its owner starts at 1
        // and it is tile 255; gid 257 finds the end and is tile 0 of the second.
        if (gid != 0) {
            // The owner is the tileset of the highest first id at or below gid.
            const auto after =
                std::upper_bound(tilesets.begin(), tilesets.end(), gid,
                                 [](std::uint32_t g, const Tileset* t) { return g < t->firstGid; });
            if (after == tilesets.begin())
                source.failAtLine(lineOf(i), cellName(i, parts.width, {number(gid)}, text::noTileset));
            // Stepping back is valid because begin was refused above. Among equal first ids the
            // search lands on the last, and the loop walks back to the one listed first.
            auto owner = after - 1;
            while (owner != tilesets.begin() && (*(owner - 1))->firstGid == (*owner)->firstGid) --owner;
            const Tileset& tileset = **owner;
            tile = static_cast<std::int64_t>(gid) - tileset.firstGid;
            // Named as Tiled's tileset panel numbers it, not by its global id.
            if (flags != 0)
                source.failAtLine(lineOf(i), cellName(i, parts.width, {number(tile)}, text::flippedTile));
            // Tiles count from 0, so with 256 tiles 255 passes and 256 is refused. A tileset
            // without this count is held only to the 999 below.
            if (tileset.imageTiles && tile >= *tileset.imageTiles) {
                source.failAtLine(
                    lineOf(i),
                    cellName(i, parts.width, {number(gid), tileset.name, number(*tileset.imageTiles)},
                             text::pastTileset));
            }
            if (tile > 999) {
                source.failAtLine(lineOf(i),
                                  cellName(i, parts.width, {number(tile), tileset.name}, text::indexOver999));
            }
            Use& use = uses[static_cast<std::size_t>(owner - tilesets.begin())];
            if (use.cells++ == 0) use.first = i;
        }
        // Cells run row by row: in a map 40 wide, index 85 is column 5, row 2.
        level.cells.set(static_cast<int>(i % static_cast<std::size_t>(parts.width)),
                        static_cast<int>(i / static_cast<std::size_t>(parts.width)),
                        static_cast<std::int32_t>(tile));
    }

    // What the used tilesets leave behind, once for each.
    for (std::size_t t = 0; t < tilesets.size(); ++t) {
        if (uses[t].cells == 0) continue;
        const std::optional<std::string>& shape = tilesets[t]->shapeWarning;
        // One file named at two first ids brings the same text twice, so equal texts are added
        // once.
        if (shape && std::find(level.warnings.begin(), level.warnings.end(), *shape) == level.warnings.end())
            level.warnings.push_back(*shape);
    }
    // Starts at 1 because the tileset with the lowest first id is the one the others are compared
    // with, even when no cell uses it.
    for (std::size_t t = 1; t < tilesets.size(); ++t) {
        const Use& use = uses[t];
        if (use.cells == 0) continue;
        const std::string ordinal = number(static_cast<std::int64_t>(t + 1));
        // Cannot wrap below 0, as unused tilesets were skipped above: 5 cells give the first by
        // its place and "4 more".
        const std::string more = number(static_cast<std::int64_t>(use.cells - 1));
        level.warnings.push_back(source.at(
            lineOf(use.first),
            use.cells == 1
                ? cellName(use.first, parts.width, {ordinal, tilesets[t]->name, tilesets[0]->name},
                           text::laterTilesetCell)
                : cellName(use.first, parts.width, {more, ordinal, tilesets[t]->name, tilesets[0]->name},
                           text::laterTilesetCells)));
    }
    return level;
}

}  // namespace

// The name decides before the content does: a .tmx file holding JSON is still read as TMX. Bytes
// count only when the extension is none of the known ones.
MapFormat mapFormatOf(std::string_view path, std::span<const std::uint8_t> bytes) {
    if (isJsonName(path)) return MapFormat::json;
    const std::string extension = lowerExtension(path);
    if (extension == "tmx") return MapFormat::tmx;
    if (extension == "csv") return MapFormat::csv;
    if (looksLikeJson(bytes)) return MapFormat::json;
    // Tiled's CSV export starts with a tile number; a TMX map with "<".
    for (const std::uint8_t b : withoutByteOrderMark(bytes)) {
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r') continue;
        return b == '-' || (b >= '0' && b <= '9') ? MapFormat::csv : MapFormat::tmx;
    }
    // Reached when the file is empty or holds nothing but blanks.
    return MapFormat::tmx;
}

MapLevel readMap(std::span<const std::uint8_t> bytes, MapFormat format, const ReadOptions& options) {
    const Source source(options.mapFile, bytes);
    // A CSV export needs no tilesets to turn its numbers into cells, so it goes past MapReading
    // and cellsOf.
    if (format == MapFormat::csv) return readCsvExport(source, options);
    MapReading reading(options);
    const MapParts parts = format == MapFormat::tmx ? readTmx(source, reading) : readJson(source, reading);
    return cellsOf(parts, source);
}

}  // namespace tuilage::tiled
