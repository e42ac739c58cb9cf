// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a TMX map (and a .tsx tileset) into the parts every map form is
// reduced to: its size, its tilesets and one tile layer's global ids.
#include <charconv>
#include <cmath>
#include <pugixml.hpp>

#include "formats/tiled/reader_parts.h"

namespace tuilage::tiled {

namespace {

std::string tagName(const pugi::xml_node& node) { return fillText("<%s>", {node.name()}); }

// Gives the attribute as a whole number from lo to hi. The fallback stands in only for an absent
// attribute and is not itself range-checked. An attribute that is present but malformed or out of
// range fails, even where a fallback was given. source.fail does not return, so parsed can be
// dereferenced below.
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

// The returned document owns the tree. Nodes, attributes and the character pointers they hand out
// point into it, so each caller keeps it in a local for as long as it reads. load_buffer works on
// its own copy, which leaves the source bytes intact for counting lines later.
pugi::xml_document parseXml(const Source& source) {
    pugi::xml_document document;
    const pugi::xml_parse_result result = document.load_buffer(source.bytes().data(), source.bytes().size(),
                                                               pugi::parse_default, pugi::encoding_auto);
    if (!result) source.fail(result.offset, fillText(text::brokenXml, {result.description()}));
    return document;
}

// The first text or CDATA child of node, with the line it starts on.
std::pair<std::string_view, long> xmlText(const Source& source, const pugi::xml_node& node) {
    // parse_default drops text that is only white space, so the indentation before a CDATA section
    // is not mistaken for the content.
    for (const pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_pcdata || child.type() == pugi::node_cdata) {
            // The view points into the document's memory and is valid only while that document
            // lives.
            return {child.value(), source.lineAt(child.offset_debug())};
        }
    }
    return {{}, source.lineAt(node.offset_debug())};
}

// An attribute's text as a message quotes it.
std::string shown(const pugi::xml_attribute& attribute) {
    // The cut at 20 bytes keeps a long value from filling the message.
    return std::string(attribute.value()).substr(0, 20);
}

// Serves both a <tileset> inside a map and the root of a .tsx. firstGid is a parameter because it
// belongs to the map that uses the tileset, so readTsx must be told it.
Tileset xmlTileset(const Source& source, const pugi::xml_node& node, std::uint32_t firstGid) {
    Tileset tileset{firstGid, node.attribute("name").value(), std::nullopt, std::nullopt};
    // imageTiles is set only for a tileset drawn from one sheet, which has <image> as a direct
    // child. Without a tilecount it becomes maxGid, which sets no tighter bound than gids already
    // have. Otherwise it stays empty.
    if (node.child("image")) tileset.imageTiles = xmlWhole(source, node, "tilecount", 0, maxGid, maxGid);
    const pugi::xml_attribute columns = node.attribute("columns");
    const pugi::xml_attribute width = node.attribute("tilewidth");
    const pugi::xml_attribute height = node.attribute("tileheight");
    // Compares the text, not the number, so "08" would count as different from "8". An absent
    // attribute does not count as a difference.
    const auto off = [](const pugi::xml_attribute& attribute, std::string_view sheet) {
        return attribute && attribute.value() != sheet;
    };
    if (off(columns, "16") || off(width, "8") || off(height, "8")) {
        // An absent attribute is shown as the expected value. With columns="32" and nothing else,
        // the message gets 32, 8 and 8.
        const auto value = [](const pugi::xml_attribute& attribute, std::string_view sheet) {
            return attribute ? shown(attribute) : std::string(sheet);
        };
        // The warning travels in the tileset because there is no MapParts here to add it to. A
        // different shape does not stop the reading.
        tileset.shapeWarning =
            source.at(source.lineAt(node.offset_debug()),
                      fillText(text::tilesetShape,
                               {tileset.name, value(columns, "16"), value(width, "8"), value(height, "8")}));
    }
    return tileset;
}

// Only the exact text "0" hides a layer or group. A missing attribute reads as empty text and so
// means visible.
bool hidden(const pugi::xml_node& layer) {
    return std::string_view(layer.attribute("visible").value()) == "0";
}

// The layer readMap reads: the first tile layer, or the first of the wanted
// name, with the hidden group it lies in if any.
struct LayerSearch {
    // A reference, so the optional it is bound to must outlive the search.
    const std::optional<std::string>& wanted;
    // Null until a layer matches. Once set, it also ends the walk at every depth.
    pugi::xml_node found;
    // The outermost hidden group around the found layer, or null when no group around it is
    // hidden.
    pugi::xml_node hiddenGroup;
    pugi::xml_node otherKind;  // with no such tile layer, a layer of another kind by that name
    // Names of the tile layers met so far, in file order. The list is complete only when nothing
    // was found, which is when refuseLayer uses it.
    std::vector<std::string> tileLayers;
};

// Walks depth first in file order and fills search. The map itself is depth 0 and each group adds
// one. Finding nothing is no error here: the caller checks search.found.
void findXmlLayer(const Source& source, const pugi::xml_node& parent, int depth, pugi::xml_node hiddenGroup,
                  LayerSearch& search) {
    // Bounds the recursion, so deeply nested groups end in a message and not in an exhausted
    // stack.
    if (depth > maxLayerDepth)
        source.fail(parent.offset_debug(), fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    for (const pugi::xml_node child : parent.children()) {
        // Tested before each child so that a layer found inside a group also stops the loops of
        // the groups around it.
        if (search.found) return;
        const std::string_view name = child.name();
        // False when no name is wanted. A child without a name attribute compares as an empty
        // name.
        const bool named = search.wanted && *search.wanted == child.attribute("name").value();
        if (name == "layer") {
            search.tileLayers.emplace_back(child.attribute("name").value());
            if (!search.wanted || named) {
                search.found = child;
                search.hiddenGroup = hiddenGroup;
            }
        } else if (name == "objectgroup" || name == "imagelayer" || name == "group") {
            // Only the first such element is kept, for the message. The walk goes on, because a
            // tile layer of the same name further down still wins.
            if (named && !search.otherKind) search.otherKind = child;
            if (name == "group")
                findXmlLayer(source, child, depth + 1, hiddenGroup || !hidden(child) ? hiddenGroup : child,
                             search);
        }
    }
}

// Picks the most telling message for a failed search: no tile layer at all, no layer of the wanted
// name, or one of another kind. It needs the result of a complete findXmlLayer walk.
[[noreturn]] void refuseLayer(const Source& source, const LayerSearch& search, long mapLine,
                              const std::optional<std::string>& wanted) {
    if (!wanted) source.failAtLine(mapLine, std::string(text::noTileLayer));
    if (!search.otherKind) source.failAtLine(mapLine, fillText(text::noLayerNamed, {*wanted}));
    // findXmlLayer stores only objectgroup, imagelayer or group here, so what is neither of the
    // first two is a group.
    const std::string_view kind = search.otherKind.name();
    source.fail(search.otherKind.offset_debug(),
                fillText(text::notATileLayer, {*wanted,
                                               kind == "objectgroup"  ? text::objectLayer
                                               : kind == "imagelayer" ? text::imageLayer
                                                                      : text::groupLayer,
                                               tileLayerList(search.tileLayers)}));
}

// What Tiled shows otherwise than the level will: another orientation or cell size.
void mapWarnings(const Source& source, const pugi::xml_node& map, long mapLine, MapParts& parts) {
    const pugi::xml_attribute orientation = map.attribute("orientation");
    // Only a warning, since the gids are read the same way whatever the orientation. A map without
    // the attribute passes silently.
    if (orientation && std::string_view(orientation.value()) != "orthogonal")
        parts.warnings.push_back(source.at(mapLine, fillText(text::notOrthogonal, {shown(orientation)})));
    const pugi::xml_attribute width = map.attribute("tilewidth");
    const pugi::xml_attribute height = map.attribute("tileheight");
    // An absent size counts as 8 and is shown as 8 if the other one differs.
    if ((width && std::string_view(width.value()) != "8") ||
        (height && std::string_view(height.value()) != "8")) {
        parts.warnings.push_back(source.at(
            mapLine,
            fillText(text::mapCellSize, {width ? shown(width) : "8", height ? shown(height) : "8"})));
    }
}

// Climbs from the layer's parent to the top of the tree, comparing nodes by identity and not by
// name. A layer does not hold itself.
bool holds(const pugi::xml_node& group, const pugi::xml_node& layer) {
    for (pugi::xml_node up = layer.parent(); up; up = up.parent()) {
        if (up == group) return true;
    }
    return false;
}

// Every layer but the one read, in file order: a level file keeps none of them.
void leftBehind(const Source& source, const pugi::xml_node& parent, const pugi::xml_node& kept, int depth,
                std::size_t& left, MapParts& parts) {
    // findXmlLayer has the same check but stops at the layer it finds, so groups after that layer
    // have had no depth check until now.
    if (depth > maxLayerDepth)
        source.fail(parent.offset_debug(), fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    for (const pugi::xml_node child : parent.children()) {
        // Skips by identity, so a second tile layer with the same name is still reported.
        if (child == kept) continue;
        const std::string_view kind = child.name();
        const std::string name = child.attribute("name").value();
        std::string message;
        if (kind == "layer") {
            message = fillText(text::leftTileLayer, {name, parts.layer.name});
        } else if (kind == "objectgroup") {
            const auto objects =
                std::distance(child.children("object").begin(), child.children("object").end());
            message = fillText(text::leftObjectLayer, {name, number(objects)});
        } else if (kind == "imagelayer") {
            message = fillText(text::leftImageLayer, {name});
        } else if (kind == "group") {
            // The group around the kept layer is not itself lost, so its message stays empty and
            // it is not counted. Its other children are still reported by the recursion below.
            if (!holds(child, kept)) message = fillText(text::leftGroup, {name, parts.layer.name});
        } else {
            // Other elements, such as tilesets and properties, are not layers and are not counted.
            continue;
        }
        // The order of the two tests matters: left grows only for a real message. It goes on
        // counting past leftNamed while the warnings stop there, and readTmx reports the
        // difference.
        if (!message.empty() && ++left <= text::leftNamed)
            parts.warnings.push_back(source.at(source.lineAt(child.offset_debug()), message));
        // Runs after the group's own message, which keeps the warnings in file order. Layers
        // inside a group that is left behind are counted one by one as well.
        if (kind == "group") leftBehind(source, child, kept, depth + 1, left, parts);
    }
}

}  // namespace

// Checks the map's own attributes, then reads the tilesets, picks the layer, decodes its cells and
// last adds the warnings about the map and its layers. The first error ends the reading, so those
// warnings are made only for a map that could be read.
MapParts readTmx(const Source& source, MapReading& reading) {
    const ReadOptions& options = reading.options();
    const pugi::xml_document document = parseXml(source);
    const pugi::xml_node map = document.document_element();
    if (std::string_view(map.name()) != "map") source.fail(map.offset_debug(), std::string(text::notAMap));
    const long mapLine = source.lineAt(map.offset_debug());
    const std::string_view infinite = map.attribute("infinite").value();
    if (infinite == "1" || infinite == "true") source.failAtLine(mapLine, std::string(text::infiniteMap));
    MapParts parts;
    // The range check comes before the cast, so nothing is lost in narrowing. A side that is a
    // valid number but larger than a level passes here and gets its own message just below.
    parts.width = static_cast<int>(xmlWhole(source, map, "width", 1, maxMapSide));
    parts.height = static_cast<int>(xmlWhole(source, map, "height", 1, maxMapSide));
    if (parts.width > levelColumns || parts.height > levelRows) {
        source.failAtLine(mapLine, fillText(text::mapTooLarge, {number(parts.width), number(parts.height)}));
    }

    for (const pugi::xml_node node : map.children("tileset")) {
        const auto firstGid = static_cast<std::uint32_t>(xmlWhole(source, node, "firstgid", 1, maxFirstGid));
        const pugi::xml_attribute external = node.attribute("source");
        // The line is passed as a lambda so that it is worked out only if called for. It captures
        // node by reference and may be called only while this iteration runs.
        parts.tilesets.push_back(
            external ? reading.externalTileset(external.value(), firstGid, source,
                                               [&] { return source.lineAt(node.offset_debug()); })
                     : xmlTileset(source, node, firstGid));
    }

    LayerSearch search{options.layerName, {}, {}, {}, {}};
    findXmlLayer(source, map, 0, {}, search);
    if (!search.found) refuseLayer(source, search, mapLine, options.layerName);  // every layer was seen
    const pugi::xml_node layer = search.found;
    parts.layer.name = layer.attribute("name").value();
    // A layer without a size takes the map's. The lower bound is 0, not 1, so that a layer of
    // width 0 is reported as a size mismatch together with both sizes.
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
    // Chunks are how infinite maps store their cells, so they are refused even when the map's
    // infinite attribute did not say so.
    if (data.child("chunk")) source.failAtLine(dataLine, std::string(text::infiniteMap));
    parts.layer.dataLine = dataLine;

    // Both sides are at least 1 and no larger than a level, so the product is small and never
    // zero.
    const std::size_t cells = static_cast<std::size_t>(parts.width) * static_cast<std::size_t>(parts.height);
    const std::string_view encoding = data.attribute("encoding").value();
    const std::string_view compressionName = data.attribute("compression").value();
    const std::optional<Compression> compression = knownCompression(compressionName);
    // Comes before the base64 check, so an unknown name is reported as unknown whatever the
    // encoding.
    if (!compression) source.failAtLine(dataLine, fillText(text::unknownCompression, {compressionName}));
    if (encoding != "base64" && *compression != Compression::none) {
        source.failAtLine(dataLine, fillText(text::compressionWithoutBase64, {compressionName}));
    }
    if (encoding.empty()) {
        // The old form: one <tile> element a cell, an empty cell without gid.
        // Their lines are counted only for a message.
        for (const pugi::xml_node tile : data.children("tile")) {
            // Tested before the cell is stored, so the first surplus element fails at its own
            // place. In a 2 by 2 map, that is the fifth <tile>.
            if (parts.layer.gids.size() == cells) {
                source.fail(tile.offset_debug(),
                            fillText(text::dataTooLong, {number(static_cast<std::int64_t>(cells))}));
            }
            const pugi::xml_attribute gid = tile.attribute("gid");
            // A missing gid is an empty cell and gives 0. A gid that is present but unreadable
            // gives nullopt and fails below.
            const auto value = gid ? parseWhole(gid.value(), 0, maxGid) : std::optional<std::int64_t>(0);
            if (!value) {
                // The number of gids stored so far is also the index of the cell being read, from
                // which cellName can tell column and row.
                source.fail(tile.offset_debug(),
                            cellName(parts.layer.gids.size(), parts.width,
                                     {std::string_view(gid.value()).substr(0, 20)}, text::badGid));
            }
            parts.layer.gids.push_back(static_cast<std::uint32_t>(*value));
            // offsets runs parallel to gids: entry i of both belongs to the same cell, so the two
            // must grow together.
            parts.layer.offsets.push_back(tile.offset_debug());
        }
        // The loop has already refused a surplus, so only a shortage can be left to find here.
        checkCount(parts.layer.gids.size(), cells, source, dataLine);
    } else if (encoding == "csv") {
        const auto [csv, line] = xmlText(source, data);
        csvGids(csv, line, cells, parts.width, source, parts.layer);
    } else if (encoding == "base64") {
        // base64Gids is given no source and cannot name a place. Its DataError is therefore turned
        // into a failure at the line of <data>.
        try {
            parts.layer.gids = base64Gids(xmlText(source, data).first, *compression, cells);
        } catch (const DataError& e) {
            source.failAtLine(dataLine, e.what());
        }
    } else {
        source.failAtLine(dataLine, fillText(text::unknownEncoding, {encoding}));
    }

    mapWarnings(source, map, mapLine, parts);
    // When both the layer and a group around it are hidden, only the layer's own state is
    // reported.
    if (hidden(layer) || search.hiddenGroup) {
        parts.warnings.push_back(source.at(
            source.lineAt(layer.offset_debug()),
            hidden(layer) ? fillText(text::hiddenLayer, {parts.layer.name})
                          : fillText(text::hiddenGroup,
                                     {parts.layer.name, search.hiddenGroup.attribute("name").value()})));
    }
    // Shared by the whole recursion of leftBehind. parts.layer.name must be set by now, because
    // the messages quote it.
    std::size_t left = 0;
    leftBehind(source, map, layer, 0, left, parts);
    // The rest is summed up in one line. If left exceeds leftNamed by 3, the named warnings are
    // followed by one that says 3.
    if (left > text::leftNamed) {
        parts.warnings.push_back(source.at(
            mapLine, fillText(text::leftMore, {number(static_cast<std::int64_t>(left - text::leftNamed))})));
    }
    return parts;
}

Tileset readTsx(const Source& source, std::uint32_t firstGid) {
    const pugi::xml_document document = parseXml(source);
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "tileset")
        source.fail(root.offset_debug(), std::string(text::notATileset));
    return xmlTileset(source, root, firstGid);
}

}  // namespace tuilage::tiled

