// Reading a level back from a Tiled map: the TMX and JSON forms reduced to
// the same parts (size, tilesets, one layer's global tile ids), then checked
// cell by cell.
#include <algorithm>
#include <nlohmann/json.hpp>
#include <pugixml.hpp>

#include "formats/tiled/layer_data.h"
#include "formats/tiled/tiled_map.h"
#include "formats/tiled/tiled_texts.h"
#include "platform/error.h"

namespace tuilage::tiled {

namespace {

using nlohmann::json;

constexpr std::int64_t maxMapSide = 1 << 24;  // anything over 64 x 32 is refused anyway
constexpr std::int64_t maxGid = 0xFFFFFFFF;
constexpr std::int64_t maxFirstGid = 0x0FFFFFFF;  // the bits above are the flip flags
constexpr std::uint32_t flipBits = 0xF0000000u;   // horizontal, vertical, diagonal, hexagonal 120 degrees
constexpr int maxLayerDepth = 64;

// One file being read: its name for the messages and its lines on demand.
class Source {
public:
    Source(std::string name, std::span<const std::uint8_t> bytes) : name_(std::move(name)), bytes_(bytes) {}
    const std::string& name() const { return name_; }
    std::span<const std::uint8_t> bytes() const { return bytes_; }

    // The 1-based line of a byte offset; 0 when it is not known.
    long lineAt(std::ptrdiff_t offset) const {
        if (offset < 0) return 0;
        const auto end = bytes_.begin() + std::min<std::ptrdiff_t>(offset, std::ssize(bytes_));
        return 1 + std::count(bytes_.begin(), end, std::uint8_t{'\n'});
    }
    [[noreturn]] void failAtLine(long line, const std::string& message) const {
        if (line <= 0) throw Error(fillText(text::atFile, {name_, message}));
        throw Error(fillText(text::atLine, {name_, std::to_string(line), message}));
    }
    [[noreturn]] void fail(std::ptrdiff_t offset, const std::string& message) const {
        failAtLine(lineAt(offset), message);
    }

private:
    std::string name_;
    std::span<const std::uint8_t> bytes_;
};

struct Tileset {
    std::uint32_t firstGid = 0;
    std::string name;
    std::optional<std::int64_t> imageTiles;  // the tile count of a tileset cut from one image
};

struct LayerGids {
    std::string name;
    std::vector<std::uint32_t> gids;
    std::vector<long> lines;  // the line of each gid, or empty: dataLine for all
    long dataLine = 0;
};

struct MapParts {
    int width = 0;
    int height = 0;
    std::vector<Tileset> tilesets;
    LayerGids layer;
};

std::string number(std::int64_t value) { return std::to_string(value); }

// A text about one cell: its column and row first, then the rest.
std::string cellName(std::size_t index, int width, std::initializer_list<std::string_view> rest,
                     std::string_view pattern) {
    std::vector<std::string> args{number(static_cast<std::int64_t>(index % static_cast<std::size_t>(width))),
                                  number(static_cast<std::int64_t>(index / static_cast<std::size_t>(width)))};
    args.insert(args.end(), rest.begin(), rest.end());
    return fillText(pattern, args);
}

// A whole number in plain decimal digits, within lo..hi.
std::optional<std::int64_t> parseWhole(std::string_view text, std::int64_t lo, std::int64_t hi) {
    if (text.empty() || text.size() > 12) return std::nullopt;
    std::int64_t value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < lo || value > hi) return std::nullopt;
    return value;
}

Compression compressionOf(std::string_view name, const Source& source, long line) {
    if (name.empty()) return Compression::none;
    if (name == "zlib") return Compression::zlib;
    if (name == "gzip") return Compression::gzip;
    if (name == "zstd") return Compression::zstd;
    source.failAtLine(line, fillText(text::unknownCompression, {name}));
}

// Little-endian 32-bit ids, as Base64 layer data holds them.
std::vector<std::uint32_t> gidsOfBytes(const std::vector<std::uint8_t>& bytes) {
    std::vector<std::uint32_t> gids(bytes.size() / 4);
    for (std::size_t i = 0; i < gids.size(); ++i) {
        gids[i] = static_cast<std::uint32_t>(bytes[4 * i]) |
                  (static_cast<std::uint32_t>(bytes[4 * i + 1]) << 8) |
                  (static_cast<std::uint32_t>(bytes[4 * i + 2]) << 16) |
                  (static_cast<std::uint32_t>(bytes[4 * i + 3]) << 24);
    }
    return gids;
}

std::vector<std::uint32_t> base64Gids(std::string_view data, Compression compression, std::size_t cells,
                                      const Source& source, long line) {
    try {
        return gidsOfBytes(decompress(compression, decodeBase64(data), cells * 4));
    } catch (const DataError& e) {
        source.failAtLine(line, e.what());
    }
}

void checkCount(std::size_t count, std::size_t cells, const Source& source, long line) {
    if (count > cells)
        source.failAtLine(line, fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
    if (count < cells) {
        source.failAtLine(line, fillText(text::dataTruncated, {number(static_cast<std::int64_t>(count)),
                                                               number(static_cast<std::int64_t>(cells))}));
    }
}

// CSV layer data: ids separated by commas, blanks and line breaks around them.
void csvGids(std::string_view data, long firstLine, std::size_t cells, int width, const Source& source,
             LayerGids& layer) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    long line = firstLine;
    std::size_t at = 0;
    const bool empty = std::all_of(data.begin(), data.end(), blank);
    while (!empty) {
        while (at < data.size() && blank(data[at])) line += data[at++] == '\n';
        const std::size_t start = at;
        const long tokenLine = line;
        while (at < data.size() && data[at] != ',' && !blank(data[at])) ++at;
        const std::string_view token = data.substr(start, at - start);
        while (at < data.size() && blank(data[at])) line += data[at++] == '\n';
        if (layer.gids.size() == cells)
            source.failAtLine(tokenLine,
                              fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
        const auto gid = parseWhole(token, 0, maxGid);
        if (!gid || (at < data.size() && data[at] != ',')) {
            const std::size_t end = std::min(data.find(',', start), data.size());
            source.failAtLine(
                tokenLine,
                cellName(layer.gids.size(), width,
                         {data.substr(start, std::min<std::size_t>(end - start, 20))}, text::badGid));
        }
        layer.gids.push_back(static_cast<std::uint32_t>(*gid));
        layer.lines.push_back(tokenLine);
        if (at == data.size()) break;
        ++at;  // the comma
    }
    checkCount(layer.gids.size(), cells, source, line);
}

// ---- TMX ----

std::string tagName(const pugi::xml_node& node) { return "<" + std::string(node.name()) + ">"; }

std::int64_t xmlWhole(const Source& source, const pugi::xml_node& node, const char* attribute,
                      std::int64_t lo, std::int64_t hi, std::optional<std::int64_t> fallback = std::nullopt) {
    const pugi::xml_attribute value = node.attribute(attribute);
    if (!value) {
        if (fallback) return *fallback;
        source.fail(node.offset_debug(), fillText(text::missingValue, {tagName(node), attribute}));
    }
    const auto parsed = parseWhole(value.value(), lo, hi);
    if (!parsed) {
        source.fail(node.offset_debug(),
                    fillText(text::badValue, {attribute, tagName(node), number(lo), number(hi)}));
    }
    return *parsed;
}

pugi::xml_document parseXml(const Source& source) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(source.bytes().data(), source.bytes().size(),
                                                               pugi::parse_default, pugi::encoding_auto);
    if (!result) source.fail(result.offset, fillText(text::brokenXml, {result.description()}));
    return document;
}

// The first text or CDATA child of node, with the line it starts on.
std::pair<std::string_view, long> xmlText(const Source& source, const pugi::xml_node& node) {
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            return {child.value(), source.lineAt(child.offset_debug())};
        }
    }
    return {{}, source.lineAt(node.offset_debug())};
}

