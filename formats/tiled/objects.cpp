// SPDX-License-Identifier: GPL-2.0-or-later
// Tiled's objects as a game's entities and its tile properties as flags: the
// rules that turn what either map form gives into cells, fields and bits.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <numbers>

#include "formats/tiled/reader_parts.h"
#include "platform/error.h"

namespace tuilage::tiled {

namespace {

// A pixel position as a message shows it: whole, or with the decimals Tiled wrote.
std::string pixels(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.10g", value);
    return text;
}

const RawProperty* findProperty(const std::vector<RawProperty>& properties, std::string_view name) {
    for (const RawProperty& property : properties) {
        if (property.name == name) return &property;
    }
    return nullptr;
}

// The cell that holds a pixel position, rounded down; nothing far outside any level.
std::optional<std::int64_t> cellOf(double pixel, int cellSize) {
    const double cell = std::floor(pixel / cellSize);
    if (cell < -1e9 || cell > 1e9) return std::nullopt;
    return static_cast<std::int64_t>(cell);
}

// A file a map or template names, kept while the layer is read.
struct NamedFile {
    TilesetFile file;
    std::optional<Source> source;
    TemplateParts templateParts;        // for a template
    std::vector<TileProperties> tiles;  // for a tileset
};

// The tiles of a tileset file: a map or a template in its place is refused.
std::vector<TileProperties> tilesOfFile(const Source& file, const std::string& name) {
    TilesetTiles tiles = tilesetIsJson(name, file.bytes()) ? readJsonTiles(file) : readTmxTiles(file);
    if (tiles.externalSource) file.failAtLine(tiles.sourceLine, fillText(text::nestedTileset, {file.name()}));
    return std::move(tiles.tiles);
}

// A path named inside the file at from (a template), as the map's folder sees it.
std::string joined(const std::string& from, const std::string& name) {
    const std::filesystem::path path(name);
    if (from.empty() || path.is_absolute()) return name;
    return (std::filesystem::path(from).parent_path() / path).string();
}

// The templates and tilesets a layer's objects use, each file read once.
class NamedFiles {
public:
    explicit NamedFiles(const ObjectOptions& options) : options_(options) {}

    const NamedFile& load(const std::string& name, const Source& from, const std::function<long()>& line,
                          bool isTemplate, const std::function<std::string(const std::string&)>& said) {
        const std::optional<FileKey> key = options_.fileKey ? options_.fileKey(name) : std::nullopt;
        if (key) {
            if (const auto known = byKey_.find({*key, isTemplate}); known != byKey_.end())
                return *known->second;
        }
        auto& kept = *files_.emplace_back(std::make_unique<NamedFile>());
        kept.file =
            namedFile(options_.loadFile, name, from, line, isTemplate ? templateTexts : tilesetTexts, said);
        const Source& source = kept.source.emplace(kept.file.name, kept.file.bytes);
        if (isTemplate) {
            const bool asJson =
                name.ends_with(".tj") || (!name.ends_with(".tx") && looksLikeJson(kept.file.bytes));
            kept.templateParts = asJson ? readTjTemplate(source) : readTxTemplate(source);
            // A template's object is no instance of another, and a plain one is a rectangle.
            RawObject& object = kept.templateParts.object;
            object.templateSource.reset();
            if (object.shape.empty()) object.shape = "rectangle";
        } else {
            kept.tiles = tilesOfFile(source, name);
        }
        if (key) byKey_.emplace(std::pair{*key, isTemplate}, &kept);
        return kept;
    }

private:
    const ObjectOptions& options_;
    std::vector<std::unique_ptr<NamedFile>> files_;
    std::map<std::pair<FileKey, bool>, const NamedFile*> byKey_;
};

// A tile's own type and properties, with the file they are read from.
struct TileFound {
    const TileProperties* tile = nullptr;
    const Source* source = nullptr;
};

// The tile a gid shows among the tilesets that a file (the map, or the
// template at path) names; none when no tileset or tile of it holds it.
TileFound tileOf(std::uint32_t gid, const std::vector<ObjectTileset>& tilesets, const Source& from,
                 const std::string& path, NamedFiles& files) {
    const std::uint32_t id = gid & ~flipBits;
    const ObjectTileset* owner = nullptr;
    for (const ObjectTileset& tileset : tilesets) {
        if (tileset.firstGid <= id && (owner == nullptr || tileset.firstGid > owner->firstGid))
            owner = &tileset;
    }
    if (owner == nullptr) return {};
    const std::vector<TileProperties>* tiles = &owner->tiles;
    const Source* source = &from;
    if (owner->source) {
        const NamedFile& file =
            files.load(joined(path, *owner->source), from, [owner] { return owner->line; }, false, {});
        tiles = &file.tiles;
        source = &*file.source;
    }
    for (const TileProperties& tile : *tiles) {
        if (tile.id == static_cast<std::int64_t>(id - owner->firstGid)) return {&tile, source};
    }
    return {};
}

// An object with what it leaves unset taken from its template and its tile:
// its own values first, then its template's, then its tile's.
struct Resolved {
    const RawObject* own = nullptr;
    const RawObject* base = nullptr;  // its template's object, if any
    const Source* baseSource = nullptr;
    TileFound tile;

