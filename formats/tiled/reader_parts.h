// SPDX-License-Identifier: GPL-2.0-or-later
// What the map readers share: the file being read with its lines, the parts
// every map form is reduced to, and the checks on numbers and layer data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "formats/tiled/layer_data.h"
#include "formats/tiled/tiled_map.h"
#include "formats/tiled/tiled_objects.h"
#include "formats/tiled/tiled_texts.h"

namespace tuilage::tiled {

inline constexpr std::int64_t maxMapSide = 1 << 24;  // anything over 64 x 32 is refused anyway
inline constexpr std::int64_t maxGid = 0xFFFFFFFF;
inline constexpr std::int64_t maxFirstGid = 0x0FFFFFFF;  // the bits above are the flip flags
inline constexpr std::uint32_t flipBits = 0xF0000000u;   // horizontal, vertical, diagonal, hexagonal 120
inline constexpr int maxLayerDepth = 64;

// One file being read: its name for the messages and its lines on demand.
class Source {
public:
    Source(std::string name, std::span<const std::uint8_t> bytes) : name_(std::move(name)), bytes_(bytes) {}
    const std::string& name() const { return name_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // The 1-based line of a byte offset; 0 when it is not known. Counted on
    // from the offset asked last, so offsets asked in file order cost one
    // pass over the file in all.
    long lineAt(std::ptrdiff_t offset) const;
    // "NAME:LINE: message", or "NAME: message" for line 0.
    std::string at(long line, const std::string& message) const;
    [[noreturn]] void failAtLine(long line, const std::string& message) const;
    [[noreturn]] void fail(std::ptrdiff_t offset, const std::string& message) const;

private:
    std::string name_;
    std::span<const std::uint8_t> bytes_;
    mutable std::size_t countedTo_ = 0;
    mutable long linesBefore_ = 1;  // the line that byte countedTo_ is on
};

// Where a value sits in a JSON file: the keys and indexes from the top down.
using JsonPath = std::vector<std::string>;

inline JsonPath operator/(JsonPath path, std::string step) {
    path.push_back(std::move(step));
    return path;
}

inline JsonPath operator/(JsonPath path, std::size_t index) {
    return std::move(path) / std::to_string(index);
}

struct Tileset {
    std::uint32_t firstGid = 0;
    std::string name;
    std::optional<std::int64_t> imageTiles;  // the tile count of a tileset cut from one image
    // "FILE:LINE: text" when it is not cut like the sheet (16 columns of
    // 8 x 8 tiles); said only when a cell of the layer uses it.
    std::optional<std::string> shapeWarning;
};

struct LayerGids {
    std::string name;
    std::vector<std::uint32_t> gids;
    std::vector<long> lines;              // the line of each gid, or empty
    std::vector<std::ptrdiff_t> offsets;  // else the byte offset of each gid, or empty: dataLine for all
    long dataLine = 0;
    // A JSON layer's data, whose lines are looked up only for an error: each
    // gid's own element, or the whole string of Base64 data.
    std::optional<JsonPath> jsonData;
    bool jsonElements = false;
};

struct MapParts {
    int width = 0;
    int height = 0;
    std::vector<Tileset> tilesets;
    LayerGids layer;
    std::vector<std::string> warnings;  // found while reading, each "FILE:LINE: text"
};

// What one readMap call keeps while it reads: its options and the tilesets
// read so far, by file.
class MapReading {
public:
    explicit MapReading(const ReadOptions& options) : options_(options) {}
    const ReadOptions& options() const { return options_; }

