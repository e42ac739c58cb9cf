// SPDX-License-Identifier: GPL-2.0-or-later
// The level text file: fields written, fields read from short lines, the load order and its stop.
#include "level/level_file.h"

#include <gtest/gtest.h>

#include "files/line_list.h"
#include "platform/error.h"

namespace tuilage {
namespace {

// Checks the level's text form from single fields up to whole files. A number becomes a
// three-character field, a map becomes 32 lines of 64 fields, and for reading, a LineList splits
// the text and loadLevelCells asks it for a row's line and hands over each number it reads. The
// load helper gathers those cells and the message of a caught Error, so a test can state how far a
// load came as well as what stopped it.
TEST(LevelFile, FieldsKeepThreeCharacters) {
    // The minus sign takes one of the three places: -5 pads to "-05", and -99 is the lowest number
    // that fits, as 999 is the highest.
    const std::pair<std::int32_t, const char*> cases[] = {
        {0, "000"},   {7, "007"},  {42, "042"}, {255, "255"}, {300, "300"},
        {999, "999"}, {-5, "-05"}, {-1, "-01"}, {-99, "-99"}, {-10, "-10"},
    };
    for (const auto& [value, field] : cases) {
        EXPECT_EQ(formatField(value), field) << value;
        EXPECT_EQ(formatField(value).size(), 3u);
    }
}

TEST(LevelFile, WritesThirtyTwoLinesOfTheMapRowByRow) {
    CellMap map;
    map.set(1, 0, 7);
    map.set(63, 31, 255);
    const auto lines = levelFileLines(map);
    ASSERT_EQ(lines.size(), 32u);
    EXPECT_EQ(lines[0].substr(0, 6), "000007");
    for (const auto& line : lines) EXPECT_EQ(line.size(), 192u);
    // Column 63 starts at character 63 * 3 = 189 and ends the 192-character line.
    EXPECT_EQ(lines[31].substr(189), "255");
    EXPECT_EQ(lines[1], std::string(192, '0'));
}

TEST(LevelFile, TheTextIsTheLinesEachEndedByCrLf) {
    CellMap map;
    map.set(1, 0, 7);
    map.set(2, 0, -5);
    map.set(63, 31, 300);
    const std::string text = levelFileText(map);
    // 64 fields of 3 characters and the two line end characters make 194; the last line has its
    // end, too.
    ASSERT_EQ(text.size(), 32u * 194u);
    std::string expected;
    for (const std::string& line : levelFileLines(map)) expected += line + "\r\n";
    EXPECT_EQ(text, expected);
    EXPECT_EQ(text.substr(0, 9), "000007-05");
}

TEST(LevelFile, FieldsOfShortLines) {
    // 189 characters fill columns 0 to 62, so column 63 is left with the two characters "12".
    const std::string line191 = std::string(189, '0') + "12";
    const struct {
        std::string line;
        int column;
        const char* field;
    } cases[] = {
        {line191, 63, "12"},
        {std::string(189, '0') + "5", 63, "5"},
        {std::string(189, '0'), 63, ""},
        {"001002", 1, "002"},
        {"001002", 2, ""},
        {"", 0, ""},
        {std::string(300, '1'), 63, "111"},
    };
    for (const auto& c : cases) EXPECT_EQ(readField(c.line, c.column), c.field) << c.line.size();
}

// Loads text the way the window does: lines of the text area, cells handed over in order.
struct Loaded {
    std::vector<std::tuple<int, int, std::int32_t>> cells;
    // Stays empty when the load runs to its end.
    std::string error;
};

Loaded load(const std::string& text) {
    LineList lines;
    lines.setText(text);
    Loaded out;
    try {
        loadLevelCells([&](int row) { return lines.line(static_cast<std::size_t>(row)); },
                       [&](int c, int r, std::int32_t v) { out.cells.emplace_back(c, r, v); });
    } catch (const Error& e) {
        // The cells handed over before the throw stay in out beside the message.
        out.error = e.what();
    }
    return out;
}

// digits must be one three-character field for the line to have its 192 characters.
std::string fullLine(const std::string& digits = "000") {
    std::string line;
    for (int c = 0; c < 64; ++c) line += digits;
    return line;
}

TEST(LevelFile, CellsComeRowByRowColumnByColumn) {
    std::string text;
    for (int r = 0; r < 32; ++r) {
        // The remainder keeps each number within three characters: cell 2047 is written as "047".
        for (int c = 0; c < 64; ++c) text += formatField((r * 64 + c) % 1000);
        text += "\r\n";
    }
    const Loaded loaded = load(text);
    ASSERT_EQ(loaded.error, "");
    ASSERT_EQ(loaded.cells.size(), 2048u);
    for (int i = 0; i < 2048; ++i) EXPECT_EQ(loaded.cells[i], std::make_tuple(i % 64, i / 64, i % 1000));
}

TEST(LevelFile, StopsAtTheFirstBadFieldWithEveryEarlierCellDone) {
    std::string thirtyOne;
    for (int r = 0; r < 31; ++r) thirtyOne += fullLine() + "\r\n";
    // cellsDone counts the cells handed over before the bad field. For "0000 1" the field "000"
    // gives one cell, then "0 1" stops the load; a single full line gives 64, then row 1 has only
    // an empty field to offer.
    const struct {
        const char* name;
        std::string text;
        std::size_t cellsDone;
        const char* error;
    } cases[] = {
        {"31 lines", thirtyOne, 31 * 64, "'' n'est pas une valeur entière correcte"},
        {"single line without end", fullLine(), 64, "'' n'est pas une valeur entière correcte"},
        {"189 characters", std::string(189, '0') + "\r\n", 63, "'' n'est pas une valeur entière correcte"},
        {"blank at the end", "00 \r\n", 0, "'00 ' n'est pas une valeur entière correcte"},
        {"blank inside", "0000 1", 1, "'0 1' n'est pas une valeur entière correcte"},
        {"letters", "001abc", 1, "'abc' n'est pas une valeur entière correcte"},
        {"empty file", "", 0, "'' n'est pas une valeur entière correcte"},
        // The editor reads a UTF-8 mark as the three 8-bit characters it is.
        {"byte order mark", "\xEF\xBB\xBF" + fullLine(), 0, "'ï»¿' n'est pas une valeur entière correcte"},
    };
    for (const auto& c : cases) {
        const Loaded loaded = load(c.text);
        EXPECT_EQ(loaded.error, c.error) << c.name;
        EXPECT_EQ(loaded.cells.size(), c.cellsDone) << c.name;
    }
}

TEST(LevelFile, ShortLastFieldsStillRead) {
    std::string text;
    for (int r = 0; r < 32; ++r) text += std::string(189, '0') + (r % 2 == 0 ? "12" : "7") + "\r\n";
    const Loaded loaded = load(text);
    ASSERT_EQ(loaded.error, "");
    // Cells come row by row, so index 63 ends row 0 and index 127 = 64 + 63 ends row 1.
    EXPECT_EQ(loaded.cells[63], std::make_tuple(63, 0, 12));
    EXPECT_EQ(loaded.cells[127], std::make_tuple(63, 1, 7));
}

TEST(LevelFile, EveryStorableNumberRoundTrips) {
    CellMap map;
    int i = 0;
    // The 1099 numbers from -99 to 999 fit the 2048 cells, so none lands on another.
    for (std::int32_t v = -99; v <= 999; ++v, ++i) map.set(i % 64, (i / 64) % 32, v);
    map.set(0, 0, 300);
    map.set(1, 0, -5);
    LineList lines;
    for (const auto& line : levelFileLines(map)) lines.append(line);
    CellMap back;
    // 12345 fits no field, so a cell the load passed over would show in the comparison.
    back.fill(12345);
    LineList reread;
    reread.setText(lines.text());
    loadLevelCells([&](int row) { return reread.line(static_cast<std::size_t>(row)); },
                   [&](int c, int r, std::int32_t v) { back.set(c, r, v); });
    EXPECT_EQ(back, map);
    EXPECT_EQ(reread.line(0).substr(0, 6), "300-05");
}

TEST(LevelFile, HexAndBlankFieldsRead) {
    // Cut every three characters: "$1F", " x1", " 42", "0x5", "+12", "-05". The line ends there,
    // so just these six cells are compared and the load's error is left unchecked.
    const Loaded loaded = load("$1F x1 420x5+12-05");
    ASSERT_GE(loaded.cells.size(), 6u);
    const std::int32_t want[] = {31, 1, 42, 5, 12, -5};
    for (int c = 0; c < 6; ++c) EXPECT_EQ(std::get<2>(loaded.cells[c]), want[c]) << c;
}

}  // namespace
}  // namespace tuilage
