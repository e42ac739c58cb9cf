// SPDX-License-Identifier: GPL-2.0-or-later
// The level's edits as Qt undo steps: each holds one LevelEdit and puts its
// cells back through the window's map and level picture.
#pragma once

#include <QUndoCommand>
#include <functional>

#include "level/level_edit.h"

namespace tuilage {

class LevelEditCommand : public QUndoCommand {
public:
    // apply(edit, redo) changes the level; the edit is already done when pushed.
    using Apply = std::function<void(const LevelEdit&, bool)>;
    LevelEditCommand(LevelEdit edit, Apply apply) : edit_(std::move(edit)), apply_(std::move(apply)) {}

    void undo() override { apply_(edit_, false); }
    void redo() override {
        if (pushed_) apply_(edit_, true);
        pushed_ = true;
    }

private:
    LevelEdit edit_;
    Apply apply_;
    bool pushed_ = false;
};

}  // namespace tuilage