    // The tileset file a map names at firstGid; line: where the map names it,
    // looked up only for a message.
    Tileset externalTileset(const std::string& sourceName, std::uint32_t firstGid, const Source& map,
                            const std::function<long()>& line);

private:
    const ReadOptions& options_;
    std::map<FileKey, Tileset> read_;
};

std::string number(std::int64_t value);

// What a refusal of a file that another names says, for a tileset or a template.
struct NamedFileTexts {
    std::string_view cannotOpen;
    std::string_view notRegular;
    std::string_view tooLarge;
};
inline constexpr NamedFileTexts tilesetTexts{text::tilesetCannotOpen, text::tilesetNotRegular,
                                             text::tilesetTooLarge};
inline constexpr NamedFileTexts templateTexts{text::templateCannotOpen, text::templateNotRegular,
                                              text::templateTooLarge};

// The file that from names at line() (asked only for a refusal), read by load; a file that cannot be
// read is refused there (said: the message as the place shows it), one over
// the cap in its own name.
TilesetFile namedFile(const std::function<TilesetFile(const std::string&)>& load, const std::string& name,
                      const Source& from, const std::function<long()>& line, const NamedFileTexts& texts,
                      const std::function<std::string(const std::string&)>& said = {});

// A text about one cell: its column and row first, then the rest.
std::string cellName(std::size_t index, int width, std::initializer_list<std::string_view> rest,
                     std::string_view pattern);

// A whole number in plain decimal digits, within lo..hi.
std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t lo, std::int64_t hi);

std::optional<Compression> knownCompression(std::string_view name);

// Base64 layer data as gids; raises DataError, to which the reader adds the place.
std::vector<std::uint32_t> base64Gids(std::string_view data, Compression compression, std::size_t cells);

// Raises dataTooLong or dataTruncated at line unless count is cells.
void checkCount(std::size_t count, std::size_t cells, const Source& source, long line);

// CSV layer data: ids separated by commas, blanks and line breaks around
// them; firstLine is the line the data starts on.
void csvGids(std::string_view data, long firstLine, std::size_t cells, int width, const Source& source,
             LayerGids& layer);

// The list of tile layers a message ends with: "the tile layers are 'a', 'b'".
std::string tileLayerList(const std::vector<std::string>& names);

// bytes without a UTF-8 byte order mark at their start.
std::span<const std::uint8_t> withoutByteOrderMark(std::span<const std::uint8_t> bytes);

bool isJsonName(std::string_view path);
bool looksLikeJson(std::span<const std::uint8_t> bytes);
// A tileset file another names is JSON by its name, or by its bytes unless it is named .tsx.
bool tilesetIsJson(const std::string& name, std::span<const std::uint8_t> bytes);

// A property of an object or a tile as the file gives it.
struct RawProperty {
    std::string name;
    std::string type;                   // as Tiled writes it: "int", "bool", "float", ...; "string" when none
    std::optional<std::int64_t> whole;  // an int's value, a bool's 0 or 1; none for any other
    long line = 0;
};

struct TileProperties {
    std::int64_t id = 0;
    std::vector<RawProperty> properties;
    std::string type;  // its type, or the class newer Tiled writes
};

// A tileset that the tile objects of a map or a template use: its tiles, or
// the file of its own that holds them.
struct ObjectTileset {
    std::uint32_t firstGid = 0;
    std::optional<std::string> source;  // relative to the file that names it
    long line = 0;
    std::vector<TileProperties> tiles;
};

// One object of an object layer (or of a template) as the file gives it. An
// instance of a template gives only what it changes: what it leaves unset
// comes from the template.
struct RawObject {
    std::int64_t id = 0;
    long line = 0;
    std::string type;  // its type, or the class newer Tiled writes; empty: not set
    double x = 0;
    double y = 0;
    std::optional<double> width;
    std::optional<double> height;
    std::optional<double> rotation;    // degrees clockwise around (x, y)
    std::optional<std::uint32_t> gid;  // a tile object's tile, with its flip bits
    std::string shape;                 // "point", "rectangle", "tile", another shape's name; empty: not set
    std::vector<RawProperty> properties;
    std::optional<std::string> templateSource;  // relative to the map
};

struct ObjectParts {
    int cellWidth = 8;  // the map's cell size in pixels
    int cellHeight = 8;
    std::string layerName;
    long layerLine = 0;
    std::vector<RawObject> objects;
    std::vector<ObjectTileset> tilesets;
};

// The object layer named, or the first one, of a map.
ObjectParts readTmxObjects(const Source& source, const std::optional<std::string>& layerName);
ObjectParts readJsonObjects(const Source& source, const std::optional<std::string>& layerName);

// A template file (.tx, XML; .tj, JSON): its one object as the file gives it
// and the tileset its tile object uses, if any.
struct TemplateParts {
    RawObject object;
    std::vector<ObjectTileset> tilesets;
};
TemplateParts readTxTemplate(const Source& source);
TemplateParts readTjTemplate(const Source& source);

// The tiles of a tileset file, or of a map's first tileset; a map whose
// first tileset is a file of its own names it in externalSource instead.
struct TilesetTiles {
    std::vector<TileProperties> tiles;
    std::optional<std::string> externalSource;
    long sourceLine = 0;
};
TilesetTiles readTmxTiles(const Source& source);
TilesetTiles readJsonTiles(const Source& source);

// The readers of each form, reduced to the same parts.
MapParts readTmx(const Source& source, MapReading& reading);
MapParts readJson(const Source& source, MapReading& reading);
// Tiled's CSV export holds tile numbers, not ids: it becomes cells directly.
MapLevel readCsvExport(const Source& source, const ReadOptions& options);

// A tileset file's one tileset, TMX (.tsx) or JSON (.tsj).
Tileset readTsx(const Source& source, std::uint32_t firstGid);
Tileset readTsj(const Source& source, std::uint32_t firstGid);

}  // namespace tuilage::tiled
