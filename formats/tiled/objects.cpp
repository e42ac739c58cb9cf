// SPDX-License-Identifier: GPL-2.0-or-later
// Tiled's objects as a game's entities and its tile properties as flags: the
// rules that turn what either map form gives into cells, fields and bits.
#include <cmath>
#include <cstdio>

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

MapEntity entityOf(const Source& source, const ObjectParts& parts, const RawObject& object,
                   const ObjectOptions& options, std::vector<std::string>& warnings) {
    const auto at = [&](const std::string& message) {
        return source.at(object.line, fillText(text::objectAt, {number(object.id), message}));
    };
    const bool tile = object.shape == "tile";
    if (!tile && object.shape != "point" && object.shape != "rectangle")
        warnings.push_back(at(fillText(text::objectShape, {object.shape})));
    // A tile object stands on its bottom-left corner; every other shape hangs from its top-left.
    const double top = tile ? object.y - object.height.value_or(parts.cellHeight) : object.y;
    const std::optional<std::int64_t> column = cellOf(object.x, parts.cellWidth);
    const std::optional<std::int64_t> row = cellOf(top, parts.cellHeight);
    const std::string shownColumn = column ? number(*column) : "?";
    const std::string shownRow = row ? number(*row) : "?";
    if (!column || !row || *column < 0 || *column >= levelColumns || *row < 0 || *row >= levelRows) {
        source.failAtLine(
            object.line,
            fillText(text::objectAt,
                     {number(object.id), fillText(text::objectOutside,
                                                  {pixels(object.x), pixels(top), shownColumn, shownRow})}));
    }
    if (object.x != static_cast<double>(*column * parts.cellWidth) ||
        top != static_cast<double>(*row * parts.cellHeight)) {
        warnings.push_back(
            at(fillText(text::objectOffCell, {pixels(object.x), pixels(top), number(parts.cellWidth),
                                              number(parts.cellHeight), shownColumn, shownRow})));
    }
    MapEntity entity{static_cast<int>(*column), static_cast<int>(*row), object.type, {}};
    if (object.type.empty()) warnings.push_back(at(std::string(text::objectNoType)));
    for (const ObjectField& field : options.fields) {
        const RawProperty* property = findProperty(object.properties, field.name);
        std::int64_t value = 0;
        if (property == nullptr) {
            if (!field.fallback)
                source.failAtLine(
                    object.line,
                    fillText(text::objectAt,
                             {number(object.id), fillText(text::objectNoField, {field.name, field.name})}));
            value = *field.fallback;
        } else if (!property->whole) {
            source.failAtLine(
                property->line,
                fillText(text::objectAt,
                         {number(object.id), fillText(text::fieldNotWhole, {field.name, property->type})}));
        } else {
            value = *property->whole;
        }
        if (value < fieldLowest(field) || value > fieldHighest(field)) {
            source.failAtLine(
                property ? property->line : object.line,
                fillText(text::objectAt,
                         {number(object.id),
                          fillText(text::fieldRange,
                                   {field.name, number(value), field.word ? text::fieldWord : text::fieldByte,
                                    number(fieldLowest(field)), number(fieldHighest(field))})}));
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
    for (const RawObject& object : parts.objects)
        layer.entities.push_back(entityOf(source, parts, object, options, layer.warnings));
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
        if (!options.loadTileset)
            source.failAtLine(tiles.sourceLine, fillText(text::tilesetCannotOpen, {name}));
        external = options.loadTileset(name);
        switch (external->status) {
            case TilesetFile::Status::ok:
                break;
            case TilesetFile::Status::cannotOpen:
                source.failAtLine(tiles.sourceLine, fillText(text::tilesetCannotOpen, {name}));
            case TilesetFile::Status::notRegular:
                source.failAtLine(tiles.sourceLine, fillText(text::tilesetNotRegular, {name}));
            case TilesetFile::Status::tooLarge:
                Source(external->name, {})
                    .failAtLine(0, fillText(text::tilesetTooLarge,
                                            {number(static_cast<std::int64_t>(external->size)),
                                             number(static_cast<std::int64_t>(maxMapFileBytes))}));
        }
        externalSource.emplace(external->name, external->bytes);
        const bool externalJson =
            isJsonName(name) || (!name.ends_with(".tsx") && looksLikeJson(external->bytes));
        tiles = externalJson ? readJsonTiles(*externalSource) : readTmxTiles(*externalSource);
        if (tiles.externalSource)
            externalSource->failAtLine(tiles.sourceLine, fillText(text::nestedTileset, {external->name}));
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
