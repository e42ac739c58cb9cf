// SPDX-License-Identifier: GPL-2.0-or-later
// The two listings in every syntax, and their bytes.
#include "listing/listings.h"

#include <algorithm>
#include <array>

#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

// What the frame of a listing's data names: the data, and its source or unnamed.
std::string frameHeader(std::string_view pattern, const ListingStyle& style, std::string_view unnamed) {
    // An empty source is replaced by the unnamed text, so the header has no gap where a file name
    // belongs.
    return fillText(pattern, {style.source.empty() ? unnamed : std::string_view(style.source)});
}

}  // namespace

std::vector<std::uint8_t> tileBytes(const Bitmap& sheet) {
    std::vector<std::uint8_t> bytes(listingBytes, 0);
    // Direct access to a row's pixels is used only when the sheet covers the full square; a
    // smaller sheet goes through readPixel, where a point outside reads as not set.
    const bool whole = sheet.width() >= sheetPixels && sheet.height() >= sheetPixels;
    // Pixel row by pixel row: each row gives one byte of each of the 16 tiles it crosses.
    for (int y = 0; y < sheetPixels; ++y) {
        // The first byte this pixel row fills: whole tile rows above it, then the row within the
        // tile. For y = 19 that is 2 * 16 * 8 + 3 = 259, row 3 of tile 32. Steps of tileSize then
        // reach the same row of the next tile to the right.
        std::uint8_t* out = bytes.data() + (y / tileSize) * sheetTiles * tileSize + y % tileSize;
        if (whole) {
            const Rgb* pixels = sheet.row(y);
            for (int c = 0; c < sheetTiles; ++c, pixels += tileSize, out += tileSize) {
                unsigned byte = 0;
                // Each shift moves the earlier pixels up, so the leftmost of the eight ends in bit
                // 7: a row with only its first pixel black gives 128.
                for (int x = 0; x < tileSize; ++x) byte = (byte << 1) | (pixels[x] == clBlack ? 1u : 0u);
                *out = static_cast<std::uint8_t>(byte);
            }
        } else {
            for (int c = 0; c < sheetTiles; ++c, out += tileSize) {
                unsigned byte = 0;
                for (int x = 0; x < tileSize; ++x) {
                    byte = (byte << 1) | (sheet.readPixel(c * tileSize + x, y) == clBlack ? 1u : 0u);
                }
                *out = static_cast<std::uint8_t>(byte);
            }
        }
    }
    return bytes;
}

namespace {

// The tile listing of bytes in tile order: a header comment for each tile,
// then its eight bytes in binary, one a line.
std::string tileListingOf(std::span<const std::uint8_t> bytes, const ListingStyle& style) {
    std::string out;
    openData(out, style.syntax,
             {style.label, "tiles", bytes.size(),
              frameHeader(text::tileListingHeader, style, text::builtInSheet)});
    for (int r = 0; r < sheetTiles; ++r) {
        for (int c = 0; c < sheetTiles; ++c) {
            out += commentLine(style.syntax, fillText("(%s,%s)", {std::to_string(c), std::to_string(r)}));
            // Tiles are numbered along each row of the sheet: column 3 of row 2 is tile 35, whose
            // bytes start at 280.
            const std::size_t first = static_cast<std::size_t>(r * sheetTiles + c) * tileSize;
            appendByteLines(out, style.syntax, bytes.subspan(first, tileSize), 1, Radix::binary, codeIndent);
        }
    }
    closeData(out, style.syntax);
    return out;
}

}  // namespace

std::string tileListing(const std::function<Rgb(int, int)>& readPixel, const ListingStyle& style) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(listingBytes);
    // readPixel is called tile by tile, all eight rows of one before the next, so the bytes can
    // simply be appended. tileBytes walks the sheet in another order but yields the same layout,
    // which tileListingOf relies on.
    for (int r = 0; r < sheetTiles; ++r) {
        for (int c = 0; c < sheetTiles; ++c) {
            for (int y = 0; y < tileSize; ++y) {
                unsigned byte = 0;
                for (int x = 0; x < tileSize; ++x) {
                    byte = (byte << 1) | (readPixel(c * tileSize + x, r * tileSize + y) == clBlack ? 1u : 0u);
                }
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
        }
    }
    return tileListingOf(bytes, style);
}

