// SPDX-License-Identifier: GPL-2.0-or-later
// The text area's services: no line when empty, one edit per appended text,
// lines read as 8-bit bytes, loading and saving every byte unchanged.
#include <QTextDocument>

#include "editor_fixture.h"
#include "platform/error.h"

namespace tuilage::test {
namespace {

// Each test fills a Memo of its own, by appended lines, appended text, set text or a file, and
// reads it back through the line count and single lines. The two go together: a line past the end
// reads as an empty string, so only the count tells an empty line from none. The file tests work
// in a temporary folder that is removed when the test ends.
TEST(MemoTest, AnEmptyAreaHasNoLineAndReadsEmptyPastTheEnd) {
    Memo memo;
    EXPECT_EQ(memo.lineCount(), 0u);
    EXPECT_EQ(memo.line(0), "");
    memo.appendLine("");
    EXPECT_EQ(memo.lineCount(), 1u);
    memo.appendLine("b");
    EXPECT_EQ(memo.lineCount(), 2u);
    EXPECT_EQ(memo.line(0), "");
    EXPECT_EQ(memo.line(1), "b");
    EXPECT_EQ(memo.line(2), "");
    memo.clearLines();
    EXPECT_EQ(memo.lineCount(), 0u);
}

TEST(MemoTest, AppendedTextIsOneEditAfterTheLastLine) {
    Memo memo;
    memo.setPlainText(QStringLiteral("typed without an end"));
    std::string text;
    for (int i = 0; i < 2304; ++i) text += "line " + std::to_string(i) + "\n";
    // The text starts on a line of its own although the typed one has no end, and its last line
    // feed opens no further line: 1 + 2304 = 2305.
    memo.appendText(text);
    ASSERT_EQ(memo.lineCount(), 2305u);
    EXPECT_EQ(memo.line(0), "typed without an end");
    EXPECT_EQ(memo.line(1), "line 0");
    EXPECT_EQ(memo.line(2304), "line 2303");
    // The program's text is no step of the area's undo.
    EXPECT_FALSE(memo.document()->isUndoAvailable());
    memo.document()->undo();
    EXPECT_EQ(memo.lineCount(), 2305u);
}

TEST(MemoTest, ReadingALineGivesAtMost4096Characters) {
    Memo memo;
    memo.appendLine(std::string(5000, '7'));
    EXPECT_EQ(memo.line(0), std::string(4096, '7'));
    // The limit applies to reading by line; the list of lines still holds all 5000 characters.
    EXPECT_EQ(memo.lineList().lines().at(0), std::string(5000, '7'));
}

TEST(MemoTest, EveryByteSurvivesLoadingReadingAndSaving) {
    QTemporaryDir dir;
    std::string bytes;
    for (int b = 1; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    }
    const std::string in = dir.filePath(QStringLiteral("in.txt")).toStdString();
    // A line feed, a lone carriage return and the pair each end one line, and the last line needs
    // no end, which gives five; saving writes the pair after every one of them.
    writeBytes(in, bytes + "\nsecond\rthird\r\n\r\nlast");
    Memo memo;
    memo.loadFromFile(in);
    ASSERT_EQ(memo.lineCount(), 5u);
    EXPECT_EQ(memo.line(0), bytes);
    EXPECT_EQ(memo.line(1), "second");
    EXPECT_EQ(memo.line(2), "third");
    EXPECT_EQ(memo.line(3), "");
    EXPECT_EQ(memo.line(4), "last");
    const std::string out = dir.filePath(QStringLiteral("out.txt")).toStdString();
    memo.saveToFile(out, Durability::synced);
    EXPECT_EQ(readBytes(out), bytes + "\r\nsecond\r\nthird\r\n\r\nlast\r\n");
}

TEST(MemoTest, AFileThatCannotBeLoadedLeavesTheAreaAsItWas) {
    QTemporaryDir dir;
    Memo memo;
    memo.appendLine("kept");
    const std::string missing = dir.filePath(QStringLiteral("missing.txt")).toStdString();
    try {
        memo.loadFromFile(missing);
        ADD_FAILURE() << "no error";
    } catch (const Error& error) {
        EXPECT_EQ(std::string(error.what()), "Impossible d'ouvrir le fichier " + missing);
    }
    const std::string huge = dir.filePath(QStringLiteral("huge.txt")).toStdString();
    // One byte past maxFileBytes is already refused, and the line from before must still be there.
    writeBytes(huge, std::string(LineList::maxFileBytes + 1, 'x'));
    EXPECT_THROW(memo.loadFromFile(huge), Error);
    ASSERT_EQ(memo.lineCount(), 1u);
    EXPECT_EQ(memo.line(0), "kept");
}

}  // namespace
}  // namespace tuilage::test
