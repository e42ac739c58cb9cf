// SPDX-License-Identifier: GPL-2.0-or-later
// Cutting a level picture into cells, matching them with a sheet's tiles, and
// making a sheet of the distinct ones.
#include "level/picture_cells.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tuilage {

namespace {

// The cells of picture read each way for which a place is given, in one pass
// over its rows: each cell row's byte from its eight pixels, left to right.
void readCells(const Bitmap& picture, CellPattern* pureBlack, CellPattern* asDrawn) {
    const int width = std::min(picture.width(), levelWidthPixels);
    const int height = std::min(picture.height(), levelHeightPixels);
    for (int y = 0; y < height; ++y) {
        const Rgb* in = picture.row(y);
        const std::size_t first = static_cast<std::size_t>(y / tileSize) * levelColumns;
        const auto line = static_cast<std::size_t>(y % tileSize);
        for (int column = 0; column < levelColumns; ++column) {
            unsigned black = 0, dark = 0;
            for (int x = column * tileSize; x < column * tileSize + tileSize; ++x) {
                // What the picture lacks is white.
                const Rgb pixel = x < width ? in[x] : clWhite;
                black = black << 1 | (pixel == clBlack ? 1u : 0u);
                if (asDrawn != nullptr) dark = dark << 1 | (reduceToBlackWhite(pixel) == clBlack ? 1u : 0u);
            }
            if (pureBlack != nullptr) pureBlack[first + column][line] = static_cast<std::uint8_t>(black);
            if (asDrawn != nullptr) asDrawn[first + column][line] = static_cast<std::uint8_t>(dark);
        }
    }
}

}  // namespace

std::vector<CellPattern> levelPictureCells(const Bitmap& picture, CellReading reading) {
    std::vector<CellPattern> cells(static_cast<std::size_t>(levelCells));
    if (reading == CellReading::pureBlack) {
        readCells(picture, cells.data(), nullptr);
    } else {
        readCells(picture, nullptr, cells.data());
    }
    return cells;
}

PictureCells levelPictureCellsBothWays(const Bitmap& picture) {
    PictureCells cells{std::vector<CellPattern>(static_cast<std::size_t>(levelCells)),
                       std::vector<CellPattern>(static_cast<std::size_t>(levelCells))};
    readCells(picture, cells.pureBlack.data(), cells.asDrawn.data());
    return cells;
}

std::array<CellPattern, 256> tileLooks(const CellDrawer& drawer) {
    // The 256 tiles drawn into the first four rows of cells, one bit a pixel
    // (set white), then read back as the pure black of each cell row.
    PackedLevel level;
    for (int tile = 0; tile < 256; ++tile) drawer.draw(level, tile % levelColumns, tile / levelColumns, tile);
    std::array<CellPattern, 256> looks{};
    for (int tile = 0; tile < 256; ++tile) {
        const std::uint8_t* in =
            level.bytes.data() +
            static_cast<std::size_t>(tile / levelColumns) * tileSize * PackedLevel::stride +
            tile % levelColumns;
        for (int y = 0; y < tileSize; ++y) {
            looks[static_cast<std::size_t>(tile)][static_cast<std::size_t>(y)] =
                static_cast<std::uint8_t>(~in[y * PackedLevel::stride]);
        }
    }
    return looks;
}

namespace {

// The first tile of each look among tiles.
std::map<CellPattern, std::int32_t> firstOfEachLook(std::span<const CellPattern> tiles) {
    std::map<CellPattern, std::int32_t> first;
    for (std::size_t tile = tiles.size(); tile-- > 0;) first[tiles[tile]] = static_cast<std::int32_t>(tile);
    return first;
}

// The tile of the cell at i read both ways, as matchCells takes it; nothing for none.
std::optional<std::int32_t> findTile(const std::map<CellPattern, std::int32_t>& first,
                                     std::span<const CellPattern> cells, std::span<const CellPattern> drawn,
                                     std::size_t i, bool& asDrawn) {
    asDrawn = false;
    if (i < drawn.size() && drawn[i] != cells[i]) {
        if (const auto found = first.find(drawn[i]); found != first.end()) {
            asDrawn = true;
            return found->second;
        }
    }
    if (const auto found = first.find(cells[i]); found != first.end()) return found->second;
    return std::nullopt;
}

std::size_t cellCount(std::span<const CellPattern> cells) {
    return std::min(cells.size(), static_cast<std::size_t>(levelCells));
}

}  // namespace

