// SPDX-License-Identifier: GPL-2.0-or-later
// The level being built and the user's choice of tiles: the 64 x 32 map of
// tile numbers, the two selections, the paint button and the listed flag.
#pragma once

#include <array>
#include <cstdint>

namespace tuilage {

inline constexpr int tileSize = 8;     // a tile and a cell are 8 x 8 pixels
inline constexpr int sheetTiles = 16;  // the sheet is 16 x 16 tiles
inline constexpr int sheetPixels = sheetTiles * tileSize;
inline constexpr int levelColumns = 64;
inline constexpr int levelRows = 32;
inline constexpr int levelCells = levelColumns * levelRows;
inline constexpr int levelWidthPixels = levelColumns * tileSize;
inline constexpr int levelHeightPixels = levelRows * tileSize;

// The tile number of sheet column c and sheet row r.
inline constexpr std::int32_t tileNumber(std::int32_t column, std::int32_t row) {
    return row * sheetTiles + column;
}
// The inverse, truncated toward zero as the tile numbers may be negative.
inline constexpr std::int32_t sheetRowOf(std::int32_t tile) { return tile / sheetTiles; }
inline constexpr std::int32_t sheetColumnOf(std::int32_t tile) {
    return tile - sheetTiles * sheetRowOf(tile);
}

struct TileSelection {
    std::int32_t column = 0;
    std::int32_t row = 0;
    std::int32_t tileNumber = 0;
    bool operator==(const TileSelection&) const = default;
};

enum : std::uint8_t { paintLeft = 0, paintRight = 1, paintNone = 2 };

// 64 x 32 tile numbers, column by column: cell (c, r) is element c * 32 + r.
class CellMap {
public:
    static constexpr int index(int column, int row) { return column * levelRows + row; }
    static constexpr bool inside(int column, int row) {
        return column >= 0 && column < levelColumns && row >= 0 && row < levelRows;
    }
    // Outside the map: 0 (nothing is stored there).
    std::int32_t get(int column, int row) const {
        return inside(column, row) ? cells_[index(column, row)] : 0;
    }
    // Outside the map: dropped.
    void set(int column, int row, std::int32_t value) {
        if (inside(column, row)) cells_[index(column, row)] = value;
    }
    void fill(std::int32_t value) { cells_.fill(value); }
    const std::array<std::int32_t, levelCells>& elements() const { return cells_; }
    bool operator==(const CellMap&) const = default;

private:
    std::array<std::int32_t, levelCells> cells_{};
};

class LevelState {
public:
    CellMap LevelMap;
    TileSelection FirstSelection;
    TileSelection SecondSelection;
    std::uint8_t PaintButton = paintNone;
    bool LevelListed = false;

    // Every cell to 0, PaintButton to "not painting", LevelListed cleared; the
    // selections keep their values.
    void Reset();

    // Stores column, row and their tile number; no range is checked.
    static void Select(TileSelection& selection, std::int32_t column, std::int32_t row);

    void paintCell(int column, int row, const TileSelection& selection) {
        LevelMap.set(column, row, selection.tileNumber);
    }

    // Lays the block of sheet tiles from FirstSelection to SecondSelection
    // with its top-left tile on (column, row); nothing when SecondSelection
    // lies left of or above FirstSelection; cells past the map's edges dropped.
    void stampArea(int column, int row);

    std::int32_t getCell(int column, int row) const { return LevelMap.get(column, row); }
    void setCell(int column, int row, std::int32_t value) { LevelMap.set(column, row, value); }
};

}  // namespace tuilage
