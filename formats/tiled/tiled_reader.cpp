// Reading a level back from a Tiled map: the TMX and JSON forms reduced to
// the same parts (size, tilesets, one layer's global tile ids), then checked
// cell by cell.
#include <algorithm>
#include <functional>
#include <iterator>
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

// Where a value sits in a JSON file: the keys and indexes from the top down.
using JsonPath = std::vector<std::string>;

JsonPath operator/(JsonPath path, std::string step) {
    path.push_back(std::move(step));
    return path;
}

JsonPath operator/(JsonPath path, std::size_t index) { return std::move(path) / std::to_string(index); }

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
};

std::string number(std::int64_t value) { return std::to_string(value); }

// A text about one cell: its column and row first, then the rest.
std::string cellName(std::size_t index, int width, std::initializer_list<std::string_view> rest,
                     std::string_view pattern) {
    const std::string column = number(static_cast<std::int64_t>(index % static_cast<std::size_t>(width)));
    const std::string row = number(static_cast<std::int64_t>(index / static_cast<std::size_t>(width)));
    std::vector<std::string_view> args{column, row};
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

std::optional<Compression> knownCompression(std::string_view name) {
    if (name.empty()) return Compression::none;
    if (name == "zlib") return Compression::zlib;
    if (name == "gzip") return Compression::gzip;
    if (name == "zstd") return Compression::zstd;
    return std::nullopt;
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

// Raises DataError, to which the reader adds the place.
std::vector<std::uint32_t> base64Gids(std::string_view data, Compression compression, std::size_t cells) {
    return gidsOfBytes(decompress(compression, decodeBase64(data), cells * 4));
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

// line: where the map names the tileset, looked up only for an error.
Tileset readTilesetFile(const std::string& source, std::uint32_t firstGid, const ReadOptions& options,
                        const Source& map, const std::function<long()>& line);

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
        parts.tilesets.push_back(external
                                     ? readTilesetFile(external.value(), firstGid, options, source,
                                                       [&] { return source.lineAt(node.offset_debug()); })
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
    const std::optional<Compression> compression = knownCompression(compressionName);
    if (!compression) source.failAtLine(dataLine, fillText(text::unknownCompression, {compressionName}));
    if (encoding != "base64" && *compression != Compression::none) {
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
        try {
            parts.layer.gids = base64Gids(xmlText(source, data).first, *compression, cells);
        } catch (const DataError& e) {
            source.failAtLine(dataLine, e.what());
        }
    } else {
        source.failAtLine(dataLine, fillText(text::unknownEncoding, {encoding}));
    }
    return parts;
}

// ---- JSON ----

// The file's bytes as the JSON parser pulls them, keeping the furthest read.
class CountingBytes {
public:
    using iterator_category = std::input_iterator_tag;
    using value_type = std::uint8_t;
    using difference_type = std::ptrdiff_t;
    using pointer = const std::uint8_t*;
    using reference = const std::uint8_t&;

    CountingBytes(const std::uint8_t* at, const std::uint8_t** read) : at_(at), read_(read) {}
    reference operator*() const { return *at_; }
    CountingBytes& operator++() {
        *read_ = ++at_;
        return *this;
    }
    CountingBytes operator++(int) {
        CountingBytes before = *this;
        ++*this;
        return before;
    }
    bool operator==(const CountingBytes& other) const { return at_ == other.at_; }

private:
    const std::uint8_t* at_;
    const std::uint8_t** read_;
};

// The last byte the parser has read when it reports a token: the token's own
// last byte, or after a number the one character past it. Either way the line
// breaks before it are those before the token (no token spans lines).
std::ptrdiff_t tokenOffset(const Source& source, const std::uint8_t* read) {
    return read - source.bytes().data() - 1;
}

// Finds the line of one value by reading the file again: lines are needed
// only for an error, so none are kept for a map that reads well. A key given
// twice keeps its last value, as the parsed map does, so the last match wins.
class JsonLocator : public nlohmann::json_sax<json> {
public:
    JsonLocator(const Source& source, const JsonPath& target, const std::uint8_t* const& read)
        : source_(source), target_(target), read_(read) {}

    std::ptrdiff_t start() const { return start_; }
    std::ptrdiff_t end() const { return end_; }

    bool null() override { return scalar(); }
    bool boolean(bool) override { return scalar(); }
    bool number_integer(number_integer_t) override { return scalar(); }
    bool number_unsigned(number_unsigned_t) override { return scalar(); }
    bool number_float(number_float_t, const string_t&) override { return scalar(); }
    bool string(string_t&) override { return scalar(); }
    bool binary(binary_t&) override { return scalar(); }
    bool start_object(std::size_t) override { return open(false); }
    bool start_array(std::size_t) override { return open(true); }
    bool end_object() override { return close(); }
    bool end_array() override { return close(); }
    bool key(string_t& name) override {
        Frame& frame = frames_.back();
        frame.childMatches = matchesAt(frame, name);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override {
        return false;
    }

private:
    struct Frame {
        bool array;
        bool matches;  // this container is at the start of the target's path
        bool childMatches = false;
        std::size_t index = 0;
    };

    bool matchesAt(const Frame& frame, std::string_view step) const {
        const std::size_t depth = frames_.size() - 1;
        return frame.matches && depth < target_.size() && target_[depth] == step;
    }
    // Whether the value now reported is the target.
    bool isTarget() const {
        return (frames_.empty() || frames_.back().childMatches) && frames_.size() == target_.size();
    }
    bool scalar() {
        if (isTarget()) start_ = end_ = tokenOffset(source_, read_);
        next();
        return true;
    }
    bool open(bool array) {
        if (isTarget()) start_ = tokenOffset(source_, read_);
        frames_.push_back({array, frames_.empty() || frames_.back().childMatches});
        if (array) frames_.back().childMatches = matchesAt(frames_.back(), "0");
        return true;
    }
    bool close() {
        frames_.pop_back();
        if (isTarget()) end_ = tokenOffset(source_, read_);
        next();
        return true;
    }
    // On to the next element of an array.
    void next() {
        if (frames_.empty() || !frames_.back().array) return;
        Frame& frame = frames_.back();
        frame.childMatches = matchesAt(frame, std::to_string(++frame.index));
    }

    const Source& source_;
    const JsonPath& target_;
    const std::uint8_t* const& read_;
    std::vector<Frame> frames_;
    std::ptrdiff_t start_ = -1;
    std::ptrdiff_t end_ = -1;
};

// The line where the value at path starts, or with atEnd where it ends (the
// closing bracket of an object or array); 0 when the file has no such value.
long jsonLine(const Source& source, const JsonPath& path, bool atEnd = false) {
    const auto bytes = source.bytes();
    const std::uint8_t* read = bytes.data();
    JsonLocator locator(source, path, read);
    json::sax_parse(CountingBytes(bytes.data(), &read), CountingBytes(bytes.data() + bytes.size(), &read),
                    &locator);
    return source.lineAt(atEnd ? locator.end() : locator.start());
}

[[noreturn]] void failAt(const Source& source, const JsonPath& path, const std::string& message) {
    source.failAtLine(jsonLine(source, path), message);
}

struct DepthError {};

json parseJson(const Source& source) {
    const auto bytes = source.bytes();
    const std::uint8_t* read = bytes.data();
    try {
        // The depth is capped before a value is built, so nesting cannot exhaust the stack.
        return json::parse(CountingBytes(bytes.data(), &read),
                           CountingBytes(bytes.data() + bytes.size(), &read),
                           [](int depth, json::parse_event_t, json&) {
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
        source.fail(tokenOffset(source, read), fillText(text::brokenJson, {"a number out of range"}));
    } catch (const DepthError&) {
        source.fail(tokenOffset(source, read), fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    }
}

// A missing key names the object's line, a bad value its own.
std::int64_t jsonWhole(const Source& source, const json& object, const JsonPath& path, const char* key,
                       std::string_view what, std::int64_t lo, std::int64_t hi,
                       std::optional<std::int64_t> fallback = std::nullopt) {
    const auto found = object.find(key);
    if (found == object.end()) {
        if (fallback) return *fallback;
        failAt(source, path, fillText(text::missingValue, {what, key}));
    }
    if (found->is_number_unsigned() && found->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) {
        const auto value = static_cast<std::int64_t>(found->get<std::uint64_t>());
        if (value >= lo) return value;
    } else if (found->is_number_integer()) {
        const auto value = found->get<std::int64_t>();
        if (value >= lo && value <= hi) return value;
    }
    failAt(source, path / key, fillText(text::badValue, {key, what, number(lo), number(hi)}));
}

std::string jsonString(const Source& source, const json& object, const JsonPath& path, const char* key,
                       std::string_view what) {
    const auto found = object.find(key);
    if (found == object.end()) return {};
    if (!found->is_string()) failAt(source, path / key, fillText(text::badText, {key, what}));
    return found->get<std::string>();
}

Tileset jsonTileset(const Source& source, const json& object, const JsonPath& path, std::uint32_t firstGid) {
    Tileset tileset{firstGid, jsonString(source, object, path, "name", "the tileset"), std::nullopt};
    if (object.contains("image"))
        tileset.imageTiles = jsonWhole(source, object, path, "tilecount", "the tileset", 0, maxGid, maxGid);
    return tileset;
}

struct JsonLayer {
    const json* layer = nullptr;
    JsonPath path;
};

JsonLayer findJsonLayer(const Source& source, const json& layers, const JsonPath& path, int depth,
                        const std::optional<std::string>& wanted) {
    if (depth > maxLayerDepth) failAt(source, path, fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    if (!layers.is_array()) failAt(source, path, fillText(text::missingValue, {"a group", "layers"}));
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const json& layer = layers[i];
        if (!layer.is_object()) continue;
        const JsonPath layerPath = path / i;
        const std::string type = jsonString(source, layer, layerPath, "type", "a layer");
        if (type == "tilelayer" &&
            (!wanted || *wanted == jsonString(source, layer, layerPath, "name", "a layer")))
            return {&layer, layerPath};
        if (type == "group" && layer.contains("layers")) {
            JsonLayer found = findJsonLayer(source, layer["layers"], layerPath / "layers", depth + 1, wanted);
            if (found.layer != nullptr) return found;
        }
    }
    return {};
}

MapParts readJson(const Source& source, const ReadOptions& options) {
    const json map = parseJson(source);
    if (!map.is_object()) failAt(source, {}, std::string(text::notAMap));
    if (map.contains("type") && map["type"] != "map") failAt(source, {"type"}, std::string(text::notAMap));
    if (map.contains("infinite") && map["infinite"] == true)
        failAt(source, {"infinite"}, std::string(text::infiniteMap));
    MapParts parts;
    parts.width = static_cast<int>(jsonWhole(source, map, {}, "width", "the map", 1, maxMapSide));
    parts.height = static_cast<int>(jsonWhole(source, map, {}, "height", "the map", 1, maxMapSide));
    if (parts.width > levelColumns || parts.height > levelRows) {
        failAt(source, {parts.width > levelColumns ? "width" : "height"},
               fillText(text::mapTooLarge, {number(parts.width), number(parts.height)}));
    }

    if (map.contains("tilesets")) {
        const json& tilesets = map["tilesets"];
        if (!tilesets.is_array())
            failAt(source, {"tilesets"}, fillText(text::missingValue, {"the map", "tilesets"}));
        for (std::size_t i = 0; i < tilesets.size(); ++i) {
            const json& tileset = tilesets[i];
            const JsonPath path = JsonPath{"tilesets"} / i;
            if (!tileset.is_object())
                failAt(source, path, fillText(text::missingValue, {"a tileset", "firstgid"}));
            const auto firstGid = static_cast<std::uint32_t>(
                jsonWhole(source, tileset, path, "firstgid", "a tileset", 1, maxFirstGid));
            parts.tilesets.push_back(
                tileset.contains("source")
                    ? readTilesetFile(jsonString(source, tileset, path, "source", "a tileset"), firstGid,
                                      options, source, [&] { return jsonLine(source, path / "source"); })
                    : jsonTileset(source, tileset, path, firstGid));
        }
    }

    if (!map.contains("layers")) failAt(source, {}, fillText(text::missingValue, {"the map", "layers"}));
    const JsonLayer found = findJsonLayer(source, map["layers"], {"layers"}, 0, options.layerName);
    if (found.layer == nullptr) {
        failAt(source, {},
               options.layerName ? fillText(text::noLayerNamed, {*options.layerName})
                                 : std::string(text::noTileLayer));
    }
    const json& layer = *found.layer;
    const JsonPath& layerPath = found.path;
    parts.layer.name = jsonString(source, layer, layerPath, "name", "a layer");
    const std::string what = "layer '" + parts.layer.name + "'";
    if (layer.contains("chunks")) failAt(source, layerPath / "chunks", std::string(text::infiniteMap));
    const std::int64_t layerWidth =
        jsonWhole(source, layer, layerPath, "width", what, 0, maxMapSide, parts.width);
    const std::int64_t layerHeight =
        jsonWhole(source, layer, layerPath, "height", what, 0, maxMapSide, parts.height);
    if (layerWidth != parts.width || layerHeight != parts.height) {
        failAt(source, layerPath,
               fillText(text::layerSize, {parts.layer.name, number(layerWidth), number(layerHeight),
                                          number(parts.width), number(parts.height)}));
    }
    const std::size_t cells = static_cast<std::size_t>(parts.width) * static_cast<std::size_t>(parts.height);
    const std::string encoding =
        layer.contains("encoding") ? jsonString(source, layer, layerPath, "encoding", what) : "csv";
    const std::string compressionName = jsonString(source, layer, layerPath, "compression", what);
    const std::optional<Compression> compression = knownCompression(compressionName);
    if (!compression) {
        failAt(source, layerPath / "compression", fillText(text::unknownCompression, {compressionName}));
    }
    if (encoding != "base64" && *compression != Compression::none) {
        failAt(source, layerPath / "compression",
               fillText(text::compressionWithoutBase64, {compressionName}));
    }
    if (!layer.contains("data")) failAt(source, layerPath, fillText(text::missingValue, {what, "data"}));
    const json& data = layer["data"];
    const JsonPath dataPath = layerPath / "data";
    parts.layer.jsonData = dataPath;
    if (encoding == "csv") {
        if (!data.is_array()) failAt(source, dataPath, fillText(text::missingValue, {what, "data"}));
        parts.layer.jsonElements = true;
        for (const json& gid : data) {
            const std::size_t index = parts.layer.gids.size();
            if (index == cells) {
                failAt(source, dataPath / index,
                       fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
            }
            if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > static_cast<std::uint64_t>(maxGid)) {
                const std::string shown = gid.dump().substr(0, 20);
                failAt(source, dataPath / index, cellName(index, parts.width, {shown}, text::badGid));
            }
            parts.layer.gids.push_back(static_cast<std::uint32_t>(gid.get<std::uint64_t>()));
        }
        // Missing cells are named where the array ends, where they would go.
        if (parts.layer.gids.size() < cells) {
            source.failAtLine(
                jsonLine(source, dataPath, true),
                fillText(text::dataTruncated, {number(static_cast<std::int64_t>(parts.layer.gids.size())),
                                               number(static_cast<std::int64_t>(cells))}));
        }
    } else if (encoding == "base64") {
        if (!data.is_string()) failAt(source, dataPath, fillText(text::badText, {"data", what}));
        try {
            parts.layer.gids = base64Gids(data.get_ref<const std::string&>(), *compression, cells);
        } catch (const DataError& e) {
            failAt(source, dataPath, e.what());
        }
    } else {
        failAt(source, layerPath / "encoding", fillText(text::unknownEncoding, {encoding}));
    }
    return parts;
}

// ---- tilesets and cells ----

Tileset readTilesetFile(const std::string& sourceName, std::uint32_t firstGid, const ReadOptions& options,
                        const Source& map, const std::function<long()>& line) {
    if (!options.loadTileset) map.failAtLine(line(), fillText(text::tilesetCannotOpen, {sourceName}));
    const TilesetFile file = options.loadTileset(sourceName);
    if (file.status == TilesetFile::Status::cannotOpen) {
        map.failAtLine(line(), fillText(text::tilesetCannotOpen, {sourceName}));
    }
    const Source source(file.name, file.bytes);
    if (file.status == TilesetFile::Status::tooLarge) {
        source.fail(-1, fillText(text::fileTooLarge, {number(static_cast<std::int64_t>(maxMapFileBytes))}));
    }
    const bool asJson =
        isJsonName(sourceName) || (!sourceName.ends_with(".tsx") && looksLikeJson(file.bytes));
    if (asJson) {
        const json tileset = parseJson(source);
        if (!tileset.is_object()) failAt(source, {}, std::string(text::notATileset));
        if (tileset.contains("type") && tileset["type"] != "tileset")
            failAt(source, {"type"}, std::string(text::notATileset));
        return jsonTileset(source, tileset, {}, firstGid);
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
    const auto lineOf = [&](std::size_t i) {
        if (layer.jsonData)
            return jsonLine(source, layer.jsonElements ? *layer.jsonData / i : *layer.jsonData);
        return layer.lines.empty() ? layer.dataLine : layer.lines[i];
    };
    for (std::size_t i = 0; i < layer.gids.size(); ++i) {
        const std::uint32_t gid = layer.gids[i];
        if (gid & flipBits) {
            source.failAtLine(lineOf(i),
                              cellName(i, parts.width, {number(gid & ~flipBits)}, text::flippedTile));
        }
        std::int64_t tile = 0;
        if (gid != 0) {
            const Tileset* owner = nullptr;
            for (const Tileset& tileset : parts.tilesets) {
                if (tileset.firstGid <= gid && (owner == nullptr || tileset.firstGid > owner->firstGid))
                    owner = &tileset;
            }
            if (owner == nullptr)
                source.failAtLine(lineOf(i), cellName(i, parts.width, {number(gid)}, text::noTileset));
            tile = static_cast<std::int64_t>(gid) - owner->firstGid;
            if (owner->imageTiles && tile >= *owner->imageTiles) {
                source.failAtLine(lineOf(i), cellName(i, parts.width,
                                                      {number(gid), owner->name, number(*owner->imageTiles)},
                                                      text::pastTileset));
            }
            if (tile > 999) {
                source.failAtLine(lineOf(i),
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
