// SPDX-License-Identifier: GPL-2.0-or-later
// The two listings in every syntax, and their bytes.
#include "listing/listings.h"

#include <array>

#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

// What the frame of a listing's data names: the data, and its source or unnamed.
std::string frameHeader(std::string_view pattern, const ListingStyle& style, std::string_view unnamed) {
    return fillText(pattern, {style.source.empty() ? unnamed : std::string_view(style.source)});
}

}  // namespace

std::vector<std::uint8_t> tileBytes(const Bitmap& sheet) {
    std::vector<std::uint8_t> bytes(listingBytes, 0);
    const bool whole = sheet.width() >= sheetPixels && sheet.height() >= sheetPixels;
    // Pixel row by pixel row: each row gives one byte of each of the 16 tiles it crosses.
    for (int y = 0; y < sheetPixels; ++y) {
        std::uint8_t* out = bytes.data() + (y / tileSize) * sheetTiles * tileSize + y % tileSize;
        if (whole) {
            const Rgb* pixels = sheet.row(y);
            for (int c = 0; c < sheetTiles; ++c, pixels += tileSize, out += tileSize) {
                unsigned byte = 0;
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
            out += commentLine(style.syntax, "(" + std::to_string(c) + "," + std::to_string(r) + ")");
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
    std::string out;
    out.reserve(levelRows * (12 + 4 * 70) + 200);
    openData(out, style.syntax,
             {style.label, "level", listingBytes,
              frameHeader(text::levelListingHeader, style, text::unnamedLevel)});
    std::array<std::int32_t, 16> numbers{};
    for (int r = 0; r < levelRows; ++r) {
        out += commentLine(style.syntax, "line " + std::to_string(r));
        for (int q = 0; q < levelColumns / 16; ++q) {
            for (int i = 0; i < 16; ++i) numbers[static_cast<std::size_t>(i)] = map.get(16 * q + i, r);
            appendNumberLine(out, style.syntax, numbers);
        }
    }
    closeData(out, style.syntax);
    return out;
}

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

std::vector<std::uint8_t> levelBytes(const CellMap& map) {
    const std::vector<CellValue> outside = cellsOutsideBytes(map);
    if (!outside.empty()) throw Error(cellNotAByteText(outside.front()));
    std::vector<std::uint8_t> bytes;
    bytes.reserve(listingBytes);
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            bytes.push_back(static_cast<std::uint8_t>(map.get(column, row)));
        }
    }
    return bytes;
}

std::string withLineEnds(const std::string& text, std::string_view eol) {
    if (eol == "\n") return text;
    std::string out;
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
