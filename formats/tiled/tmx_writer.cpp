// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a level as a TMX map in the form Tiled itself saves: one embedded
// 256-tile tileset, one CSV layer.
#include "formats/tiled/tiled_map.h"
#include "formats/tiled/tiled_texts.h"
#include "platform/error.h"

namespace tuilage::tiled {

namespace {

// The length of the UTF-8 sequence at text[at], 0 when none starts there.
std::size_t utf8Length(std::string_view text, std::size_t at) {
    // char may be signed, so the bytes are made unsigned before they are compared with values
    // above 0x7F.
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    std::uint32_t code = 0;
    if (lead < 0x80) return 1;
    // 0xC0 and 0xC1 are left out because they could only start an overlong form, so two-byte
    // sequences need no check for that later. For C3 A9 the lead gives 3, and (3 << 6) | 0x29 is
    // 0xE9.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1Fu;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0Fu;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07u;
    else
        return 0;
    // Must come before the loop, which would otherwise read past the end of a sequence that is cut
    // short.
    if (at + length > text.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80u) return 0;
        code = (code << 6) | (byte(at + i) & 0x3Fu);
    }
    // Catches a code written in more bytes than it needs, such as E0 80 80, which gives 0.
    const bool overlong = (length == 3 && code < 0x800) || (length == 4 && code < 0x10000);
    // A lead of F4 can still exceed Unicode: F4 90 80 80 gives 0x110000. Surrogates, 0xFFFE and
    // 0xFFFF are not allowed as XML characters.
    const bool invalid =
        code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF;
    return overlong || invalid ? 0 : length;
}

// text as an XML attribute value; nullopt when it holds what XML cannot
// carry (a byte that is not UTF-8, a control character).
std::optional<std::string> xmlAttribute(std::string_view text) {
    std::string out;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        if (length == 0) return std::nullopt;
        const char c = text[at];
        // Tabs and line breaks are refused too.
        if (length == 1 && static_cast<unsigned char>(c) < 0x20) return std::nullopt;
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '"')
            out += "&quot;";
        else
            out.append(text.substr(at, length));
        at += length;
    }
    return out;
}

// A name only shown (layer, tileset): what XML cannot carry becomes "_".
std::string shownName(std::string_view text) {
    std::string kept;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t length = utf8Length(text, at);
        if (length == 0 || (length == 1 && static_cast<unsigned char>(text[at]) < 0x20)) {
            kept += '_';
            // Moves on by one byte only, so each bad byte gets its own "_" and a good character
            // after it is kept. E2 82 at the end of the text becomes "__".
            ++at;
        } else {
            kept.append(text.substr(at, length));
            at += length;
        }
    }
    // The dereference holds because the loop let through only what xmlAttribute accepts. Escaping
    // comes last, so the replacement works on plain text.
    return *xmlAttribute(kept);
}

}  // namespace

std::string writeTmx(const CellMap& map, const TmxNames& names) {
    // All cells are checked before any text is built. The writing loop below relies on each value
    // lying between 0 and tilesetTiles - 1.
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            const std::int32_t value = map.get(column, row);
            if (value < 0 || value >= tilesetTiles) {
                // The level file holds row r on line r + 1.
                throw Error(fillText(text::atLine, {names.levelFile, std::to_string(row + 1),
                                                    fillText(text::cellOutsideTileset,
                                                             {std::to_string(column), std::to_string(row),
                                                              std::to_string(value)})}));
            }
        }
    }
    // A path must stay exact to be found again, so one that XML cannot carry is an error, where a
    // display name would be altered by shownName.
    const std::optional<std::string> image = xmlAttribute(names.imageSource);
    if (!image) throw Error(fillText(text::unwritableName, {names.imageSource}));

    std::string out;
    // Only saves reallocations; the text may grow beyond it.
    out.reserve(16384);
    out += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    // The next ids follow from what is written: the single layer takes id 1, so the next is 2, and
    // with no objects the next object id is still 1.
    out += "<map version=\"1.8\" orientation=\"orthogonal\" renderorder=\"right-down\" width=\"" +
           std::to_string(levelColumns) + "\" height=\"" + std::to_string(levelRows) + "\" tilewidth=\"" +
           std::to_string(tileSize) + "\" tileheight=\"" + std::to_string(tileSize) +
           "\" infinite=\"0\" nextlayerid=\"2\" nextobjectid=\"1\">\n";
    // An external tileset is written as a reference alone. Its name, tile size and image are then
    // left to the file it points to.
    if (!names.externalTileset.empty()) {
        const std::optional<std::string> source = xmlAttribute(names.externalTileset);
        if (!source) throw Error(fillText(text::unwritableName, {names.externalTileset}));
        out += " <tileset firstgid=\"1\" source=\"" + *source + "\"/>\n";
    } else {
        out += " <tileset firstgid=\"1\" name=\"" + shownName(names.tilesetName) + "\" tilewidth=\"" +
               std::to_string(tileSize) + "\" tileheight=\"" + std::to_string(tileSize) + "\" tilecount=\"" +
               std::to_string(tilesetTiles) + "\" columns=\"" + std::to_string(sheetTiles) + "\">\n";
        out += "  <image source=\"" + *image + "\" width=\"" + std::to_string(tilesetPixels) +
               "\" height=\"" + std::to_string(tilesetPixels) + "\"/>\n";
        out += " </tileset>\n";
    }
    out += " <layer id=\"1\" name=\"" + shownName(names.layerName) + "\" width=\"" +
           std::to_string(levelColumns) + "\" height=\"" + std::to_string(levelRows) + "\">\n";
    out += "  <data encoding=\"csv\">\n";
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            // In TMX gid 0 is an empty cell, and the tileset starts at firstgid 1, so cell value 0
            // is written as 1. This offset and both firstgid attributes must change together.
            out += std::to_string(map.get(column, row) + 1);
            // Every value but the very last is followed by a comma, also at the end of a row. Two
            // rows of two would read "1,2," and then "3,4".
            if (column + 1 < levelColumns || row + 1 < levelRows) out += ',';
        }
        out += '\n';
    }
    out += "</data>\n";
    out += " </layer>\n";
    out += "</map>\n";
    return out;
}

}  // namespace tuilage::tiled
