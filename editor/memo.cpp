// SPDX-License-Identifier: GPL-2.0-or-later
// The text area's services over QPlainTextEdit: one insertion per appended
// text, lines read from the document's blocks as Latin-1 bytes.
#include "editor/memo.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <optional>

namespace tuilage {

namespace {

QString fromLatin1(std::string_view bytes) {
    return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
}

std::string toLatin1(const QString& text) {
    const QByteArray bytes = text.toLatin1();
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

// The lines, each ended by "\n", as one text.
std::string joined(const std::vector<std::string>& lines) {
    std::size_t size = 0;
    for (const std::string& line : lines) size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (const std::string& line : lines) text.append(line).append(1, '\n');
    return text;
}

enum class HistoryKey { undo, redo };

std::optional<HistoryKey> historyKey(const QKeyEvent& event) {
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    if (event.key() == Qt::Key_Z && modifiers == Qt::ControlModifier) return HistoryKey::undo;
    if (event.key() == Qt::Key_Z && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
        return HistoryKey::redo;
    if (event.key() == Qt::Key_Y && modifiers == Qt::ControlModifier) return HistoryKey::redo;
    return std::nullopt;
}

// One step of the text: replacing `replaced` at position by `by`.
struct TextChange {
    int position = 0;
    QString replaced;
    QString by;
    bool empty() const { return replaced.isEmpty() && by.isEmpty(); }
    TextChange reversed() const { return {position, by, replaced}; }
};

// The change from one text to the other: what lies between their common start and end.
TextChange changeBetween(const QString& from, const QString& to) {
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype start = 0;
    while (start < shorter && from[start] == to[start]) ++start;
    qsizetype end = 0;
    while (end < shorter - start && from[from.size() - 1 - end] == to[to.size() - 1 - end]) ++end;
    return {static_cast<int>(start), from.mid(start, from.size() - start - end),
            to.mid(start, to.size() - start - end)};
}

// Applies the change as one edit, the document's own undo step when undo is on.
void apply(QTextDocument* document, const TextChange& change) {
    QTextCursor cursor(document);
    cursor.setPosition(change.position);
    cursor.setPosition(change.position + static_cast<int>(change.replaced.size()), QTextCursor::KeepAnchor);
    cursor.beginEditBlock();
    cursor.insertText(change.by);
    cursor.endEditBlock();
}

bool carriesFiles(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    const QList<QUrl> urls = data->urls();
    return std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

}  // namespace

Memo::Memo(QWidget* parent) : QPlainTextEdit(parent) {
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Tab moves on to the next control, as in the window's tab order.
    setTabChangesFocus(true);
}

// clear() also empties the history: nothing typed before is left to undo.
void Memo::clearLines() { clear(); }

void Memo::appendLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    appendText(text);
}

void Memo::appendText(std::string_view text) {
    if (text.empty()) return;
    QTextDocument* doc = document();
    const QTextCursor viewCursor = textCursor();
    const int hScroll = horizontalScrollBar()->value();
    const int vScroll = verticalScrollBar()->value();

    // Qt's document records every insertion as a step, and turning its undo
    // off forgets the history. So the user's steps are read as changes of
    // the text (newest first), the text is appended with undo off, and the
    // steps are laid again over the text they changed: a change before the
    // appended end applies alike with it. At most as many steps as typed.
    std::vector<TextChange> steps;
    int redoSteps = 0;
    if (doc->isUndoAvailable() || doc->isRedoAvailable()) {
        // Counted by stepping: availableRedoSteps() can say none while one is left.
        while (doc->isRedoAvailable()) {
            doc->redo();
            ++redoSteps;
        }
        QString newer = doc->toPlainText();
        while (doc->isUndoAvailable()) {
            doc->undo();
            QString older = doc->toPlainText();
            steps.push_back(changeBetween(newer, older));
            newer = std::move(older);
        }
        // Back to the text the user sees: the steps up to it again.
        for (std::size_t i = steps.size(); i-- > static_cast<std::size_t>(redoSteps);) doc->redo();
    }
    QString inserted = fromLatin1(text);
    // Text typed by the user may leave the last line without its end.
    if (!doc->lastBlock().text().isEmpty()) inserted.prepend(QLatin1Char('\n'));
    doc->setUndoRedoEnabled(false);
    {
        QTextCursor cursor(doc);
        cursor.movePosition(QTextCursor::End);
        // One edit: one layout pass for the whole listing.
        cursor.beginEditBlock();
        cursor.insertText(inserted);
        cursor.endEditBlock();
    }
    // The oldest text, with the listing after it, then each step forward again.
    for (std::size_t i = static_cast<std::size_t>(redoSteps); i < steps.size(); ++i) apply(doc, steps[i]);
    doc->setUndoRedoEnabled(true);
    int laidAfterShown = 0;
    for (std::size_t i = steps.size(); i-- > 0;) {
        const TextChange forward = steps[i].reversed();
        if (forward.empty()) continue;
        apply(doc, forward);
        if (i < static_cast<std::size_t>(redoSteps)) ++laidAfterShown;
    }
    for (int i = 0; i < laidAfterShown; ++i) doc->undo();

    QTextCursor restored(doc);
    restored.setPosition(viewCursor.anchor());
    restored.setPosition(viewCursor.position(), QTextCursor::KeepAnchor);
    setTextCursor(restored);
    horizontalScrollBar()->setValue(hScroll);
    verticalScrollBar()->setValue(vScroll);
}

void Memo::appendLines(const std::vector<std::string>& lines) { appendText(joined(lines)); }

std::size_t Memo::lineCount() const {
    const QTextDocument* doc = document();
    if (doc->isEmpty()) return 0;
    const auto blocks = static_cast<std::size_t>(doc->blockCount());
    return doc->lastBlock().text().isEmpty() ? blocks - 1 : blocks;
}

std::string Memo::line(std::size_t i) const {
    if (i >= lineCount()) return {};
    const QTextBlock block = document()->findBlockByNumber(static_cast<int>(i));
    return toLatin1(block.text().left(static_cast<qsizetype>(LineList::maxLineChars)));
}

LineList Memo::lineList() const {
    LineList lines;
    const std::size_t count = lineCount();
    QTextBlock block = document()->firstBlock();
    for (std::size_t i = 0; i < count && block.isValid(); ++i, block = block.next()) {
        lines.append(toLatin1(block.text()));
    }
    return lines;
}

void Memo::loadFromFile(const std::string& path) {
    LineList lines;
    lines.loadFromFile(path, FileKinds::regularOnly);
    setPlainText(fromLatin1(joined(lines.lines())));
}

void Memo::saveToFile(const std::string& path, Durability durability, const SaveHooks* hooks) const {
    lineList().saveToFile(path, durability, hooks);
}

bool Memo::event(QEvent* event) {
    if (event->type() == QEvent::ShortcutOverride && historyKey(*static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QPlainTextEdit::event(event);
}

void Memo::keyPressEvent(QKeyEvent* event) {
    const std::optional<HistoryKey> key = historyKey(*event);
    if (!key) {
        QPlainTextEdit::keyPressEvent(event);
        return;
    }
    if (!isReadOnly()) *key == HistoryKey::undo ? undo() : redo();
    event->accept();
}

void Memo::dragEnterEvent(QDragEnterEvent* event) {
    if (carriesFiles(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragEnterEvent(event);
}

void Memo::dragMoveEvent(QDragMoveEvent* event) {
    if (carriesFiles(event->mimeData())) {
        event->acceptProposedAction();
        return;
    }
    QPlainTextEdit::dragMoveEvent(event);
}

void Memo::dropEvent(QDropEvent* event) {
    if (carriesFiles(event->mimeData())) {
        event->acceptProposedAction();
        emit urlsDropped(event->mimeData()->urls());
        return;
    }
    QPlainTextEdit::dropEvent(event);
}

}  // namespace tuilage
