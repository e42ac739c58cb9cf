// SPDX-License-Identifier: GPL-2.0-or-later
// The window's text area: a plain text box that never wraps, with the line
// services the commands use; lines are 8-bit (Latin-1) so every byte survives.
#pragma once

#include <QList>
#include <QPlainTextEdit>
#include <QUrl>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "files/line_list.h"

namespace tuilage {

class Memo : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit Memo(QWidget* parent = nullptr);

    // The program's own edits: none of them is a step of the area's undo,
    // which keeps the user's typing before and after them.
    void clearLines();
    void appendLine(std::string_view line);
    // Text whose lines each end in "\n", added after the last line in one edit.
    void appendText(std::string_view text);
    void appendLines(const std::vector<std::string>& lines);

    // An empty area has no line; a last line without an end counts.
    std::size_t lineCount() const;
    // Line i, at most LineList::maxLineChars characters; past the end, empty.
    std::string line(std::size_t i) const;
    LineList lineList() const;

    // Errors as LineList::loadFromFile, a FIFO or a device refused at once as
    // a file that cannot be opened; the area is unchanged after one.
    void loadFromFile(const std::string& path);
    // Atomic save, each line followed by CR LF; errors as LineList::saveToFile.
    void saveToFile(const std::string& path, Durability durability, const SaveHooks* hooks = nullptr) const;

signals:
    // Files dropped on the area: they are the window's to open, not text.
    void urlsDropped(const QList<QUrl>& urls);

protected:
    // Ctrl+Z, Ctrl+Y and Ctrl+Shift+Z undo and redo the typing while the area
    // has the focus; no shortcut of the window takes them.
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};

}  // namespace tuilage
