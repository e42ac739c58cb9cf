// SPDX-License-Identifier: GPL-2.0-or-later
// Cutting a level picture into cells, matching them with a sheet's tiles, and
// making a sheet of the distinct ones.
#include "level/picture_cells.h"

#include <algorithm>
#include <map>

namespace tuilage {

std::vector<CellPattern> levelPictureCells(const Bitmap& picture) {
    std::vector<CellPattern> cells(static_cast<std::size_t>(levelCells));
    for (int row = 0; row < levelRows; ++row) {
        for (int column = 0; column < levelColumns; ++column) {
            CellPattern& cell = cells[static_cast<std::size_t>(row) * levelColumns + column];
            for (int y = 0; y < tileSize; ++y) {
                unsigned byte = 0;
                for (int x = 0; x < tileSize; ++x) {
                    const bool black =
                        picture.readPixel(column * tileSize + x, row * tileSize + y) == clBlack;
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

MatchedCells matchCells(std::span<const CellPattern> cells, const std::array<CellPattern, 256>& tiles) {
    std::map<CellPattern, std::int32_t> first;
    for (std::size_t tile = tiles.size(); tile-- > 0;) first[tiles[tile]] = static_cast<std::int32_t>(tile);
    MatchedCells matched;
    for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(levelCells); ++i) {
        const int column = static_cast<int>(i % levelColumns), row = static_cast<int>(i / levelColumns);
        const auto found = first.find(cells[i]);
        if (found == first.end()) {
            matched.unmatched.emplace_back(column, row);
        } else {
            matched.map.set(column, row, found->second);
        }
    }
    return matched;
}

CollectedCells collectCells(std::span<const CellPattern> cells) {
    CollectedCells collected;
    collected.tiles.push_back(blankPattern);
    std::map<CellPattern, std::int32_t> places{{blankPattern, 0}};
    for (std::size_t i = 0; i < cells.size() && i < static_cast<std::size_t>(levelCells); ++i) {
        const auto [place, added] =
            places.try_emplace(cells[i], static_cast<std::int32_t>(collected.tiles.size()));
        if (added) collected.tiles.push_back(cells[i]);
        if (cells[i] == blankPattern) collected.blankSeen = true;
        collected.map.set(static_cast<int>(i % levelColumns), static_cast<int>(i / levelColumns),
                          place->second);
    }
    return collected;
}

Bitmap patternSheet(std::span<const CellPattern> tiles) {
    Bitmap sheet(sheetPixels, sheetPixels, clWhite);
    for (std::size_t tile = 0; tile < tiles.size() && tile < 256; ++tile) {
        const int left = static_cast<int>(tile % sheetTiles) * tileSize;
        const int top = static_cast<int>(tile / sheetTiles) * tileSize;
        for (int y = 0; y < tileSize; ++y) {
            for (int x = 0; x < tileSize; ++x) {
                if ((tiles[tile][static_cast<std::size_t>(y)] >> (7 - x)) & 1u)
                    sheet.setPixel(left + x, top + y, clBlack);
            }
        }
    }
    return sheet;
}

}  // namespace tuilage
