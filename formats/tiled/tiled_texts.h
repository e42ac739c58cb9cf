// SPDX-License-Identifier: GPL-2.0-or-later
// Every text of the Tiled map reader and writer, in the command-line tool's
// compiler style; each "%s" is filled in order by fillText.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/fill_text.h"

namespace tuilage::tiled::text {

// Where: "FILE:LINE: " or "FILE: ".
inline constexpr std::string_view atLine = "%s:%s: %s";
// The message comes last here as in atLine, so a text reads the same whether or not its line is
// known.
inline constexpr std::string_view atFile = "%s: %s";

// Writing a level as a map.
inline constexpr std::string_view cellOutsideTileset =
    "cell (%s, %s) holds %s; a Tiled map shows only the tiles 0 to 255 of the sheet";
inline constexpr std::string_view unwritableName =
    "the name %s cannot be written into a map (not UTF-8 text)";

// Reading a map.
inline constexpr std::string_view brokenXml = "broken XML: %s";
inline constexpr std::string_view brokenJson = "broken JSON: %s";
inline constexpr std::string_view notAMap = "not a Tiled map";
inline constexpr std::string_view notATileset = "not a Tiled tileset";
// The owner comes first and the missing thing second, the other way round from badValue and
// badText below.
inline constexpr std::string_view missingValue = "%s has no %s";
// Filled with the value's name, its owner, then the lowest and highest number allowed.
inline constexpr std::string_view badValue = "%s of %s is not a whole number from %s to %s";
inline constexpr std::string_view badText = "%s of %s is not text";
// Only the map's size is filled in; the level's 64 x 32 is part of the wording here and in several
// texts below, so a change of that size has to reach them all.
inline constexpr std::string_view mapTooLarge = "the map is %s x %s cells; a level holds at most 64 x 32";
inline constexpr std::string_view infiniteMap =
    "infinite map; a level comes from a finite map, so untick Infinite in the map's properties";
inline constexpr std::string_view layersTooDeep = "layers nested more than %s deep";
inline constexpr std::string_view noTileLayer = "the map has no tile layer";
inline constexpr std::string_view noLayerNamed = "'%s' is not the name of a tile layer of the map";
// The layer's name, its width and height, then the map's, as in "layer 'a' is 40 x 20 cells but
// the map is 64 x 32".
inline constexpr std::string_view layerSize = "layer '%s' is %s x %s cells but the map is %s x %s";
inline constexpr std::string_view unknownEncoding = "layer data encoding '%s' is not one Tiled writes";
inline constexpr std::string_view unknownCompression = "layer data compression '%s' is not one Tiled writes";
inline constexpr std::string_view compressionWithoutBase64 = "compression '%s' without Base64 encoding";
inline constexpr std::string_view badBase64 = "layer data is not valid Base64";
inline constexpr std::string_view badCompressed = "layer data is not valid %s data";
inline constexpr std::string_view compressedCut = "layer data ends inside its %s data";
inline constexpr std::string_view windowTooLarge =
    "layer data asks for a Zstandard window far larger than a layer";
inline constexpr std::string_view afterCompressed = "layer data goes on after the end of its %s data";
// The count found comes before the count wanted: a 64 x 32 layer cut short might end "after 2000
// of its 2048 cells". dataTooLong gives the wanted count alone.
inline constexpr std::string_view dataTruncated = "layer data ends after %s of its %s cells";
inline constexpr std::string_view dataTooLong = "layer data holds more than its %s cells";
inline constexpr std::string_view badGid = "cell (%s, %s): '%s' is not a tile id";
// After column and row comes the tile's index in its tileset, or 0 when nothing but flip flags is
// set.
inline constexpr std::string_view flippedTile =
    "cell (%s, %s): tile %s is flipped or rotated, which a level cell cannot hold";
// Gives the global id, since without an owner there is no index to give.
inline constexpr std::string_view noTileset = "cell (%s, %s): tile id %s belongs to no tileset";
// Takes the global id, not the index: in a tileset of 256 tiles starting at 257, id 513 is index
// 256 and the first one past it.
inline constexpr std::string_view pastTileset =
    "cell (%s, %s): tile id %s lies past tileset '%s', which has %s tiles";
// Takes the index in the tileset, unlike pastTileset. The 999 must agree with the limit cellsOf
// tests.
inline constexpr std::string_view indexOver999 =
    "cell (%s, %s): tile %s of tileset '%s' is over 999, which a level file cannot hold";
// This and the next two go together as tilesetTexts. namedFile takes either that set or
// templateTexts, so the slots of matching texts must stay alike in number and order.
inline constexpr std::string_view tilesetCannotOpen = "tileset '%s' cannot be opened";
inline constexpr std::string_view tilesetNotRegular = "tileset '%s' is not a regular file";
// No name among the slots, only the size and the cap, because this refusal is raised in the file's
// own name.
inline constexpr std::string_view tilesetTooLarge = "tileset of %s bytes is over the cap of %s bytes";
inline constexpr std::string_view fileTooLarge = "larger than %s bytes; not a map of a level";
inline constexpr std::string_view paddedNote =
    "note: the map is %s x %s cells; the level is filled up to 64 x 32 with tile 0";

// Naming a layer that is not a tile layer.
inline constexpr std::string_view notATileLayer = "'%s' is %s, not a tile layer; %s";
// This and the next two fit the second slot of notATileLayer, which is why they carry their own
// article.
inline constexpr std::string_view objectLayer = "an object layer";
inline constexpr std::string_view imageLayer = "an image layer";
inline constexpr std::string_view groupLayer = "a group of layers";
inline constexpr std::string_view tileLayersAre = "the tile layers are %s";
inline constexpr std::string_view tileLayerIs = "the tile layer is %s";
// Takes the names listed so far, then how many are left out: "'a', 'b' and 3 more".
inline constexpr std::string_view andMore = "%s and %s more";
// Worded as a clause, so it can follow the semicolon of notATileLayer where a list of layers would
// stand.
inline constexpr std::string_view noTileLayers = "the map has no tile layer";

// What a map holds that a level leaves behind: warnings, errors with --strict.
inline constexpr std::string_view notOrthogonal =
    "the map is %s, not orthogonal; its cells are read by rows and columns as stored";
inline constexpr std::string_view mapCellSize = "the map's cells are %s x %s pixels, not a level's 8 x 8";
inline constexpr std::string_view hiddenLayer =
    "layer '%s' is hidden in Tiled; its cells are read all the same";
inline constexpr std::string_view hiddenGroup =
    "layer '%s' is in group '%s', hidden in Tiled; its cells are read all the same";
// The tileset's name, its columns, then tile width and height. cellsOf compares the finished
// warnings whole to drop repeats.
inline constexpr std::string_view tilesetShape =
    "tileset '%s' is %s columns of %s x %s tiles, not the sheet's 16 columns of 8 x 8; "
    "its tile numbers are not the sheet's places";
// Tile 5 of tileset 2 is stored as 5, just like tile 5 of tileset 1, so the level cannot tell them
// apart.
inline constexpr std::string_view laterTilesetCell =
    "cell (%s, %s) holds a tile of tileset %s '%s'; numbered from 0 within it, "
    "its number meets those of tileset 1 '%s'";
// The count of further cells sits between the place and the tileset's number, so the slots after
// it shift by one against laterTilesetCell; cellsOf fills each from its own list.
inline constexpr std::string_view laterTilesetCells =
    "cell (%s, %s) and %s more hold tiles of tileset %s '%s'; numbered from 0 within it, "
    "their numbers meet those of tileset 1 '%s'";

// The layers a level file does not keep, each named: warnings, errors with --strict.
inline constexpr std::string_view leftTileLayer =
    "tile layer '%s' is left behind: a level file keeps one tile layer, '%s'";
// The count stands after a colon so that the text reads right for one object as for many.
inline constexpr std::string_view leftObjectLayer =
    "object layer '%s' is left behind, objects: %s; a level file keeps none "
    "(tuilage-asm objects writes them as a table)";
inline constexpr std::string_view leftImageLayer =
    "image layer '%s' is left behind: a level file keeps no image";
inline constexpr std::string_view leftMore = "%s more layers are left behind";
// With 25 layers left behind, 20 are named and leftMore counts the other 5.
inline constexpr std::size_t leftNamed = 20;  // layers named one by one; the rest counted
inline constexpr std::string_view leftGroup =
    "group '%s' is left behind: a level file keeps one tile layer, '%s'";

// Reading an object layer as a table of entities.
inline constexpr std::string_view noObjectLayer = "the map has no object layer";
inline constexpr std::string_view noObjectLayerNamed = "'%s' is not the name of an object layer of the map";
inline constexpr std::string_view csvNoObjects = "a CSV export holds one tile layer and no objects";
inline constexpr std::string_view notANumber = "%s of %s is not a number";
// Wraps another text before the file and line go in front, giving "FILE:LINE: object 7: no type
// (class); its kind is 0".
inline constexpr std::string_view objectAt = "object %s: %s";
inline constexpr std::string_view tooManyObjects =
    "object layer '%s' holds %s objects; a table counts at most %s";
// Pixels first, then the cell: with cells of 8 x 8, x 520 and y 16 is cell (65, 2), past the last
// column, 63.
inline constexpr std::string_view objectOutside =
    "at (%s, %s) pixels, cell (%s, %s), outside the level's 64 x 32 cells";
// Pixels, cell size, then the cell after rounding: (13, 8) on cells of 8 x 8 goes to (1, 1).
inline constexpr std::string_view objectOffCell =
    "at (%s, %s) pixels, not on a cell of %s x %s; rounded down to cell (%s, %s)";
inline constexpr std::string_view objectShape =
    "%s, not a point, rectangle or tile; placed by its x and y as a rectangle is";
inline constexpr std::string_view objectNoType = "no type (class); its kind is 0";
// The property's name fills both slots, so the option can be copied from the message.
inline constexpr std::string_view objectNoField = "no property '%s' (or give --default %s=VALUE)";
inline constexpr std::string_view fieldNotWhole = "property '%s' is of type %s, not int or bool";
// Name, value, fieldByte or fieldWord, then the lowest and highest value, as in "property 'a' is
// 300, outside a byte (-128 to 255)".
inline constexpr std::string_view fieldRange = "property '%s' is %s, outside a %s (%s to %s)";
inline constexpr std::string_view objectTurned =
    "rotated by %s degrees, not a quarter turn; placed by the top-left of the box around it";
// The template counterparts of the three tileset texts, with the same slots in the same order.
inline constexpr std::string_view templateCannotOpen = "template '%s' cannot be opened";
inline constexpr std::string_view templateNotRegular = "template '%s' is not a regular file";
inline constexpr std::string_view templateTooLarge = "template of %s bytes is over the cap of %s bytes";
inline constexpr std::string_view notATemplate = "not a Tiled template";
inline constexpr std::string_view templateNoObject = "the template holds no object";
inline constexpr std::string_view fieldByte = "byte";
inline constexpr std::string_view fieldWord = "word";

// Reading a tileset's tile properties as flags.
inline constexpr std::string_view noTilesetInMap = "the map has no tileset";
inline constexpr std::string_view flagNotBool = "tile %s: property '%s' is of type %s, not bool";
// The 256 is written out and has to agree with tilesetTiles, the size of the flag table.
inline constexpr std::string_view flagPastSheet =
    "tile %s has flag '%s' set but lies past the sheet's 256 tiles; left out";
inline constexpr std::string_view nestedTileset = "tileset '%s' is not a tileset file";

// Reading Tiled's CSV export of one tile layer.
inline constexpr std::string_view csvNoRows = "no rows of tile numbers; not a CSV export of a tile layer";
// Rows count from 0, and row 0 sets the length the others are held to.
inline constexpr std::string_view csvRowLength = "row %s holds %s cells but row 0 holds %s";
// Names no tileset, unlike indexOver999, as an export holds bare tile numbers.
inline constexpr std::string_view csvOver999 =
    "cell (%s, %s): tile %s is over 999, which a level file cannot hold";
inline constexpr std::string_view csvNoLayers =
    "a CSV export holds one layer, so --layer does not apply (Tiled writes one file a layer)";

}  // namespace tuilage::tiled::text
