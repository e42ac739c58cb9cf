// SPDX-License-Identifier: GPL-2.0-or-later
// One undoable change of the level: the cells whose number or pixels a
// stroke, a stamp or a load changed, with what they held before and after.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_state.h"
#include "picture/bitmap.h"

namespace tuilage {

// The 8 x 8 pixels of a cell: one bit per pixel when they are all pure black
// or white (the level picture's two colours), else every value.
struct CellPixels {
    std::uint64_t black = 0;
    std::vector<Rgb> exact;  // 64 values, or empty when the bits say it all
    bool operator==(const CellPixels&) const = default;
};

struct CellChange {
    int column = 0;
    int row = 0;
    std::int32_t before = 0;
    std::int32_t after = 0;
    CellPixels pixelsBefore;
    CellPixels pixelsAfter;
};

class LevelEditRecorder;

class LevelEdit {
public:
    bool empty() const { return changes_.empty(); }
    const std::vector<CellChange>& changes() const { return changes_; }

    // Puts the cells back as they were before (undo) or after (redo); returns
    // the picture rectangle that changed (empty when none did).
    Rect undo(CellMap& map, Bitmap& picture) const;
    Rect redo(CellMap& map, Bitmap& picture) const;

private:
    Rect apply(CellMap& map, Bitmap& picture, bool after) const;

    friend class LevelEditRecorder;
    std::vector<CellChange> changes_;
};

// Makes a step's edit from the cells it is told of before they are drawn:
// each keeps its number and pixels from the first telling, and the step's end
// reads what they hold then. No copy of the whole level is taken or compared.
class LevelEditRecorder {
public:
    bool recording() const { return recording_; }
    // Starts a step over picture (its size is kept to check at the end);
    // raises std::bad_alloc, not recording, when memory runs out.
    void begin(const Bitmap& picture);
    // Cell (column, row), or the block of columns x rows from it, is about to
    // change; cells off the grid are ignored, and so is all when not recording.
    void aboutToChange(int column, int row, const CellMap& map, const Bitmap& picture);
    void aboutToChange(int column, int row, std::int64_t columns, std::int64_t rows, const CellMap& map,
                       const Bitmap& picture);
    // The cells told of whose number or pixels differ now; empty when not recording.
    LevelEdit finish(const CellMap& map, const Bitmap& picture);

private:
    bool recording_ = false;
    int width_ = 0;
    int height_ = 0;
    // Which cells are told of in this step, and their state at the first telling.
    std::vector<bool> told_;
    std::vector<CellChange> cells_;
};

}  // namespace tuilage
