// One undoable change of the level: the cells whose number or pixels a
// stroke, a stamp or a load changed, with what they held before and after.
#pragma once

#include <cstdint>
#include <vector>

#include "level/level_state.h"
#include "platform/bitmap.h"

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

class LevelEdit {
public:
    // The cells of the 64 x 32 grid whose number or pixels differ between
    // the two states; pixels outside a picture are left out of the comparison.
    static LevelEdit between(const CellMap& mapBefore, const Bitmap& pictureBefore, const CellMap& mapAfter,
                             const Bitmap& pictureAfter);

    bool empty() const { return changes_.empty(); }
    const std::vector<CellChange>& changes() const { return changes_; }

    // Puts the cells back as they were before (undo) or after (redo); returns
    // the picture rectangle that changed (empty when none did).
    Rect undo(CellMap& map, Bitmap& picture) const;
    Rect redo(CellMap& map, Bitmap& picture) const;

private:
    Rect apply(CellMap& map, Bitmap& picture, bool after) const;

    std::vector<CellChange> changes_;
};

// Keeps the state at the start of a step, to make the step's edit at its end.
class LevelEditRecorder {
public:
    bool recording() const { return recording_; }
    // Copies map and picture (reusing the held storage).
    void begin(const CellMap& map, const Bitmap& picture);
    // The edit from the state at begin() to this one; empty when not recording.
    LevelEdit finish(const CellMap& map, const Bitmap& picture);

private:
    bool recording_ = false;
    CellMap map_;
    Bitmap picture_;
};

}  // namespace tuilage