MatchedCells matchCells(std::span<const CellPattern> cells, const std::array<CellPattern, 256>& tiles) {
    return matchCells(cells, {}, tiles);
}

MatchedCells matchCells(std::span<const CellPattern> cells, std::span<const CellPattern> drawn,
                        std::span<const CellPattern> tiles) {
    const std::map<CellPattern, std::int32_t> first = firstOfEachLook(tiles);
    MatchedCells matched;
    for (std::size_t i = 0; i < cellCount(cells); ++i) {
        const int column = static_cast<int>(i % levelColumns), row = static_cast<int>(i / levelColumns);
        bool asDrawn = false;
        if (const std::optional<std::int32_t> tile = findTile(first, cells, drawn, i, asDrawn)) {
            matched.map.set(column, row, *tile);
            if (asDrawn) matched.matchedAsDrawn.emplace_back(column, row);
        } else {
            matched.unmatched.emplace_back(column, row);
        }
    }
    return matched;
}

int keptTiles(std::span<const CellPattern> looks) {
    int kept = 1;
    for (std::size_t tile = 0; tile < looks.size(); ++tile) {
        if (looks[tile] != blankPattern) kept = static_cast<int>(tile) + 1;
    }
    return kept;
}

SharedSheet::SharedSheet(std::span<const CellPattern> looks, int kept)
    : kept_(looks.begin(), looks.begin() + std::clamp<std::ptrdiff_t>(kept, 0, std::ssize(looks))) {}

MatchedCells SharedSheet::add(std::span<const CellPattern> cells, std::span<const CellPattern> drawn) {
    const std::map<CellPattern, std::int32_t> first = firstOfEachLook(kept_);
    MatchedCells matched;
    for (std::size_t i = 0; i < cellCount(cells); ++i) {
        const int column = static_cast<int>(i % levelColumns), row = static_cast<int>(i / levelColumns);
        bool asDrawn = false;
        std::optional<std::int32_t> tile = findTile(first, cells, drawn, i, asDrawn);
        if (!tile) {
            // A new cell as it is in pure black, as a sheet of the picture's own cells holds it.
            const auto [place, isNew] =
                addedNumbers_.try_emplace(cells[i], static_cast<std::int32_t>(tileCount()));
            if (isNew) added_.push_back(cells[i]);
            tile = place->second;
        } else if (asDrawn) {
            matched.matchedAsDrawn.emplace_back(column, row);
        }
        matched.map.set(column, row, *tile);
    }
    return matched;
}

CollectedCells collectCells(std::span<const CellPattern> cells) {
    // A sheet of one blank tile, to which every other look is new.
    const CellPattern blank[] = {blankPattern};
    SharedSheet sheet(blank, 1);
    CollectedCells collected;
    collected.map = sheet.add(cells, {}).map;
    collected.tiles.push_back(blankPattern);
    collected.tiles.insert(collected.tiles.end(), sheet.added().begin(), sheet.added().end());
    collected.blankSeen =
        std::find(cells.begin(), cells.begin() + static_cast<std::ptrdiff_t>(cellCount(cells)),
                  blankPattern) != cells.begin() + static_cast<std::ptrdiff_t>(cellCount(cells));
    return collected;
}

Bitmap patternSheet(std::span<const CellPattern> tiles) {
    Bitmap sheet(sheetPixels, sheetPixels, clWhite);
    drawPatterns(sheet, tiles, 0);
    return sheet;
}

void drawPatterns(Bitmap& sheet, std::span<const CellPattern> patterns, int first) {
    for (std::size_t i = 0; i < patterns.size() && first + static_cast<int>(i) < 256; ++i) {
        const int tile = first + static_cast<int>(i);
        const int left = tile % sheetTiles * tileSize, top = tile / sheetTiles * tileSize;
        for (int y = 0; y < tileSize; ++y) {
            for (int x = 0; x < tileSize; ++x) {
                const bool black = (patterns[i][static_cast<std::size_t>(y)] >> (7 - x)) & 1u;
                sheet.setPixel(left + x, top + y, black ? clBlack : clWhite);
            }
        }
    }
}

}  // namespace tuilage
