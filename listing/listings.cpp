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

namespace {

// The listing's frame; fillDigits(x0, y, digits) writes the 8 characters of
// the tile row whose leftmost pixel is (x0, y).
template <typename FillDigits>
std::string buildTileListing(const ListingStyle& style, const FillDigits& fillDigits) {
    std::string out = styleStart(style);
    // One data line, its eight digits rewritten for every byte.
    std::string line = std::string(codeIndent) + std::string(byteDirective(style.syntax)) + " " +
                       std::string(binaryPrefix(style.syntax)) + "00000000\n";
    const std::size_t digitsAt = line.size() - 9;
    out.reserve(out.size() + 256 * (10 + 8 * line.size()));
    for (int r = 0; r < sheetTiles; ++r) {
        for (int c = 0; c < sheetTiles; ++c) {
            out.append(commentPrefix(style.syntax))
                .append("(")
                .append(std::to_string(c))
                .append(",")
                .append(std::to_string(r))
                .append(")\n");
            for (int y = 0; y < tileSize; ++y) {
                fillDigits(c * tileSize, r * tileSize + y, line.data() + digitsAt);
                out.append(line);
            }
        }
    }
    return out;
}

}  // namespace

std::string tileListing(const std::function<Rgb(int, int)>& readPixel, const ListingStyle& style) {
    return buildTileListing(style, [&readPixel](int x0, int y, char* digits) {
        for (int x = 0; x < tileSize; ++x) digits[x] = readPixel(x0 + x, y) == clBlack ? '1' : '0';
    });
}

std::string tileListing(const Bitmap& sheet, const ListingStyle& style) {
    if (sheet.width() < sheetPixels || sheet.height() < sheetPixels) {
        return tileListing([&sheet](int x, int y) { return sheet.readPixel(x, y); }, style);
    }
    // The whole grid lies inside the picture: its rows are read directly.
    return buildTileListing(style, [&sheet](int x0, int y, char* digits) {
        const Rgb* pixels = sheet.row(y) + x0;
        for (int x = 0; x < tileSize; ++x) digits[x] = pixels[x] == clBlack ? '1' : '0';
    });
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