bool isJsonName(std::string_view path) {
    const auto dot = path.find_last_of("./");
    if (dot == std::string_view::npos || path[dot] != '.') return false;
    std::string extension(path.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == "tmj" || extension == "tsj" || extension == "json";
}

bool looksLikeJson(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t b : bytes) {
        if (b == ' ' || b == '\t' || b == '\n' || b == '\r') continue;
        return b == '{' || b == '[';
    }
    return false;
}

Tileset readTilesetFile(const std::string& source, std::uint32_t firstGid, const ReadOptions& options,
                        const Source& map, long line);

Tileset xmlTileset(const Source& source, const pugi::xml_node& node, std::uint32_t firstGid) {
    Tileset tileset{firstGid, node.attribute("name").value(), std::nullopt};
    if (node.child("image")) tileset.imageTiles = xmlWhole(source, node, "tilecount", 0, maxGid, maxGid);
    return tileset;
}

struct LayerSearch {
    const std::optional<std::string>& wanted;
    pugi::xml_node found;
};

void findXmlLayer(const Source& source, const pugi::xml_node& parent, int depth, LayerSearch& search) {
    if (depth > maxLayerDepth)
        source.fail(parent.offset_debug(), fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    for (const pugi::xml_node child : parent.children()) {
        if (search.found) return;
        const std::string_view name = child.name();
        if (name == "layer" && (!search.wanted || *search.wanted == child.attribute("name").value())) {
            search.found = child;
        } else if (name == "group") {
            findXmlLayer(source, child, depth + 1, search);
        }
    }
}

MapParts readTmx(const Source& source, const ReadOptions& options) {
    const pugi::xml_document document = parseXml(source);
    const pugi::xml_node map = document.document_element();
    if (std::string_view(map.name()) != "map") source.fail(map.offset_debug(), std::string(text::notAMap));
    const long mapLine = source.lineAt(map.offset_debug());
    const std::string_view infinite = map.attribute("infinite").value();
    if (infinite == "1" || infinite == "true") source.failAtLine(mapLine, std::string(text::infiniteMap));
    MapParts parts;
    parts.width = static_cast<int>(xmlWhole(source, map, "width", 1, maxMapSide));
    parts.height = static_cast<int>(xmlWhole(source, map, "height", 1, maxMapSide));
    if (parts.width > levelColumns || parts.height > levelRows) {
        source.failAtLine(mapLine, fillText(text::mapTooLarge, {number(parts.width), number(parts.height)}));
    }

    for (const pugi::xml_node node : map.children("tileset")) {
        const auto firstGid = static_cast<std::uint32_t>(xmlWhole(source, node, "firstgid", 1, maxFirstGid));
        const pugi::xml_attribute external = node.attribute("source");
        parts.tilesets.push_back(external ? readTilesetFile(external.value(), firstGid, options, source,
                                                            source.lineAt(node.offset_debug()))
                                          : xmlTileset(source, node, firstGid));
    }

    LayerSearch search{options.layerName, {}};
    findXmlLayer(source, map, 0, search);
    if (!search.found) {
        source.failAtLine(mapLine, options.layerName ? fillText(text::noLayerNamed, {*options.layerName})
                                                     : std::string(text::noTileLayer));
    }
    const pugi::xml_node layer = search.found;
    parts.layer.name = layer.attribute("name").value();
    const std::int64_t layerWidth = xmlWhole(source, layer, "width", 0, maxMapSide, parts.width);
    const std::int64_t layerHeight = xmlWhole(source, layer, "height", 0, maxMapSide, parts.height);
    if (layerWidth != parts.width || layerHeight != parts.height) {
        source.fail(layer.offset_debug(),
                    fillText(text::layerSize, {parts.layer.name, number(layerWidth), number(layerHeight),
                                               number(parts.width), number(parts.height)}));
    }
    const pugi::xml_node data = layer.child("data");
    if (!data) source.fail(layer.offset_debug(), fillText(text::missingValue, {tagName(layer), "<data>"}));
    const long dataLine = source.lineAt(data.offset_debug());
    if (data.child("chunk")) source.failAtLine(dataLine, std::string(text::infiniteMap));
    parts.layer.dataLine = dataLine;

    const std::size_t cells = static_cast<std::size_t>(parts.width) * static_cast<std::size_t>(parts.height);
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view compressionName = data.attribute("compression").value();
    const Compression compression = compressionOf(compressionName, source, dataLine);
    if (encoding != "base64" && compression != Compression::none) {
        source.failAtLine(dataLine, fillText(text::compressionWithoutBase64, {compressionName}));
    }
    if (encoding.empty()) {
        // The old form: one <tile> element a cell, an empty cell without gid.
        for (const pugi::xml_node tile : data.children("tile")) {
            const long line = source.lineAt(tile.offset_debug());
            if (parts.layer.gids.size() == cells) {
                source.failAtLine(line,
                                  fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
            }
            const pugi::xml_attribute gid = tile.attribute("gid");
            const auto value = gid ? parseWhole(gid.value(), 0, maxGid) : std::optional<std::int64_t>(0);
            if (!value) {
                source.failAtLine(line,
                                  cellName(parts.layer.gids.size(), parts.width,
                                           {std::string_view(gid.value()).substr(0, 20)}, text::badGid));
            }
            parts.layer.gids.push_back(static_cast<std::uint32_t>(*value));
            parts.layer.lines.push_back(line);
        }
        checkCount(parts.layer.gids.size(), cells, source, dataLine);
    } else if (encoding == "csv") {
        const auto [csv, line] = xmlText(source, data);
        csvGids(csv, line, cells, parts.width, source, parts.layer);
    } else if (encoding == "base64") {
        parts.layer.gids = base64Gids(xmlText(source, data).first, compression, cells, source, dataLine);
    } else {
        source.failAtLine(dataLine, fillText(text::unknownEncoding, {encoding}));
    }
    return parts;
}

// ---- JSON ----

struct DepthError {};

json parseJson(const Source& source) {
    const auto bytes = source.bytes();
    try {
        // The depth is capped before a value is built, so nesting cannot exhaust the stack.
        return json::parse(bytes.begin(), bytes.end(), [](int depth, json::parse_event_t, json&) {
            if (depth > maxLayerDepth * 2 + 8) throw DepthError{};
            return true;
        });
    } catch (const json::parse_error& e) {
        const std::string what = e.what();
        // The library's own text after its position, without the bytes it quotes.
        std::string reason = "syntax error";
        const auto colon = what.find(": ", what.find("column"));
        if (colon != std::string::npos) reason = what.substr(colon + 2, what.find(';', colon) - colon - 2);
        source.fail(static_cast<std::ptrdiff_t>(e.byte) - 1, fillText(text::brokenJson, {reason}));
    } catch (const json::exception&) {
        // A number past what the library holds: its text quotes the bytes, so it is not shown.
        source.fail(-1, fillText(text::brokenJson, {"a number out of range"}));
    } catch (const DepthError&) {
        source.fail(-1, fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    }
}

std::int64_t jsonWhole(const Source& source, const json& object, const char* key, std::string_view what,
                       std::int64_t lo, std::int64_t hi,
                       std::optional<std::int64_t> fallback = std::nullopt) {
    const auto found = object.find(key);
    if (found == object.end()) {
        if (fallback) return *fallback;
        source.fail(-1, fillText(text::missingValue, {what, key}));
    }
    if (found->is_number_unsigned() && found->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) {
        const auto value = static_cast<std::int64_t>(found->get<std::uint64_t>());
        if (value >= lo) return value;
    } else if (found->is_number_integer()) {
        const auto value = found->get<std::int64_t>();
        if (value >= lo && value <= hi) return value;
    }
    source.fail(-1, fillText(text::badValue, {key, what, number(lo), number(hi)}));
}

std::string jsonString(const Source& source, const json& object, const char* key, std::string_view what) {
    const auto found = object.find(key);
    if (found == object.end()) return {};
    if (!found->is_string()) source.fail(-1, fillText(text::badText, {key, what}));
    return found->get<std::string>();
}

Tileset jsonTileset(const Source& source, const json& object, std::uint32_t firstGid) {
    Tileset tileset{firstGid, jsonString(source, object, "name", "the tileset"), std::nullopt};
    if (object.contains("image"))
        tileset.imageTiles = jsonWhole(source, object, "tilecount", "the tileset", 0, maxGid, maxGid);
    return tileset;
}

const json* findJsonLayer(const Source& source, const json& layers, int depth,
                          const std::optional<std::string>& wanted) {
    if (depth > maxLayerDepth) source.fail(-1, fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    if (!layers.is_array()) source.fail(-1, fillText(text::missingValue, {"a group", "layers"}));
    for (const json& layer : layers) {
        if (!layer.is_object()) continue;
        const std::string type = jsonString(source, layer, "type", "a layer");
        if (type == "tilelayer" && (!wanted || *wanted == jsonString(source, layer, "name", "a layer")))
            return &layer;
        if (type == "group" && layer.contains("layers")) {
            if (const json* found = findJsonLayer(source, layer["layers"], depth + 1, wanted)) return found;
        }
    }
    return nullptr;
}

MapParts readJson(const Source& source, const ReadOptions& options) {
    const json map = parseJson(source);
    if (!map.is_object() || (map.contains("type") && map["type"] != "map"))
        source.fail(-1, std::string(text::notAMap));
    if (map.contains("infinite") && map["infinite"] == true) source.fail(-1, std::string(text::infiniteMap));
    MapParts parts;
    parts.width = static_cast<int>(jsonWhole(source, map, "width", "the map", 1, maxMapSide));
    parts.height = static_cast<int>(jsonWhole(source, map, "height", "the map", 1, maxMapSide));
    if (parts.width > levelColumns || parts.height > levelRows) {
        source.fail(-1, fillText(text::mapTooLarge, {number(parts.width), number(parts.height)}));
    }

    if (map.contains("tilesets")) {
        const json& tilesets = map["tilesets"];
        if (!tilesets.is_array()) source.fail(-1, fillText(text::missingValue, {"the map", "tilesets"}));
        for (const json& tileset : tilesets) {
            if (!tileset.is_object())
                source.fail(-1, fillText(text::missingValue, {"a tileset", "firstgid"}));
            const auto firstGid = static_cast<std::uint32_t>(
                jsonWhole(source, tileset, "firstgid", "a tileset", 1, maxFirstGid));
            parts.tilesets.push_back(tileset.contains("source")
                                         ? readTilesetFile(jsonString(source, tileset, "source", "a tileset"),
                                                           firstGid, options, source, 0)
                                         : jsonTileset(source, tileset, firstGid));
        }
    }

    if (!map.contains("layers")) source.fail(-1, fillText(text::missingValue, {"the map", "layers"}));
    const json* found = findJsonLayer(source, map["layers"], 0, options.layerName);
    if (found == nullptr) {
        source.fail(-1, options.layerName ? fillText(text::noLayerNamed, {*options.layerName})
                                          : std::string(text::noTileLayer));
    }
    const json& layer = *found;
    parts.layer.name = jsonString(source, layer, "name", "a layer");
    const std::string what = "layer '" + parts.layer.name + "'";
    if (layer.contains("chunks")) source.fail(-1, std::string(text::infiniteMap));
    const std::int64_t layerWidth = jsonWhole(source, layer, "width", what, 0, maxMapSide, parts.width);
    const std::int64_t layerHeight = jsonWhole(source, layer, "height", what, 0, maxMapSide, parts.height);
    if (layerWidth != parts.width || layerHeight != parts.height) {
        source.fail(-1, fillText(text::layerSize, {parts.layer.name, number(layerWidth), number(layerHeight),
                                                   number(parts.width), number(parts.height)}));
    }
    const std::size_t cells = static_cast<std::size_t>(parts.width) * static_cast<std::size_t>(parts.height);
    const std::string encoding =
        layer.contains("encoding") ? jsonString(source, layer, "encoding", what) : "csv";
    const std::string compressionName = jsonString(source, layer, "compression", what);
    const Compression compression = compressionOf(compressionName, source, 0);
    if (encoding != "base64" && compression != Compression::none) {
        source.fail(-1, fillText(text::compressionWithoutBase64, {compressionName}));
    }
    if (!layer.contains("data")) source.fail(-1, fillText(text::missingValue, {what, "data"}));
    const json& data = layer["data"];
    if (encoding == "csv") {
        if (!data.is_array()) source.fail(-1, fillText(text::missingValue, {what, "data"}));
        for (const json& gid : data) {
            if (parts.layer.gids.size() == cells) {
                source.fail(-1, fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
            }
            if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > static_cast<std::uint64_t>(maxGid)) {
                const std::string shown = gid.dump().substr(0, 20);
                source.fail(-1, cellName(parts.layer.gids.size(), parts.width, {shown}, text::badGid));
            }
            parts.layer.gids.push_back(static_cast<std::uint32_t>(gid.get<std::uint64_t>()));
        }
        checkCount(parts.layer.gids.size(), cells, source, 0);
    } else if (encoding == "base64") {
        if (!data.is_string()) source.fail(-1, fillText(text::badText, {"data", what}));
        parts.layer.gids = base64Gids(data.get_ref<const std::string&>(), compression, cells, source, 0);
    } else {
        source.fail(-1, fillText(text::unknownEncoding, {encoding}));
    }
    return parts;
}

// ---- tilesets and cells ----

Tileset readTilesetFile(const std::string& sourceName, std::uint32_t firstGid, const ReadOptions& options,
                        const Source& map, long line) {
    if (!options.loadTileset) map.failAtLine(line, fillText(text::tilesetCannotOpen, {sourceName}));
    const TilesetFile file = options.loadTileset(sourceName);
    if (file.status == TilesetFile::Status::cannotOpen) {
        map.failAtLine(line, fillText(text::tilesetCannotOpen, {sourceName}));
    }
    const Source source(file.name, file.bytes);
    if (file.status == TilesetFile::Status::tooLarge) {
        source.fail(-1, fillText(text::fileTooLarge, {number(static_cast<std::int64_t>(maxMapFileBytes))}));
    }
    const bool asJson =
        isJsonName(sourceName) || (!sourceName.ends_with(".tsx") && looksLikeJson(file.bytes));
    if (asJson) {
        const json tileset = parseJson(source);
        if (!tileset.is_object() || (tileset.contains("type") && tileset["type"] != "tileset")) {
            source.fail(-1, std::string(text::notATileset));
        }
        return jsonTileset(source, tileset, firstGid);
    }
    const pugi::xml_document document = parseXml(source);
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "tileset")
        source.fail(root.offset_debug(), std::string(text::notATileset));
    return xmlTileset(source, root, firstGid);
}

MapLevel cellsOf(const MapParts& parts, const Source& source) {
    MapLevel level;
    level.width = parts.width;
    level.height = parts.height;
    level.layerName = parts.layer.name;
    const LayerGids& layer = parts.layer;
    for (std::size_t i = 0; i < layer.gids.size(); ++i) {
        const long line = layer.lines.empty() ? layer.dataLine : layer.lines[i];
        const std::uint32_t gid = layer.gids[i];
        if (gid & flipBits) {
            source.failAtLine(line, cellName(i, parts.width, {number(gid & ~flipBits)}, text::flippedTile));
        }
        std::int64_t tile = 0;
        if (gid != 0) {
            const Tileset* owner = nullptr;
            for (const Tileset& tileset : parts.tilesets) {
                if (tileset.firstGid <= gid && (owner == nullptr || tileset.firstGid > owner->firstGid))
                    owner = &tileset;
            }
            if (owner == nullptr)
                source.failAtLine(line, cellName(i, parts.width, {number(gid)}, text::noTileset));
            tile = static_cast<std::int64_t>(gid) - owner->firstGid;
            if (owner->imageTiles && tile >= *owner->imageTiles) {
                source.failAtLine(
                    line, cellName(i, parts.width, {number(gid), owner->name, number(*owner->imageTiles)},
                                   text::pastTileset));
            }
            if (tile > 999) {
                source.failAtLine(line,
                                  cellName(i, parts.width, {number(tile), owner->name}, text::indexOver999));
            }
        }
        level.cells.set(static_cast<int>(i % static_cast<std::size_t>(parts.width)),
                        static_cast<int>(i / static_cast<std::size_t>(parts.width)),
                        static_cast<std::int32_t>(tile));
    }
    return level;
}

}  // namespace

MapFormat mapFormatOf(std::string_view path, std::span<const std::uint8_t> bytes) {
    if (isJsonName(path)) return MapFormat::json;
    std::string lower(path);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower.ends_with(".tmx")) return MapFormat::tmx;
    return looksLikeJson(bytes) ? MapFormat::json : MapFormat::tmx;
}

MapLevel readMap(std::span<const std::uint8_t> bytes, MapFormat format, const ReadOptions& options) {
    const Source source(options.mapFile, bytes);
    const MapParts parts = format == MapFormat::tmx ? readTmx(source, options) : readJson(source, options);
    return cellsOf(parts, source);
}

}  // namespace tuilage::tiled
