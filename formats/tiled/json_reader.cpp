// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a JSON map (.tmj, .json) and a .tsj tileset into the parts every
// map form is reduced to; lines are found only for a message (json_lines).
#include <cmath>
#include <nlohmann/json.hpp>

#include "formats/tiled/json_lines.h"
#include "platform/error.h"

namespace tuilage::tiled {

namespace {

using nlohmann::json;

// Thrown by the parse callback and caught in parseJson. It does not derive from json::exception,
// so the handler for the library's own errors cannot take it and report a number out of range.
struct DepthError {};

// Both ends of the input are CountingBytes sharing the one pointer read, so after a throw read
// still tells how far the parser got. The two handlers without a byte position of their own give
// it to tokenOffset to place the message. Nothing is returned after a handler, so each must end in
// a call that does not come back.
json parseJson(const Source& source) {
    const auto bytes = source.bytes();
    const std::uint8_t* read = bytes.data();
    try {
        // The depth is capped before a value is built, so nesting cannot exhaust the stack.
        return json::parse(CountingBytes(bytes.data(), &read),
                           CountingBytes(bytes.data() + bytes.size(), &read),
                           [](int depth, json::parse_event_t, json&) {
                               // A nested group costs two levels of JSON, its object and the
                               // "layers" array inside it, hence the doubling. The rest is room
                               // for what lies around and below the layers. findJsonLayer and
                               // leftBehind still apply the exact limit on groups, since this cap
                               // counts nesting of every sort.
                               if (depth > maxLayerDepth * 2 + 8) throw DepthError{};
                               return true;
                           });
    } catch (const json::parse_error& e) {
        const std::string what = e.what();
        // The library's own text after its position, without the bytes it quotes.
        std::string reason = "syntax error";
        const auto colon = what.find(": ", what.find("column"));
        if (colon != std::string::npos) reason = what.substr(colon + 2, what.find(';', colon) - colon - 2);
        // The library counts bytes from 1 and the source from 0, so an error at byte 1 is offset
        // 0. The cast comes before the subtraction to keep the arithmetic signed.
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
        // The fallback is returned as it is, without a check against lo and hi. A caller may pass
        // one that stands for "not given", as jsonTileset does with maxGid.
        if (fallback) return *fallback;
        failAt(source, path, fillText(text::missingValue, {what, key}));
    }
    // The library stores a number without a minus sign as unsigned, so it is compared with hi as
    // unsigned before it is narrowed. This needs hi to be zero or more.
    if (found->is_number_unsigned() && found->get<std::uint64_t>() <= static_cast<std::uint64_t>(hi)) {
        const auto value = static_cast<std::int64_t>(found->get<std::uint64_t>());
        if (value >= lo) return value;
    } else if (found->is_number_integer()) {
        // An unsigned number above hi comes here too, as is_number_integer holds for both kinds.
        // One past the signed range turns negative, 18446744073709551615 becoming -1, and is
        // refused because lo is at least 0 in the calls below. Keep that in mind before passing a
        // negative lo. A number written 8.0 is a float and matches neither branch.
        const auto value = found->get<std::int64_t>();
        if (value >= lo && value <= hi) return value;
    }
    failAt(source, path / key, fillText(text::badValue, {key, what, number(lo), number(hi)}));
}

std::string jsonString(const Source& source, const json& object, const JsonPath& path, const char* key,
                       std::string_view what) {
    const auto found = object.find(key);
    // A missing key gives empty text, so the caller cannot tell it from a key with an empty value;
    // where that matters the caller asks contains first. A value of another type is refused, never
    // converted.
    if (found == object.end()) return {};
    if (!found->is_string()) failAt(source, path / key, fillText(text::badText, {key, what}));
    return found->get<std::string>();
}

// A value as a message quotes it.
std::string shown(const json& value) {
    // Text is shown without its quotes and other values as JSON. The cut to 20 bytes keeps a long
    // array or string from filling the message.
    return (value.is_string() ? value.get<std::string>() : value.dump()).substr(0, 20);
}

// The key of object whose value is not the sheet's, if any: a missing key is not judged.
const char* offKey(const json& object, std::initializer_list<std::pair<const char*, std::uint64_t>> sheet) {
    for (const auto& [key, value] : sheet) {
        const auto found = object.find(key);
        // A value that is not an unsigned number counts as off, so "8" in quotes, 8.0 and -8 are
        // all reported. The keys are tried in the order given, and the first one off decides which
        // line the warning names.
        if (found != object.end() && !(found->is_number_unsigned() && found->get<std::uint64_t>() == value))
            return key;
    }
    return nullptr;
}

// Fills a missing key with the sheet's own value, in step with offKey, which does not judge
// missing keys. A tileset with just "tilewidth": 16 is then described as 16 columns of 16 by 8.
std::string valueOr(const json& object, const char* key, std::string_view sheet) {
    const auto found = object.find(key);
    return found == object.end() ? std::string(sheet) : shown(*found);
}

// lineOf: where a key of the tileset is, asked only for a tileset not cut like the sheet.
Tileset jsonTileset(const Source& source, const json& object, const JsonPath& path, std::uint32_t firstGid,
                    const std::function<long(const char* key)>& lineOf) {
    Tileset tileset{firstGid, jsonString(source, object, path, "name", "the tileset"), std::nullopt,
                    std::nullopt};
    // The tile count is read only for a tileset with an image; otherwise imageTiles stays empty.
    // An image without "tilecount" gets maxGid, the largest count accepted here, instead of an
    // error.
    if (object.contains("image"))
        tileset.imageTiles = jsonWhole(source, object, path, "tilecount", "the tileset", 0, maxGid, maxGid);
    // A different cut is a warning kept in the tileset, not a failure, so reading goes on. lineOf
    // is called inside this branch alone because finding a line reads the file again.
    if (const char* off = offKey(object, {{"columns", 16}, {"tilewidth", 8}, {"tileheight", 8}})) {
        tileset.shapeWarning = source.at(
            lineOf(off), fillText(text::tilesetShape,
                                  {tileset.name, valueOr(object, "columns", "16"),
                                   valueOr(object, "tilewidth", "8"), valueOr(object, "tileheight", "8")}));
    }
    return tileset;
}

// What one search gathers while findJsonLayer calls itself. The pointers lead into the parsed map
// and wanted refers to the caller's name, so both must outlive this struct. Setting found ends the
// search at every depth.
struct LayerSearch {
    explicit LayerSearch(const std::optional<std::string>& name) : wanted(name) {}
    const std::optional<std::string>& wanted;
    const json* found = nullptr;
    JsonPath path;
    JsonPath hiddenGroup;  // the path of the hidden group that holds found, if any
    std::string hiddenGroupName;
    const json* otherKind = nullptr;  // with no such tile layer, a layer of another kind by that name
    JsonPath otherPath;
    // Filled as the search passes each tile layer. It is complete only if nothing was found, which
    // is the one case where refuseLayer lists it.
    std::vector<std::string> tileLayers;
};

// A layer without "visible" counts as shown. The comparison is with the boolean, so 0 or "false"
// does not hide a layer.
bool hidden(const json& layer) { return layer.contains("visible") && layer["visible"] == false; }

// Walks the layers depth first in file order and writes its result into search. With no name
// wanted the first tile layer wins, so a group holding A followed by a tile layer B gives A. With
// a name, the first tile layer of that name wins, however deep it lies.
void findJsonLayer(const Source& source, const json& layers, const JsonPath& path, int depth,
                   const JsonPath& hiddenGroup, const std::string& hiddenGroupName, LayerSearch& search) {
    // The top array has depth 0, so groups may nest maxLayerDepth deep and the next one fails.
    if (depth > maxLayerDepth) failAt(source, path, fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    if (!layers.is_array()) failAt(source, path, fillText(text::missingValue, {"a group", "layers"}));
    // Testing found in the loop also stops the outer loops once an inner call has succeeded.
    // Without it a later layer could overwrite the result when no name is wanted.
    for (std::size_t i = 0; i < layers.size() && search.found == nullptr; ++i) {
        const json& layer = layers[i];
        // An entry that is not an object is passed over but keeps its index, so the paths of the
        // layers after it still match the file.
        if (!layer.is_object()) continue;
        const JsonPath layerPath = path / i;
        const std::string type = jsonString(source, layer, layerPath, "type", "a layer");
        // Only the layer read must have a name that is text.
        const auto nameValue = layer.find("name");
        // A name that is not text is read as empty here, so an odd layer elsewhere does not stop
        // the map. readJson reads the chosen layer's name again with jsonString, which refuses it.
        const std::string name =
            nameValue != layer.end() && nameValue->is_string() ? nameValue->get<std::string>() : "";
        const bool named = search.wanted && *search.wanted == name;
        if (type == "tilelayer") {
            search.tileLayers.push_back(name);
            if (!search.wanted || named) {
                search.found = &layer;
                search.path = layerPath;
                // Copied, not referred to: these arguments may belong to the call of an enclosing
                // group, which is over by the time readJson uses them.
                search.hiddenGroup = hiddenGroup;
                search.hiddenGroupName = hiddenGroupName;
            }
        } else if (type == "objectgroup" || type == "imagelayer" || type == "group") {
            // Keeps the first match of another kind, and matters only if no tile layer has the
            // name. A group "ground" holding a tile layer "ground" is noted here, yet the walk
            // goes on into it and finds the tile layer.
            if (named && search.otherKind == nullptr) {
                search.otherKind = &layer;
                search.otherPath = layerPath;
            }
            if (type == "group" && layer.contains("layers")) {
                // The outermost hidden group is the one remembered: once hiddenGroup is set,
                // groups inside it hand it on unchanged. An empty path can mean "none" because the
                // path of a real group begins with "layers".
                const bool hides = hiddenGroup.empty() && hidden(layer);
                findJsonLayer(source, layer["layers"], layerPath / "layers", depth + 1,
                              hides ? layerPath : hiddenGroup, hides ? name : hiddenGroupName, search);
            }
        }
    }
}

// Picks the most telling reason for a search that found nothing: no tile layer at all, no layer of
// that name, or a layer of that name but of another kind. It must run after a full walk, or the
// list of tile layers would be short.
[[noreturn]] void refuseLayer(const Source& source, const LayerSearch& search,
                              const std::optional<std::string>& wanted) {
    if (!wanted) failAt(source, {}, std::string(text::noTileLayer));
    if (search.otherKind == nullptr) failAt(source, {}, fillText(text::noLayerNamed, {*wanted}));
    // The type is known to be text, as findJsonLayer sets otherKind only after matching it against
    // the kinds it knows.
    const std::string type = (*search.otherKind)["type"].get<std::string>();
    failAt(source, search.otherPath,
           fillText(text::notATileLayer, {*wanted,
                                          type == "objectgroup"  ? text::objectLayer
                                          : type == "imagelayer" ? text::imageLayer
                                                                 : text::groupLayer,
                                          tileLayerList(search.tileLayers)}));
}

// What Tiled shows otherwise than the level will: another orientation or cell size.
void mapWarnings(const Source& source, const json& map, MapParts& parts) {
    const auto orientation = map.find("orientation");
    // A map without the key is taken as orthogonal. A value that is not text also differs from the
    // word and gets the warning.
    if (orientation != map.end() && *orientation != "orthogonal") {
        parts.warnings.push_back(source.at(jsonLine(source, {"orientation"}),
                                           fillText(text::notOrthogonal, {shown(*orientation)})));
    }
    if (const char* off = offKey(map, {{"tilewidth", 8}, {"tileheight", 8}})) {
        parts.warnings.push_back(source.at(
            jsonLine(source, {off}),
            fillText(text::mapCellSize, {valueOr(map, "tilewidth", "8"), valueOr(map, "tileheight", "8")})));
    }
}

// Every layer but the one read, in file order: a level file keeps none of
// them. Their lines are found once for each array of layers that has one.
void leftBehind(const Source& source, const json& layers, const JsonPath& path, const json* kept, int depth,
                std::size_t& left, MapParts& parts) {
    if (depth > maxLayerDepth) failAt(source, path, fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    // A group whose "layers" is not an array is passed over here, since the layer to read has
    // already been found and what is left behind should not stop the map.
    if (!layers.is_array()) return;
    std::optional<std::vector<long>> lines;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const json& layer = layers[i];
        // The layer read is known by its address, not its name, because names may repeat. So kept
        // must point into the same parsed map as layers; a copy of either would report the kept
        // layer as left behind.
        if (&layer == kept || !layer.is_object()) continue;
        // Unlike jsonString this gives empty text for a value of the wrong type. A faulty name in
        // a layer that is not read then does no more than leave the name blank in a warning.
        const auto text = [&layer](const char* key) {
            const auto found = layer.find(key);
            return found != layer.end() && found->is_string() ? found->get<std::string>() : std::string();
        };
        const std::string type = text("type");
        const std::string name = text("name");
        const bool isGroup = type == "group" && layer.contains("layers");
        bool holdsKept = false;
        if (isGroup) {
            // Looks for the kept layer anywhere under this group, again by address. It is a
            // std::function because a lambda cannot name itself to recurse. Past the depth limit
            // it answers false and leaves the failure to the walk itself.
            const std::function<bool(const json&, int)> holds = [&](const json& group, int down) {
                if (!group.is_array() || down > maxLayerDepth) return false;
                for (const json& inner : group) {
                    if (&inner == kept) return true;
                    if (inner.is_object() && inner.contains("layers") && holds(inner["layers"], down + 1))
                        return true;
                }
                return false;
            };
            // A group that holds the layer read is not reported as left behind, but the other
            // layers in it still are, through the recursion below.
            holdsKept = holds(layer["layers"], depth + 1);
        }
        // Stays empty for an unknown type and for a group holding the kept layer, and an empty
        // message is neither counted nor shown.
        std::string message;
        if (type == "tilelayer") {
            message = fillText(text::leftTileLayer, {name, parts.layer.name});
        } else if (type == "objectgroup") {
            const auto objects = layer.find("objects");
            const std::size_t count = objects != layer.end() && objects->is_array() ? objects->size() : 0;
            message = fillText(text::leftObjectLayer, {name, number(static_cast<std::int64_t>(count))});
        } else if (type == "imagelayer") {
            message = fillText(text::leftImageLayer, {name});
        } else if (type == "group" && !holdsKept) {
            message = fillText(text::leftGroup, {name, parts.layer.name});
        }
        // Past the first few, only counted: each array's lines take a reading of the file.
        if (!message.empty() && ++left <= text::leftNamed) {
            // One reading serves all warnings from this array. An array with nothing to name costs
            // no reading, and each nested call has its own lines.
            if (!lines) lines = jsonElementLines(source, path);
            // The index is checked against the lines found and falls back to 0, so a shorter list
            // is never read past its end.
            parts.warnings.push_back(source.at(i < lines->size() ? (*lines)[i] : 0, message));
        }
        // Runs after the group's own message, so a parent is named before its children. A group
        // left behind with two tile layers in it therefore counts as three. left is passed by
        // reference, which makes the limit one for the whole map.
        if (isGroup) leftBehind(source, layer["layers"], path / i / "layers", kept, depth + 1, left, parts);
    }
}

}  // namespace

// Reads in a set order: the map's form and size, the tilesets, the choice of layer, its cells, and
// last the warnings about them. search.found and layer point into map, so map has to stay
// unchanged until the return.
MapParts readJson(const Source& source, MapReading& reading) {
    const ReadOptions& options = reading.options();
    const json map = parseJson(source);
    if (!map.is_object()) failAt(source, {}, std::string(text::notAMap));
    // A missing "type" is accepted; only one that says something else is refused.
    if (map.contains("type") && map["type"] != "map") failAt(source, {"type"}, std::string(text::notAMap));
    if (map.contains("infinite") && map["infinite"] == true)
        failAt(source, {"infinite"}, std::string(text::infiniteMap));
    MapParts parts;
    parts.width = static_cast<int>(jsonWhole(source, map, {}, "width", "the map", 1, maxMapSide));
    parts.height = static_cast<int>(jsonWhole(source, map, {}, "height", "the map", 1, maxMapSide));
    // jsonWhole has already held both sides to maxMapSide, so this second check can give its own
    // message for a sound map that is too big for a level. If both sides are too large, the
    // width's line is named.
    if (parts.width > levelColumns || parts.height > levelRows) {
        failAt(source, {parts.width > levelColumns ? "width" : "height"},
               fillText(text::mapTooLarge, {number(parts.width), number(parts.height)}));
    }

    if (map.contains("tilesets")) {
        const json& tilesets = map["tilesets"];
        if (!tilesets.is_array())
            failAt(source, {"tilesets"}, fillText(text::missingValue, {"the map", "tilesets"}));
        // The embedded tilesets' lines, found all at once when a warning first needs one.
        std::optional<std::vector<long>> tilesetLines;
        // The index in the list picks the line, so a warning about an embedded tileset names the
        // line where that tileset stands, not that of the key at fault.
        const auto tilesetLine = [&](std::size_t i) {
            if (!tilesetLines) tilesetLines = jsonElementLines(source, {"tilesets"});
            return i < tilesetLines->size() ? (*tilesetLines)[i] : 0;
        };
        for (std::size_t i = 0; i < tilesets.size(); ++i) {
            const json& tileset = tilesets[i];
            const JsonPath path = JsonPath{"tilesets"} / i;
            if (!tileset.is_object())
                failAt(source, path, fillText(text::missingValue, {"a tileset", "firstgid"}));
            const auto firstGid = static_cast<std::uint32_t>(
                jsonWhole(source, tileset, path, "firstgid", "a tileset", 1, maxFirstGid));
            // Tilesets are appended in file order. For an external one the line of "source" is
            // passed as a function, to be worked out when asked for; for an embedded one the key
            // given to the lambda is ignored in favour of the tileset's index.
            parts.tilesets.push_back(
                tileset.contains("source")
                    ? reading.externalTileset(jsonString(source, tileset, path, "source", "a tileset"),
                                              firstGid, source,
                                              [&] { return jsonLine(source, path / "source"); })
                    : jsonTileset(source, tileset, path, firstGid,
                                  [&](const char*) { return tilesetLine(i); }));
        }
    }

    if (!map.contains("layers")) failAt(source, {}, fillText(text::missingValue, {"the map", "layers"}));
    LayerSearch search{options.layerName};
    findJsonLayer(source, map["layers"], {"layers"}, 0, {}, {}, search);
    if (search.found == nullptr) refuseLayer(source, search, options.layerName);  // every layer was seen
    const json& layer = *search.found;
    const JsonPath& layerPath = search.path;
    parts.layer.name = jsonString(source, layer, layerPath, "name", "a layer");
    const std::string what = "layer '" + parts.layer.name + "'";
    // Chunks mark an infinite map's layer. This catches a map whose "infinite" key is missing or
    // not true.
    if (layer.contains("chunks")) failAt(source, layerPath / "chunks", std::string(text::infiniteMap));
    // A layer without a size takes the map's. The range starts at 0, not 1, so that a layer of
    // width 0 reaches the comparison below and is reported as a size that does not fit the map.
    const std::int64_t layerWidth =
        jsonWhole(source, layer, layerPath, "width", what, 0, maxMapSide, parts.width);
    const std::int64_t layerHeight =
        jsonWhole(source, layer, layerPath, "height", what, 0, maxMapSide, parts.height);
    if (layerWidth != parts.width || layerHeight != parts.height) {
        failAt(source, layerPath,
               fillText(text::layerSize, {parts.layer.name, number(layerWidth), number(layerHeight),
                                          number(parts.width), number(parts.height)}));
    }
    // The exact number of cells the data must give: a map of 4 by 3 needs 12, no more and no
    // fewer.
    const std::size_t cells = static_cast<std::size_t>(parts.width) * static_cast<std::size_t>(parts.height);
    // Only a missing key means csv. An "encoding" that is present but empty is kept as it is and
    // ends in the last branch as unknown.
    const std::string encoding =
        layer.contains("encoding") ? jsonString(source, layer, layerPath, "encoding", what) : "csv";
    const std::string compressionName = jsonString(source, layer, layerPath, "compression", what);
    const std::optional<Compression> compression = knownCompression(compressionName);
    if (!compression) {
        failAt(source, layerPath / "compression", fillText(text::unknownCompression, {compressionName}));
    }
    // Compression applies to bytes, so it is refused for any encoding but base64. An unknown
    // encoding with a known compression gets this message first.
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
        // Set only for an array, where each cell is an element of its own; base64 data is a single
        // string at jsonData.
        parts.layer.jsonElements = true;
        for (const json& gid : data) {
            const std::size_t index = parts.layer.gids.size();
            // Checked before the value, so one element too many is reported as such even if it is
            // also no valid gid. On a 2 by 2 map that is the element with index 4. It also keeps
            // gids from growing past the map.
            if (index == cells) {
                failAt(source, dataPath / index,
                       fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
            }
            // Negative numbers and floats such as 1.0 are not unsigned and fail here. The bound is
            // tested on 64 bits, before the cast to 32 could drop the high ones.
            if (!gid.is_number_unsigned() || gid.get<std::uint64_t>() > static_cast<std::uint64_t>(maxGid)) {
                failAt(source, dataPath / index, cellName(index, parts.width, {shown(gid)}, text::badGid));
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
            // DataError carries a text but no place, so the path of the data is added here.
            failAt(source, dataPath, e.what());
        }
    } else {
        failAt(source, layerPath / "encoding", fillText(text::unknownEncoding, {encoding}));
    }

    mapWarnings(source, map, parts);
    // At most one of these two warnings is given. A layer that is itself hidden is reported as
    // such even inside a hidden group, whose own state is then not mentioned.
    if (hidden(layer)) {
        parts.warnings.push_back(source.at(jsonLine(source, layerPath / "visible"),
                                           fillText(text::hiddenLayer, {parts.layer.name})));
    } else if (!search.hiddenGroup.empty()) {
        parts.warnings.push_back(
            source.at(jsonLine(source, search.hiddenGroup / "visible"),
                      fillText(text::hiddenGroup, {parts.layer.name, search.hiddenGroupName})));
    }
    std::size_t left = 0;
    leftBehind(source, map["layers"], {"layers"}, &layer, 0, left, parts);
    // left counts the named layers as well, so they are taken off. If leftNamed were 3 and five
    // layers were left, three would be named and this line would say 2.
    if (left > text::leftNamed) {
        parts.warnings.push_back(
            source.at(jsonLine(source, {"layers"}),
                      fillText(text::leftMore, {number(static_cast<std::int64_t>(left - text::leftNamed))})));
    }
    return parts;
}

// Reads a tileset that is a file of its own. Such a file does not know its first gid, so the map's
// reader passes it in. The object is the root here, so its path is empty and a warning can name
// the line of the very key that is off.
Tileset readTsj(const Source& source, std::uint32_t firstGid) {
    const json tileset = parseJson(source);
    if (!tileset.is_object()) failAt(source, {}, std::string(text::notATileset));
    if (tileset.contains("type") && tileset["type"] != "tileset")
        failAt(source, {"type"}, std::string(text::notATileset));
    return jsonTileset(source, tileset, {}, firstGid,
                       [&](const char* key) { return jsonLine(source, {key}); });
}

}  // namespace tuilage::tiled

namespace tuilage::tiled {

namespace {

// The properties of an object or tile at path; their lines are left to the
// caller, since finding one reads the file again.
std::vector<RawProperty> jsonProperties(const Source& source, const json& owner, const JsonPath& path) {
    std::vector<RawProperty> properties;
    const auto found = owner.find("properties");
    if (found == owner.end()) return properties;
    if (!found->is_array())
        failAt(source, path / "properties", fillText(text::missingValue, {"a property", "name"}));
    // The first property that is not well formed stops the reading; none is skipped.
    for (std::size_t i = 0; i < found->size(); ++i) {
        const json& property = (*found)[i];
        const JsonPath at = path / "properties" / i;
        if (!property.is_object()) failAt(source, at, fillText(text::missingValue, {"a property", "name"}));
        RawProperty raw;
        raw.name = jsonString(source, property, at, "name", "a property");
        raw.type = jsonString(source, property, at, "type", "a property");
        // Tiled's default: a property without a type is text.
        if (raw.type.empty()) raw.type = "string";
        const auto value = property.find("value");
        // Only whole numbers and booleans have their value read. For any other type the name and
        // type are kept and "value" is not looked at.
        if (raw.type == "int") {
            // The order of the tests matters: value must exist before it is looked into, and be an
            // integer before it is fetched as one. A float such as 3.0 is refused.
            if (value == property.end() || !value->is_number_integer() ||
                value->get<std::int64_t>() < -(std::int64_t{1} << 40) ||
                value->get<std::int64_t>() > (std::int64_t{1} << 40))
                failAt(source, at, fillText(text::notANumber, {"value", "a property"}));
            raw.whole = value->get<std::int64_t>();
        } else if (raw.type == "bool") {
            if (value == property.end() || !value->is_boolean())
                failAt(source, at, fillText(text::notANumber, {"value", "a property"}));
            // Booleans share the field of the whole numbers, as 1 or 0; type tells the two apart.
            raw.whole = value->get<bool>() ? 1 : 0;
        }
        properties.push_back(std::move(raw));
    }
    return properties;
}

// A missing key reads as 0, which suits a position. Where 0 and "not given" must differ,
// jsonOptional asks for the key first.
double jsonNumber(const Source& source, const json& object, const JsonPath& path, const char* key) {
    const auto found = object.find(key);
    if (found == object.end()) return 0;
    if (!found->is_number()) failAt(source, path / key, fillText(text::notANumber, {key, "an object"}));
    const double value = found->get<double>();
    if (!std::isfinite(value)) failAt(source, path / key, fillText(text::notANumber, {key, "an object"}));
    return value;
}

// Only the boolean true sets a flag; a missing key, false, 1 or "true" does not.
bool jsonFlag(const json& object, const char* key) {
    const auto found = object.find(key);
    return found != object.end() && *found == true;
}

// The object layer's counterpart of findJsonLayer, with the same order: depth first, first match
// wins. It returns a pointer into the parsed map, or nullptr, and foundPath is written only when a
// layer is found.
const json* findObjectLayer(const Source& source, const json& layers, const JsonPath& path, int depth,
                            const std::optional<std::string>& wanted, JsonPath& foundPath) {
    if (depth > maxLayerDepth) failAt(source, path, fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    if (!layers.is_array()) return nullptr;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const json& layer = layers[i];
        if (!layer.is_object()) continue;
        const JsonPath layerPath = path / i;
        const std::string type = jsonString(source, layer, layerPath, "type", "a layer");
        const auto name = layer.find("name");
        // The JSON value is compared with the text directly, so a name of another type just fails
        // to match and raises no error.
        const bool named = !wanted || (name != layer.end() && *name == *wanted);
        if (type == "objectgroup" && named) {
            foundPath = layerPath;
            return &layer;
        }
        if (type == "group" && layer.contains("layers")) {
            if (const json* found = findObjectLayer(source, layer["layers"], layerPath / "layers", depth + 1,
                                                    wanted, foundPath))
                return found;
        }
    }
    return nullptr;
}

// An empty "type" falls back to "class" just as a missing one does, since jsonString gives empty
// text for both. If neither is there the result is empty.
std::string jsonType(const Source& source, const json& owner, const JsonPath& path, std::string_view what) {
    const std::string type = jsonString(source, owner, path, "type", what);
    return type.empty() ? jsonString(source, owner, path, "class", what) : type;
}

std::vector<TileProperties> jsonTiles(const Source& source, const json& tileset, const JsonPath& path) {
    std::vector<TileProperties> tiles;
    const auto list = tileset.find("tiles");
    if (list == tileset.end()) return tiles;
    if (!list->is_array())
        failAt(source, path / "tiles", fillText(text::missingValue, {"a tileset", "tiles"}));
    // All the lines are found in one reading before the loop, as one search for each tile would
    // read the file again each time.
    const std::vector<long> lines = jsonElementLines(source, path / "tiles");
    for (std::size_t i = 0; i < list->size(); ++i) {
        const json& tile = (*list)[i];
        const JsonPath at = path / "tiles" / i;
        if (!tile.is_object()) failAt(source, at, fillText(text::missingValue, {"a tile", "id"}));
        // The members in braces are evaluated from left to right, so a tile with a bad id is
        // reported before any fault in its properties.
        TileProperties read{jsonWhole(source, tile, at, "id", "a tile", 0, maxGid),
                            jsonProperties(source, tile, at), jsonType(source, tile, at, "a tile")};
        // A property gets the line of its tile, not its own, which spares a further search of the
        // file.
        for (RawProperty& property : read.properties) property.line = i < lines.size() ? lines[i] : 0;
        tiles.push_back(std::move(read));
    }
    return tiles;
}

ObjectTileset jsonObjectTileset(const Source& source, const json& tileset, const JsonPath& path, long line) {
    if (!tileset.is_object()) failAt(source, path, fillText(text::missingValue, {"a tileset", "firstgid"}));
    ObjectTileset read;
    read.firstGid =
        static_cast<std::uint32_t>(jsonWhole(source, tileset, path, "firstgid", "a tileset", 1, maxFirstGid));
    read.line = line;
    // Either source or tiles is filled, not both. A tileset kept in another file is only named
    // here, and any "tiles" beside the source are not read.
    if (tileset.contains("source"))
        read.source = jsonString(source, tileset, path, "source", "a tileset");
    else
        read.tiles = jsonTiles(source, tileset, path);
    return read;
}

// Keeps a missing key apart from a written 0, which jsonNumber alone would merge.
std::optional<double> jsonOptional(const Source& source, const json& object, const JsonPath& path,
                                   const char* key) {
    if (!object.contains(key)) return std::nullopt;
    return jsonNumber(source, object, path, key);
}

// Reads an object of a map as well as the one inside a template. The caller passes the line
// because it can find the lines of a whole array in one reading.
RawObject jsonObject(const Source& source, const json& object, const JsonPath& path, long line) {
    if (!object.is_object()) failAt(source, path, fillText(text::missingValue, {"an object", "id"}));
    RawObject raw;
    raw.line = line;
    raw.id = jsonWhole(source, object, path, "id", "an object", 0, maxGid, 0);
    raw.type = jsonType(source, object, path, "an object");
    raw.x = jsonNumber(source, object, path, "x");
    raw.y = jsonNumber(source, object, path, "y");
    raw.width = jsonOptional(source, object, path, "width");
    raw.height = jsonOptional(source, object, path, "height");
    raw.rotation = jsonOptional(source, object, path, "rotation");
    if (object.contains("gid"))
        raw.gid = static_cast<std::uint32_t>(jsonWhole(source, object, path, "gid", "an object", 0, maxGid));
    if (object.contains("template"))
        raw.templateSource = jsonString(source, object, path, "template", "an object");
    // The first match wins, so an object with both a gid of 5 and "point": true is a tile. Point
    // and ellipse need the value true, while the others count by the key's presence. An object
    // that names a template and shows no shape of its own gets an empty shape, since "rectangle"
    // would claim what the file does not say.
    raw.shape = raw.gid                       ? "tile"
                : jsonFlag(object, "point")   ? "point"
                : jsonFlag(object, "ellipse") ? "an ellipse"
                : object.contains("polygon")  ? "a polygon"
                : object.contains("polyline") ? "a polyline"
                : object.contains("text")     ? "a text"
                : raw.templateSource          ? ""
                                              : "rectangle";
    raw.properties = jsonProperties(source, object, path);
    for (RawProperty& property : raw.properties) property.line = raw.line;
    return raw;
}

}  // namespace

// Takes one object layer, chosen by name or else the first, with its objects and then the map's
// tilesets. The layer is a pointer into map, which therefore has to live to the end of the
// function.
ObjectParts readJsonObjects(const Source& source, const std::optional<std::string>& layerName) {
    const json map = parseJson(source);
    if (!map.is_object() || (map.contains("type") && map["type"] != "map"))
        failAt(source, {}, std::string(text::notAMap));
    ObjectParts parts;
    parts.cellWidth = static_cast<int>(jsonWhole(source, map, {}, "tilewidth", "the map", 1, maxMapSide, 8));
    parts.cellHeight =
        static_cast<int>(jsonWhole(source, map, {}, "tileheight", "the map", 1, maxMapSide, 8));
    JsonPath layerPath;
    // A map without "layers" gives nullptr and so the same message as a map whose layers hold no
    // object layer.
    const json* layer = map.contains("layers")
                            ? findObjectLayer(source, map["layers"], {"layers"}, 0, layerName, layerPath)
                            : nullptr;
    if (layer == nullptr) {
        failAt(
            source, {},
            layerName ? fillText(text::noObjectLayerNamed, {*layerName}) : std::string(text::noObjectLayer));
    }
    parts.layerName = jsonString(source, *layer, layerPath, "name", "a layer");
    parts.layerLine = jsonLine(source, layerPath);
    const auto objects = layer->find("objects");
    // A layer without the key counts as empty. The return comes before the tilesets are read, so
    // parts.tilesets is empty then too.
    if (objects == layer->end()) return parts;
    const JsonPath objectsPath = layerPath / "objects";
    if (!objects->is_array())
        failAt(source, objectsPath, fillText(text::missingValue, {"a layer", "objects"}));
    // Counted before the lines are sought and any object is converted, so an oversized layer is
    // refused without that work.
    if (objects->size() > maxEntities) {
        failAt(source, layerPath,
               fillText(text::tooManyObjects,
                        {parts.layerName, number(static_cast<std::int64_t>(objects->size())),
                         number(maxEntities)}));
    }
    const std::vector<long> lines = jsonElementLines(source, objectsPath);
    for (std::size_t i = 0; i < objects->size(); ++i)
        parts.objects.push_back(
            jsonObject(source, (*objects)[i], objectsPath / i, i < lines.size() ? lines[i] : 0));
    const auto tilesets = map.find("tilesets");
    if (tilesets != map.end()) {
        if (!tilesets->is_array())
            failAt(source, {"tilesets"}, fillText(text::missingValue, {"the map", "tilesets"}));
        const std::vector<long> tilesetLines = jsonElementLines(source, {"tilesets"});
        // Each tileset must be an object with a valid "firstgid", whether or not any object on the
        // layer uses a tile.
        for (std::size_t i = 0; i < tilesets->size(); ++i) {
            parts.tilesets.push_back(jsonObjectTileset(source, (*tilesets)[i], JsonPath{"tilesets"} / i,
                                                       i < tilesetLines.size() ? tilesetLines[i] : 0));
        }
    }
    return parts;
}

TemplateParts readTjTemplate(const Source& source) {
    const json root = parseJson(source);
    if (!root.is_object() || (root.contains("type") && root["type"] != "template"))
        failAt(source, {}, std::string(text::notATemplate));
    const auto object = root.find("object");
    if (object == root.end()) failAt(source, {}, std::string(text::templateNoObject));
    // The object is read by the same rules as one on a map, so a file whose "object" is not an
    // object fails inside jsonObject. The tilesets start empty and get at most one entry.
    TemplateParts parts{jsonObject(source, *object, {"object"}, jsonLine(source, {"object"})), {}};
    if (const auto tileset = root.find("tileset"); tileset != root.end())
        parts.tilesets.push_back(
            jsonObjectTileset(source, *tileset, {"tileset"}, jsonLine(source, {"tileset"})));
    return parts;
}

// Accepts a tileset or a whole map. For a map it reads the first tileset alone, and if that lies
// in another file it returns the file's name and line with no tiles, leaving the caller to open
// it.
TilesetTiles readJsonTiles(const Source& source) {
    const json root = parseJson(source);
    if (!root.is_object()) failAt(source, {}, std::string(text::notATileset));
    TilesetTiles tiles;
    const json* tileset = &root;
    // Stays empty for a tileset file, where the root is the tileset; for a map it is set below so
    // that messages point into the list.
    JsonPath path;
    // A "layers" key is enough to be taken for a map, even without a type.
    if (root.contains("layers") || (root.contains("type") && root["type"] == "map")) {
        const auto sets = root.find("tilesets");
        // The tests run from left to right, so the first element is touched only once the list is
        // known to be an array with something in it.
        if (sets == root.end() || !sets->is_array() || sets->empty() || !(*sets)[0].is_object())
            failAt(source, {}, std::string(text::noTilesetInMap));
        tileset = &(*sets)[0];
        // The typed zero marks an index. A bare 0 is also a null pointer constant and could be
        // taken for a key.
        path = JsonPath{"tilesets"} / std::size_t{0};
        if (tileset->contains("source")) {
            tiles.externalSource = jsonString(source, *tileset, path, "source", "a tileset");
            tiles.sourceLine = jsonLine(source, path / "source");
            return tiles;
        }
    } else if (root.contains("type") && root["type"] != "tileset") {
        failAt(source, {"type"}, std::string(text::notATileset));
    }
    tiles.tiles = jsonTiles(source, *tileset, path);
    return tiles;
}

}  // namespace tuilage::tiled
