// SPDX-License-Identifier: GPL-2.0-or-later
// Cell by cell comparison of two level states, and putting either side back.
#include "level/level_edit.h"

#include <algorithm>

namespace tuilage {

namespace {

// Records the cells a step touches and moves them between their old and new states. A step opens
// with begin; aboutToChange has to run before a cell is altered, while its old number and pixels
// can still be read; finish then reads the new state and keeps the cells that differ. Undo and
// redo share apply, which picks one side of each change. Pixels pass through readCell and
// writeCell, which do no bounds checks, so insidePicture is asked first.
constexpr int cellPixelCount = tileSize * tileSize;

// Only the right and bottom edges are tested, so column and row must not be negative. A cell cut
// by an edge counts as outside: with 8-pixel tiles, column 2 needs a width of at least 24.
bool insidePicture(const Bitmap& picture, int column, int row) {
    return (column + 1) * tileSize <= picture.width() && (row + 1) * tileSize <= picture.height();
}

// A cell of only black and white pixels is kept as the bits of its black
// ones; any other colour keeps every pixel as it is.
CellPixels readCell(const Bitmap& picture, int column, int row) {
    // The mask has one bit per pixel, so a larger tile would shift past its 64 bits.
    static_assert(tileSize * tileSize == 64);
    CellPixels cell;
    bool coloured = false;
    for (int y = 0; y < tileSize; ++y) {
        const Rgb* line = picture.row(row * tileSize + y) + column * tileSize;
        for (int x = 0; x < tileSize; ++x) {
            const Rgb c = line[x];
            // Pixel x = 3 on line y = 2 is bit 2 * 8 + 3 = 19; writeCell uses the same numbering.
            cell.black |= std::uint64_t{c == clBlack} << (y * tileSize + x);
            coloured |= c != clBlack && c != clWhite;
        }
    }
    if (coloured) {
        // Black pixels may have set bits already; a coloured cell is described by exact alone.
        cell.black = 0;
        cell.exact.reserve(cellPixelCount);
        for (int y = 0; y < tileSize; ++y) {
            const Rgb* line = picture.row(row * tileSize + y) + column * tileSize;
            cell.exact.insert(cell.exact.end(), line, line + tileSize);
        }
    }
    return cell;
}

void writeCell(Bitmap& picture, int column, int row, const CellPixels& cell) {
    for (int y = 0; y < tileSize; ++y) {
        Rgb* line = picture.row(row * tileSize + y) + column * tileSize;
        for (int x = 0; x < tileSize; ++x) {
            const int i = y * tileSize + x;
            line[x] = !cell.exact.empty()             ? cell.exact[static_cast<std::size_t>(i)]
                      : ((cell.black >> i) & 1u) != 0 ? clBlack
                                                      : clWhite;
        }
    }
}

}  // namespace

Rect LevelEdit::apply(CellMap& map, Bitmap& picture, bool after) const {
    // Inverted bounds let the first cell written set all four; right stays -1 if no pixels are
    // written.
    int left = levelColumns, top = levelRows, right = -1, bottom = -1;
    for (const CellChange& change : changes_) {
        map.set(change.column, change.row, after ? change.after : change.before);
        if (!insidePicture(picture, change.column, change.row)) continue;
        writeCell(picture, change.column, change.row, after ? change.pixelsAfter : change.pixelsBefore);
        left = std::min(left, change.column);
        top = std::min(top, change.row);
        right = std::max(right, change.column);
        bottom = std::max(bottom, change.row);
    }
    // Numbers in the map may have been set even so, for cells outside the picture.
    if (right < 0) return {};
    // Right and bottom are exclusive: cell (2, 1) alone gives 16, 8, 24, 16.
    return Rect{left * tileSize, top * tileSize, (right + 1) * tileSize, (bottom + 1) * tileSize};
}

Rect LevelEdit::undo(CellMap& map, Bitmap& picture) const { return apply(map, picture, false); }

Rect LevelEdit::redo(CellMap& map, Bitmap& picture) const { return apply(map, picture, true); }

void LevelEditRecorder::begin(const Bitmap& picture) {
    // Turned on again only after the allocations below, so one that throws leaves the recorder
    // idle.
    recording_ = false;
    // A load tells of every cell: room for all of them, kept from step to step.
    told_.assign(levelCells, false);
    cells_.clear();
    cells_.reserve(levelCells);
    width_ = picture.width();
    height_ = picture.height();
    recording_ = true;
}

void LevelEditRecorder::aboutToChange(int column, int row, const CellMap& map, const Bitmap& picture) {
    if (!recording_ || column < 0 || column >= levelColumns || row < 0 || row >= levelRows) return;
    const auto i = static_cast<std::size_t>(CellMap::index(column, row));
    // A cell drawn over twice must keep its state from before the step, not the one in between.
    if (told_[i]) return;
    CellChange cell{column, row, map.get(column, row), 0, {}, {}};
    if (insidePicture(picture, column, row)) cell.pixelsBefore = readCell(picture, column, row);
    cells_.push_back(std::move(cell));
    told_[i] = true;
}

void LevelEditRecorder::aboutToChange(int column, int row, std::int64_t columns, std::int64_t rows,
                                      const CellMap& map, const Bitmap& picture) {
    // Clamped in 64 bits before narrowing to int. Column -2 with 5 columns gives 3, so cells 0 to
    // 2 are told.
    const int right =
        static_cast<int>(std::clamp<std::int64_t>(std::int64_t{column} + columns, 0, levelColumns));
    const int bottom = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{row} + rows, 0, levelRows));
    for (int c = std::max(column, 0); c < right; ++c) {
        for (int r = std::max(row, 0); r < bottom; ++r) aboutToChange(c, r, map, picture);
    }
}

LevelEdit LevelEditRecorder::finish(const CellMap& map, const Bitmap& picture) {
    if (!recording_) return {};
    recording_ = false;
    // Pixels are compared only on a picture of the size the step started on.
    const bool sameSize = picture.width() == width_ && picture.height() == height_;
    std::size_t count = 0;
    for (CellChange& cell : cells_) {
        cell.after = map.get(cell.column, cell.row);
        const bool pixels = sameSize && insidePicture(picture, cell.column, cell.row);
        if (pixels) {
            cell.pixelsAfter = readCell(picture, cell.column, cell.row);
        } else {
            // Both sides are now empty and compare equal, leaving the number alone to decide.
            cell.pixelsBefore = {};
        }
        // The test matches the one in the second loop, so the reserve fits exactly.
        count += cell.before != cell.after || cell.pixelsBefore != cell.pixelsAfter;
    }
    LevelEdit edit;
    edit.changes_.reserve(count);
    for (CellChange& cell : cells_) {
        if (cell.before != cell.after || cell.pixelsBefore != cell.pixelsAfter)
            edit.changes_.push_back(std::move(cell));
    }
    cells_.clear();
    return edit;
}

}  // namespace tuilage