std::string tileListing(const Bitmap& sheet, const ListingStyle& style) {
    return tileListingOf(tileBytes(sheet), style);
}

std::string levelListing(const CellMap& map, const ListingStyle& style) {
    return levelListing(map, style, wholeLevel);
}

std::string levelListing(const CellMap& map, const ListingStyle& style, const CellWindow& window) {
    const std::size_t cells =
        static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height);
    std::string out;
    // An estimate that spares reallocations: 4 characters a number, 24 a row for its comment and
    // directives, 200 for the frame. The whole level reserves 8192 + 768 + 200 = 9160; longer text
    // still fits, as the string grows.
    out.reserve(cells * 4 + static_cast<std::size_t>(window.height) * 24 + 200);
    const std::string header =
        window == wholeLevel
            ? frameHeader(text::levelListingHeader, style, text::unnamedLevel)
            : fillText(text::windowListingHeader,
                       {style.source.empty() ? text::unnamedLevel : std::string_view(style.source),
                        std::to_string(window.width), std::to_string(window.height),
                        std::to_string(window.column), std::to_string(window.row)});
    openData(out, style.syntax, {style.label, "level", cells, header});
    std::vector<std::int32_t> numbers;
    for (int r = window.row; r < window.row + window.height; ++r) {
        out += commentLine(style.syntax, "line " + std::to_string(r));
        // A width that is no multiple of 16 ends each row with a shorter line: 20 cells make one
        // of 16 and one of 4.
        for (int q = 0; q < window.width; q += 16) {
            numbers.clear();
            for (int c = q; c < std::min(q + 16, window.width); ++c)
                numbers.push_back(map.get(window.column + c, r));
            // Numbers are written as stored, with no range check: a cell of -3 or 300 is listed
            // here, while levelBytes raises for it.
            appendNumberLine(out, style.syntax, numbers);
        }
    }
    closeData(out, style.syntax);
    return out;
}

// Gathers every such cell instead of raising, so a caller can show them all. The scan order
// matches levelBytes, so the first entry is the cell its error names for the whole level.
std::vector<CellValue> cellsOutsideBytes(const CellMap& map) {
    std::vector<CellValue> cells;
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            const std::int32_t value = map.get(column, row);
            if (value < 0 || value > 255) cells.push_back({column, row, value});
        }
    }
    return cells;
}

std::string cellNotAByteText(const CellValue& cell) {
    return fillText(text::cellNotAByte,
                    {std::to_string(cell.column), std::to_string(cell.row), std::to_string(cell.value)});
}

std::vector<std::uint8_t> levelBytes(const CellMap& map) { return levelBytes(map, wholeLevel); }

std::vector<std::uint8_t> levelBytes(const CellMap& map, const CellWindow& window) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height));
    for (int row = window.row; row < window.row + window.height; ++row) {
        for (int column = window.column; column < window.column + window.width; ++column) {
            const std::int32_t value = map.get(column, row);
            // The check comes before the cast, which would otherwise wrap silently: 256 would
            // become 0 and -1 would become 255.
            if (value < 0 || value > 255) throw Error(cellNotAByteText({column, row, value}));
            bytes.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return bytes;
}

// Expects lines ended by "\n" alone: a "\r" already there is kept, so "\r\n" turned into "\r\n"
// line ends would come out as "\r\r\n".
std::string withLineEnds(const std::string& text, std::string_view eol) {
    if (eol == "\n") return text;
    std::string out;
    // The extra eighth is room for a longer eol, enough for one added character in every eight;
    // shorter lines only cost a reallocation.
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') {
            out.append(eol);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tuilage
