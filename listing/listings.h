// SPDX-License-Identifier: GPL-2.0-or-later
// The tile listing and the level listing in any assembler's syntax, with an
// optional label, and the same data as raw bytes in listing order.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_state.h"
#include "listing/syntax.h"
#include "picture/bitmap.h"

namespace tuilage {

inline constexpr std::size_t listingBytes = 2048;  // either listing: 256 tiles x 8, or 64 x 32 cells

struct ListingStyle {
    Syntax syntax = defaultSyntax;
    std::string label{};  // a label line before the data; empty: none (must be a valid symbol)
    // The file the data comes from, named where the syntax names it (C's
    // header comment); empty: the built-in sheet.
    std::string source{};
};

// The 2304 lines of the tile listing (a header and eight binary data lines
// per tile), each ended by "\n"; in gas without a label, the editor's text;
// in C framed as the array "tiles" unless labelled.
// From any source of pixels (a pixel is set when it reads exactly 0), or from
// a sheet, a point outside it reading as not set.
std::string tileListing(const std::function<Rgb(int, int)>& readPixel, const ListingStyle& style = {});
std::string tileListing(const Bitmap& sheet, const ListingStyle& style = {});
// The 160 lines of the level listing (a header and four lines of sixteen
// decimal numbers per row), numbers as stored; gas without a label is the
// editor's text; in C framed as the array "level" unless labelled.
std::string levelListing(const CellMap& map, const ListingStyle& style = {});

// A part of the level: width x height cells from (column, row), inside the level.
struct CellWindow {
    int column = 0;
    int row = 0;
    int width = levelColumns;
    int height = levelRows;
    bool operator==(const CellWindow&) const = default;
};
inline constexpr CellWindow wholeLevel{};

// The listing of the window's cells alone, row by row as the level listing
// writes them (a comment a row, lines of sixteen numbers); the whole level's
// listing for wholeLevel.
std::string levelListing(const CellMap& map, const ListingStyle& style, const CellWindow& window);

// Text whose lines end in "\n" with each "\n" replaced by eol.
std::string withLineEnds(const std::string& text, std::string_view eol);

// The tile listing's bytes: tile by tile in number order, eight rows a tile,
// the leftmost pixel in the high bit, a pixel set when it reads exactly 0.
std::vector<std::uint8_t> tileBytes(const Bitmap& sheet);

struct CellValue {
    int column = 0;
    int row = 0;
    std::int32_t value = 0;
    bool operator==(const CellValue&) const = default;
};
// The cells whose number is outside 0..255, in listing order (row by row).
std::vector<CellValue> cellsOutsideBytes(const CellMap& map);
// "cell (C, R) holds V, which is not a byte (0 to 255)".
std::string cellNotAByteText(const CellValue& cell);

// The level listing's bytes: the cells row by row. Raises the text of the
// first cell outside 0..255.
std::vector<std::uint8_t> levelBytes(const CellMap& map);
// The window's cells row by row; raises for a cell of it outside 0..255.
std::vector<std::uint8_t> levelBytes(const CellMap& map, const CellWindow& window);

}  // namespace tuilage