    template <typename T>
    T pick(T RawObject::*member) const {
        if (own->*member || base == nullptr) return own->*member;
        return base->*member;
    }
    std::string shape() const { return !own->shape.empty() || base == nullptr ? own->shape : base->shape; }
    std::string type() const {
        if (!own->type.empty()) return own->type;
        if (base != nullptr && !base->type.empty()) return base->type;
        return tile.tile != nullptr ? tile.tile->type : std::string();
    }
    std::pair<const RawProperty*, const Source*> property(std::string_view name, const Source& map) const {
        if (const RawProperty* found = findProperty(own->properties, name)) return {found, &map};
        if (base != nullptr) {
            if (const RawProperty* found = findProperty(base->properties, name)) return {found, baseSource};
        }
        if (tile.tile != nullptr) {
            if (const RawProperty* found = findProperty(tile.tile->properties, name))
                return {found, tile.source};
        }
        return {nullptr, &map};
    }
};

Resolved resolve(const Source& source, const ObjectParts& parts, const RawObject& object, NamedFiles& files,
                 const std::function<std::string(const std::string&)>& said) {
    Resolved resolved{&object, nullptr, nullptr, {}};
    std::string templatePath;
    const std::vector<ObjectTileset>* baseTilesets = nullptr;
    if (object.templateSource) {
        templatePath = *object.templateSource;
        const NamedFile& file = files.load(
            templatePath, source, [&] { return object.line; }, true, said);
        resolved.base = &file.templateParts.object;
        resolved.baseSource = &*file.source;
        baseTilesets = &file.templateParts.tilesets;
    }
    // The instance's own tile is one of the map's; its template's one of the template's.
    if (object.gid) {
        resolved.tile = tileOf(*object.gid, parts.tilesets, source, {}, files);
    } else if (resolved.base != nullptr && resolved.base->gid) {
        resolved.tile = tileOf(*resolved.base->gid, *baseTilesets, *resolved.baseSource, templatePath, files);
    }
    return resolved;
}

// The top-left corner of what Tiled draws of a box anchored at (x, y): a
// tile above its anchor, any other below it, turned clockwise around it.
std::pair<double, double> topLeft(double x, double y, double width, double height, bool tile, int quarter,
                                  std::optional<double> degrees) {
    const double top = tile ? -height : 0;
    const double corners[4][2] = {{0, top}, {width, top}, {0, top + height}, {width, top + height}};
    double left = 0, up = 0;
    for (std::size_t i = 0; i < 4; ++i) {
        const double cx = corners[i][0], cy = corners[i][1];
        double rx = cx, ry = cy;
        if (degrees) {
            const double turn = *degrees * std::numbers::pi / 180;
            rx = cx * std::cos(turn) - cy * std::sin(turn);
            ry = cx * std::sin(turn) + cy * std::cos(turn);
        } else if (quarter == 1) {
            rx = -cy, ry = cx;
        } else if (quarter == 2) {
            rx = -cx, ry = -cy;
        } else if (quarter == 3) {
            rx = cy, ry = -cx;
        }
        left = i == 0 ? rx : std::min(left, rx);
        up = i == 0 ? ry : std::min(up, ry);
    }
    return {x + left, y + up};
}

MapEntity entityOf(const Source& source, const ObjectParts& parts, const RawObject& object,
                   const ObjectOptions& options, NamedFiles& files, std::vector<std::string>& warnings) {
    const auto said = [&](const std::string& message) {
        return fillText(text::objectAt, {number(object.id), message});
    };
    const auto at = [&](const std::string& message) { return source.at(object.line, said(message)); };
    const Resolved resolved = resolve(source, parts, object, files, said);
    const std::string shape = resolved.shape();
    const bool tile = shape == "tile";
    if (!tile && shape != "point" && shape != "rectangle")
        warnings.push_back(at(fillText(text::objectShape, {shape})));
    const bool box = shape != "point" && shape != "a polygon" && shape != "a polyline";
    const double width = resolved.pick(&RawObject::width).value_or(tile ? parts.cellWidth : 0);
    const double height = resolved.pick(&RawObject::height).value_or(tile ? parts.cellHeight : 0);
    // Tiled turns an object clockwise around its x and y: a quarter turn lands on cells exactly.
    const std::optional<double> rotation = resolved.pick(&RawObject::rotation);
    double turned = rotation && box ? std::fmod(*rotation, 360.0) : 0;
    if (turned < 0) turned += 360;
    const int quarter = turned == 90 ? 1 : turned == 180 ? 2 : turned == 270 ? 3 : 0;
    std::optional<double> degrees;
    if (turned != 0 && quarter == 0) {
        degrees = turned;
        warnings.push_back(at(fillText(text::objectTurned, {pixels(*rotation)})));
    }
    const auto [left, top] = topLeft(object.x, object.y, width, height, tile, quarter, degrees);
    const std::optional<std::int64_t> column = cellOf(left, parts.cellWidth);
    const std::optional<std::int64_t> row = cellOf(top, parts.cellHeight);
    const std::string shownColumn = column ? number(*column) : "?";
    const std::string shownRow = row ? number(*row) : "?";
    if (!column || !row || *column < 0 || *column >= levelColumns || *row < 0 || *row >= levelRows) {
        source.failAtLine(object.line, said(fillText(text::objectOutside,
                                                     {pixels(left), pixels(top), shownColumn, shownRow})));
    }
    if (left != static_cast<double>(*column * parts.cellWidth) ||
        top != static_cast<double>(*row * parts.cellHeight)) {
        warnings.push_back(
            at(fillText(text::objectOffCell, {pixels(left), pixels(top), number(parts.cellWidth),
                                              number(parts.cellHeight), shownColumn, shownRow})));
    }
    MapEntity entity{static_cast<int>(*column), static_cast<int>(*row), resolved.type(), {}};
    if (entity.type.empty()) warnings.push_back(at(std::string(text::objectNoType)));
    for (const ObjectField& field : options.fields) {
        const auto [property, from] = resolved.property(field.name, source);
        // A property of the object itself is named by its line; one it takes, by its own file's.
        const long line = property != nullptr ? property->line : object.line;
        std::int64_t value = 0;
        if (property == nullptr) {
            if (!field.fallback)
                source.failAtLine(object.line, said(fillText(text::objectNoField, {field.name, field.name})));
            value = *field.fallback;
        } else if (!property->whole) {
            from->failAtLine(line, said(fillText(text::fieldNotWhole, {field.name, property->type})));
        } else {
            value = *property->whole;
        }
        if (value < fieldLowest(field) || value > fieldHighest(field)) {
            from->failAtLine(line, said(fillText(text::fieldRange,
                                                 {field.name, number(value),
                                                  field.word ? text::fieldWord : text::fieldByte,
                                                  number(fieldLowest(field)), number(fieldHighest(field))})));
        }
        entity.values.push_back(value);
    }
    return entity;
}

}  // namespace

std::int64_t fieldLowest(const ObjectField& field) { return field.word ? -32768 : -128; }
std::int64_t fieldHighest(const ObjectField& field) { return field.word ? 65535 : 255; }

EntityLayer readObjects(std::span<const std::uint8_t> bytes, MapFormat format, const ObjectOptions& options) {
    const Source source(options.mapFile, bytes);
    if (format == MapFormat::csv) source.failAtLine(0, std::string(text::csvNoObjects));
    const ObjectParts parts = format == MapFormat::tmx ? readTmxObjects(source, options.layerName)
                                                       : readJsonObjects(source, options.layerName);
    EntityLayer layer;
    layer.layerName = parts.layerName;
    NamedFiles files(options);
    for (const RawObject& object : parts.objects)
        layer.entities.push_back(entityOf(source, parts, object, options, files, layer.warnings));
    return layer;
}

TileFlags readTileFlags(std::span<const std::uint8_t> bytes, const TileFlagOptions& options) {
    const Source source(options.file, bytes);
    const bool asJson = isJsonName(options.file) || looksLikeJson(bytes);
    TilesetTiles tiles = asJson ? readJsonTiles(source) : readTmxTiles(source);
    std::optional<TilesetFile> external;
    std::optional<Source> externalSource;
    if (tiles.externalSource) {
        // A map's first tileset in a file of its own: that file holds the tiles.
        const std::string& name = *tiles.externalSource;
        external = namedFile(
            options.loadTileset, name, source, [&] { return tiles.sourceLine; }, tilesetTexts);
        externalSource.emplace(external->name, external->bytes);
        tiles.tiles = tilesOfFile(*externalSource, name);
    }
    const Source& from = externalSource ? *externalSource : source;
    TileFlags flags;
    for (const TileProperties& tile : tiles.tiles) {
        for (std::size_t k = 0; k < options.flags.size(); ++k) {
            const RawProperty* property = findProperty(tile.properties, options.flags[k]);
            if (property == nullptr) continue;
            if (property->type != "bool") {
                from.failAtLine(property->line, fillText(text::flagNotBool,
                                                         {number(tile.id), property->name, property->type}));
            }
            if (*property->whole == 0) continue;
            if (tile.id >= tilesetTiles) {
                flags.warnings.push_back(from.at(
                    property->line, fillText(text::flagPastSheet, {number(tile.id), property->name})));
                continue;
            }
            flags.bytes[static_cast<std::size_t>(tile.id)] |= static_cast<std::uint8_t>(1u << k);
        }
    }
    return flags;
}

}  // namespace tuilage::tiled