namespace tuilage::tiled {

namespace {

// Strips one leading minus, reads the rest as a magnitude up to 2^40 and puts the sign back: "-12"
// is read as 12 and returned as -12. The limit leaves the negation no way to overflow.
std::optional<std::int64_t> signedWhole(std::string_view text) {
    const bool negative = text.starts_with('-');
    const auto magnitude = parseWhole(negative ? text.substr(1) : text, 0, std::int64_t{1} << 40);
    if (!magnitude) return std::nullopt;
    return negative ? -*magnitude : *magnitude;
}

// An owner without <properties> gives an empty list, since looking up children of a null node
// yields none.
std::vector<RawProperty> xmlProperties(const Source& source, const pugi::xml_node& owner) {
    std::vector<RawProperty> properties;
    for (const pugi::xml_node property : owner.child("properties").children("property")) {
        RawProperty raw;
        raw.name = property.attribute("name").value();
        // In TMX a property without a type is a string.
        raw.type = property.attribute("type") ? property.attribute("type").value() : "string";
        raw.line = source.lineAt(property.offset_debug());
        const std::string_view value = property.attribute("value").value();
        // Only int and bool values are converted, into whole. For other types just the name, type
        // and line are recorded.
        if (raw.type == "int") {
            raw.whole = signedWhole(value);
            if (!raw.whole) source.failAtLine(raw.line, fillText(text::notANumber, {"value", "<property>"}));
        } else if (raw.type == "bool") {
            // Only these two spellings are accepted, so "1" or "True" fails and is not read as
            // false.
            if (value != "true" && value != "false")
                source.failAtLine(raw.line, fillText(text::notANumber, {"value", "<property>"}));
            raw.whole = value == "true" ? 1 : 0;
        }
        properties.push_back(std::move(raw));
    }
    return properties;
}

// A missing attribute is 0, as TMX leaves out zero coordinates. Callers that must tell missing
// from 0 use xmlOptional.
double xmlNumber(const Source& source, const pugi::xml_node& node, const char* attribute) {
    const pugi::xml_attribute value = node.attribute(attribute);
    if (!value) return 0;
    const std::string_view text = value.value();
    double number = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    // The whole text must be used up, so "12px" fails. from_chars also accepts "inf" and "nan",
    // which the isfinite test turns away.
    if (error != std::errc{} || end != text.data() + text.size() || !std::isfinite(number))
        source.fail(node.offset_debug(), fillText(text::notANumber, {attribute, tagName(node)}));
    return number;
}

// Returns the first object layer in file order, going into each group where it stands, or a null
// node when there is none. Without a wanted name, the first object layer of any name matches.
pugi::xml_node findObjectLayer(const Source& source, const pugi::xml_node& parent, int depth,
                               const std::optional<std::string>& wanted) {
    if (depth > maxLayerDepth)
        source.fail(parent.offset_debug(), fillText(text::layersTooDeep, {number(maxLayerDepth)}));
    for (const pugi::xml_node child : parent.children()) {
        const std::string_view name = child.name();
        if (name == "objectgroup" && (!wanted || *wanted == child.attribute("name").value())) return child;
        if (name == "group") {
            if (const pugi::xml_node found = findObjectLayer(source, child, depth + 1, wanted)) return found;
        }
    }
    return {};
}

// Tiled files use either attribute name for this. type wins when it is present, even if empty, and
// with neither the result is empty.
std::string typeOf(const pugi::xml_node& node) {
    return node.attribute("type") ? node.attribute("type").value() : node.attribute("class").value();
}

// Lists only tiles that have a <tile> element, so ids may have gaps and the position in the list
// is not the id.
std::vector<TileProperties> xmlTiles(const Source& source, const pugi::xml_node& tileset) {
    std::vector<TileProperties> tiles;
    for (const pugi::xml_node tile : tileset.children("tile"))
        tiles.push_back({xmlWhole(source, tile, "id", 0, maxGid), xmlProperties(source, tile), typeOf(tile)});
    return tiles;
}

std::vector<ObjectTileset> xmlObjectTilesets(const Source& source, const pugi::xml_node& parent) {
    std::vector<ObjectTileset> tilesets;
    for (const pugi::xml_node node : parent.children("tileset")) {
        ObjectTileset tileset;
        tileset.firstGid = static_cast<std::uint32_t>(xmlWhole(source, node, "firstgid", 1, maxFirstGid));
        tileset.line = source.lineAt(node.offset_debug());
        // An external tileset is only noted by its source and line. No file is opened here, so its
        // tiles stay empty.
        if (const pugi::xml_attribute external = node.attribute("source"))
            tileset.source = external.value();
        else
            tileset.tiles = xmlTiles(source, node);
        tilesets.push_back(std::move(tileset));
    }
    return tilesets;
}

// Keeps "not given" apart from an explicit 0, which xmlNumber alone cannot do.
std::optional<double> xmlOptional(const Source& source, const pugi::xml_node& node, const char* attribute) {
    if (!node.attribute(attribute)) return std::nullopt;
    return xmlNumber(source, node, attribute);
}

// Used for objects in a map and for the one in a template. Size, rotation and gid stay empty when
// not given, so a map object's own values can be told from those left to its template.
RawObject xmlObject(const Source& source, const pugi::xml_node& object) {
    RawObject raw;
    raw.line = source.lineAt(object.offset_debug());
    raw.id = xmlWhole(source, object, "id", 0, maxGid, 0);
    raw.type = typeOf(object);
    raw.x = xmlNumber(source, object, "x");
    raw.y = xmlNumber(source, object, "y");
    raw.width = xmlOptional(source, object, "width");
    raw.height = xmlOptional(source, object, "height");
    raw.rotation = xmlOptional(source, object, "rotation");
    if (object.attribute("gid"))
        raw.gid = static_cast<std::uint32_t>(xmlWhole(source, object, "gid", 0, maxGid));
    if (const pugi::xml_attribute from = object.attribute("template")) raw.templateSource = from.value();
    // The order decides. A gid makes a tile object, even a gid of 0, since only its presence is
    // tested. An object that names a template and shows no shape of its own gets an empty shape,
    // because only the template can tell. Without a template, no shape element means a rectangle.
    raw.shape = raw.gid                    ? "tile"
                : object.child("point")    ? "point"
                : object.child("ellipse")  ? "an ellipse"
                : object.child("polygon")  ? "a polygon"
                : object.child("polyline") ? "a polyline"
                : object.child("text")     ? "a text"
                : raw.templateSource       ? ""
                                           : "rectangle";
    raw.properties = xmlProperties(source, object);
    return raw;
}

}  // namespace

ObjectParts readTmxObjects(const Source& source, const std::optional<std::string>& layerName) {
    const pugi::xml_document document = parseXml(source);
    const pugi::xml_node map = document.document_element();
    if (std::string_view(map.name()) != "map") source.fail(map.offset_debug(), std::string(text::notAMap));
    ObjectParts parts;
    // A missing cell size counts as 8, and the lower bound of 1 keeps zero out.
    parts.cellWidth = static_cast<int>(xmlWhole(source, map, "tilewidth", 1, maxMapSide, 8));
    parts.cellHeight = static_cast<int>(xmlWhole(source, map, "tileheight", 1, maxMapSide, 8));
    const pugi::xml_node layer = findObjectLayer(source, map, 0, layerName);
    if (!layer) {
        source.fail(map.offset_debug(), layerName ? fillText(text::noObjectLayerNamed, {*layerName})
                                                  : std::string(text::noObjectLayer));
    }
    parts.layerName = layer.attribute("name").value();
    parts.layerLine = source.lineAt(layer.offset_debug());
    // Counted before any object is read, so an overfull layer is refused without building its
    // objects.
    const auto count = std::distance(layer.children("object").begin(), layer.children("object").end());
    if (count > static_cast<std::ptrdiff_t>(maxEntities)) {
        source.failAtLine(parts.layerLine, fillText(text::tooManyObjects,
                                                    {parts.layerName, number(count), number(maxEntities)}));
    }
    for (const pugi::xml_node object : layer.children("object"))
        parts.objects.push_back(xmlObject(source, object));
    // The map's tilesets go along because an object's gid means nothing without their first gids.
    parts.tilesets = xmlObjectTilesets(source, map);
    return parts;
}

TemplateParts readTxTemplate(const Source& source) {
    const pugi::xml_document document = parseXml(source);
    const pugi::xml_node root = document.document_element();
    if (std::string_view(root.name()) != "template")
        source.fail(root.offset_debug(), std::string(text::notATemplate));
    // Only the first <object> is read. Tilesets come from the template's own root, so its gids are
    // numbered apart from those of any map.
    const pugi::xml_node object = root.child("object");
    if (!object) source.fail(root.offset_debug(), std::string(text::templateNoObject));
    return {xmlObject(source, object), xmlObjectTilesets(source, root)};
}

// Accepts a map or a tileset as root. For a map only its first tileset counts. The result holds
// either the tiles or, for an external tileset, the source and line where the caller must look
// next.
TilesetTiles readTmxTiles(const Source& source) {
    const pugi::xml_document document = parseXml(source);
    pugi::xml_node tileset = document.document_element();
    TilesetTiles tiles;
    if (std::string_view(tileset.name()) == "map") {
        tileset = tileset.child("tileset");
        // tileset is null by now, so the place is taken from the root element.
        if (!tileset)
            source.fail(document.document_element().offset_debug(), std::string(text::noTilesetInMap));
        if (const pugi::xml_attribute external = tileset.attribute("source")) {
            tiles.externalSource = external.value();
            tiles.sourceLine = source.lineAt(tileset.offset_debug());
            return tiles;
        }
    } else if (std::string_view(tileset.name()) != "tileset") {
        source.fail(tileset.offset_debug(), std::string(text::notATileset));
    }
    tiles.tiles = xmlTiles(source, tileset);
    return tiles;
}

}  // namespace tuilage::tiled
