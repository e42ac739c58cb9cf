// The text area's services over QPlainTextEdit: one insertion per appended
// text, lines read from the document's blocks as Latin-1 bytes.
#include "editor/memo.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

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

void Memo::clearLines() { clear(); }

void Memo::appendLine(std::string_view line) {
    std::string text(line);
    text += '\n';
    appendText(text);
}

void Memo::appendText(std::string_view text) {
    if (text.empty()) return;
    QTextCursor cursor(document());
    cursor.movePosition(QTextCursor::End);
    QString inserted = fromLatin1(text);
    // Text typed by the user may leave the last line without its end.
    if (!document()->lastBlock().text().isEmpty()) inserted.prepend(QLatin1Char('\n'));
    // One edit: one undo step and one layout pass for the whole listing.
    cursor.beginEditBlock();
    cursor.insertText(inserted);
    cursor.endEditBlock();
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

void Memo::saveToFile(const std::string& path) const { lineList().saveToFile(path); }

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
