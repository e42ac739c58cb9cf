// SPDX-License-Identifier: GPL-2.0-or-later
// Cutting a level picture into cells, matching them with a sheet's tiles, and
// making a sheet of the distinct ones.
#include "level/picture_cells.h"

#include <algorithm>
#include <map>
#include <optional>

namespace tuilage {

std::vector<CellPattern> levelPictureCells(const Bitmap& picture, CellReading reading) {
    std::vector<CellPattern> cells(static_cast<std::size_t>(levelCells));
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            CellPattern& cell = cells[static_cast<std::size_t>(row) * levelColumns + column];
            for (int y = 0; y < tileSize; ++y) {
                unsigned byte = 0;
                for (int x = 0; x < tileSize; ++x) {
                    Rgb pixel = picture.readPixel(column * tileSize + x, row * tileSize + y);
                    if (reading == CellReading::asDrawn) pixel = reduceToBlackWhite(pixel);
                    const bool black = pixel == clBlack;
                    byte = byte << 1 | (black ? 1u : 0u);
                }
                cell[static_cast<std::size_t>(y)] = static_cast<std::uint8_t>(byte);
            }
        }
    }
    return cells;
}

std::array<CellPattern, 256> tileLooks(const CellDrawer& drawer) {
    // The 256 tiles drawn into the first four rows of cells, then read back.
    Bitmap level = blankLevel();
    for (int tile = 0; tile < 256; ++tile) drawer.draw(level, tile % levelColumns, tile / levelColumns, tile);
    const std::vector<CellPattern> cells = levelPictureCells(level);
    std::array<CellPattern, 256> looks{};
    std::copy(cells.begin(), cells.begin() + looks.size(), looks.begin());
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
