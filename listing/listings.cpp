// The two listings in every syntax, and their bytes.
#include "listing/listings.h"

#include <array>

#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

namespace {

std::string styleStart(const ListingStyle& style) {
    return style.label.empty() ? std::string() : labelLine(style.syntax, style.label);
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

std::string tileListing(const Bitmap& sheet, const ListingStyle& style) {
    const bool whole = sheet.width() >= sheetPixels && sheet.height() >= sheetPixels;
    std::string out = styleStart(style);
    // One data line, its eight digits rewritten for every byte.
    std::string line = std::string(codeIndent) + std::string(byteDirective(style.syntax)) + " " +
                       std::string(binaryPrefix(style.syntax)) + "00000000\n";
    const std::size_t digitsAt = line.size() - 9;
    out.reserve(out.size() + 256 * (10 + 8 * line.size()));
    for (int tile = 0; tile < sheetTiles * sheetTiles; ++tile) {
        out.append(commentPrefix(style.syntax))
            .append("(")
            .append(std::to_string(tile % sheetTiles))
            .append(",")
            .append(std::to_string(tile / sheetTiles))
            .append(")\n");
        const int x0 = (tile % sheetTiles) * tileSize;
        const int y0 = (tile / sheetTiles) * tileSize;
        for (int y = y0; y < y0 + tileSize; ++y) {
            char* digits = line.data() + digitsAt;
            if (whole) {
                // The whole grid lies inside the picture: its rows are read directly.
                const Rgb* pixels = sheet.row(y) + x0;
                for (int x = 0; x < tileSize; ++x) digits[x] = pixels[x] == clBlack ? '1' : '0';
            } else {
                for (int x = 0; x < tileSize; ++x)
                    digits[x] = sheet.readPixel(x0 + x, y) == clBlack ? '1' : '0';
            }
            out.append(line);
        }
    }
    return out;
}

std::string levelListing(const CellMap& map, const ListingStyle& style) {
    std::string out = styleStart(style);
    out.reserve(out.size() + levelRows * (12 + 4 * 70));
    std::array<std::int32_t, 16> numbers{};
    for (int r = 0; r < levelRows; ++r) {
        out += commentLine(style.syntax, "line " + std::to_string(r));
        for (int q = 0; q < levelColumns / 16; ++q) {
            for (int i = 0; i < 16; ++i) numbers[static_cast<std::size_t>(i)] = map.get(16 * q + i, r);
            appendNumberLine(out, style.syntax, numbers);
        }
    }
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

}  // namespace tuilage
