// SPDX-License-Identifier: GPL-2.0-or-later
// "sauver niveau" and "Charger niveau" through the window: the round trip,
// the file's text in the text area, a load stopped by a bad field, failed saves.

#include "editor_fixture.h"
#include "level/level_file.h"

namespace tuilage::test {
namespace {

// Row row of a level whose cell (column, row) holds (row * 7 + column * 3) % 256.
std::string digitsLine(int row) {
    // Each cell takes three digits, so the 64 cells make 192 characters, without the line end the
    // callers add.
    std::string line;
    for (int column = 0; column < 64; ++column) {
        const std::string v = std::to_string((row * 7 + column * 3) % 256);
        // The remainder by 256 keeps v to three digits at most, so 3 - v.size() cannot wrap below
        // zero. Row 1, column 3 gives 7 + 9 = 16, written 016.
        line += std::string(3 - v.size(), '0') + v;
    }
    return line;
}

// Drives the load and save buttons with scripted dialog answers, over a sheet whose tiles have
// known pixels, so that expected pictures can be computed.
class LevelFileTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // Needs the form that the base SetUp creates, so it comes second.
        useSheet(testSheet());
    }

    // Paints a few cells with different tiles, as the user would.
    void paintSomeCells() {
        // Left holds tile 2 * 16 + 3 = 35 and right holds tile 255, the last of the sheet.
        pick(Qt::LeftButton, 3, 2);
        pick(Qt::RightButton, 15, 15);
        press(form->image2(), Qt::LeftButton, QPoint(4, 4));
        // A drag with the button held: each step of 8 pixels enters the next column, while y sinks
        // slowly from row 0 to row 6.
        for (int x = 12; x < 200; x += 8) move(form->image2(), QPoint(x, 4 + x / 4));
        release(form->image2(), Qt::LeftButton, QPoint(200, 54));
        clickOn(form->image2(), Qt::RightButton, QPoint(511, 255));
        clickOn(form->image2(), Qt::RightButton, QPoint(300, 100));
    }

    void load(const std::string& file) {
        // Assigning drops any answer left unused by an earlier step; the dialog takes one answer
        // per run.
        openDialog->answers = {file};
        click("Button4");
    }
    void save(const std::string& file) {
        saveDialog->answers = {file};
        click("Button5");
    }
};

TEST_F(LevelFileTest, SaveThenLoadGivesTheSameNumbersPictureAndBytes) {
    paintSomeCells();
    // Changes the number without drawing it, so the saved file shows whether the numbers come from
    // the level or from the picture.
    form->level().setCell(1, 0, 7);
    const CellMap map = form->level().LevelMap;
    const std::string file = path("level.txt");
    save(file);
    ASSERT_TRUE(errors->texts.empty()) << errors->texts.front();
    const std::string bytes = readBytes(file);
    // A row is 64 * 3 digits plus CR and LF, 194 bytes.
    ASSERT_EQ(bytes.size(), 32u * 194u);
    EXPECT_EQ(bytes.substr(0, 6), "035007");
    EXPECT_EQ(form->memo1()->lineCount(), 32u);
    for (int row = 0; row < 32; ++row) EXPECT_EQ(form->memo1()->line(row), bytes.substr(row * 194, 192));

    // A fresh window with the same sheet draws and stores it all again.
    const Bitmap painted = form->image2()->picture().shown();
    // SetUp replaces the form, the dialogs and the error box, so TearDown first releases any held
    // button on the old form. The temporary folder belongs to the fixture object and keeps the
    // saved file.
    WindowTest::TearDown();
    SetUp();
    load(file);
    ASSERT_TRUE(errors->texts.empty()) << errors->texts.front();
    EXPECT_EQ(form->level().LevelMap, map);
    Bitmap repainted = painted;
    // Cell (1, 0) was set without being drawn; the load draws tile 7 there.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) repainted.setPixel(8 + x, y, levelColourOf(testSheetPixel(56 + x, y)));
    EXPECT_EQ(form->image2()->picture().shown(), repainted);
    // Label1 shows the second line of the file, which starts at byte 194.
    EXPECT_EQ(label1().toStdString(), bytes.substr(194, 192));

    const std::string again = path("again.txt");
    save(again);
    EXPECT_EQ(readBytes(again), bytes);
}

TEST_F(LevelFileTest, AFileOfThirtyOneLinesStopsAtRow31WithEarlierRowsDone) {
    // Row 31 holds painted cells that the load must leave alone.
    pick(Qt::LeftButton, 9, 9);
    // Both clicks fall in row 31 (252 / 8), in columns 0 and 62, and paint tile 9 * 16 + 9 = 153.
    clickOn(form->image2(), Qt::LeftButton, QPoint(4, 252));
    clickOn(form->image2(), Qt::LeftButton, QPoint(500, 252));
    const Bitmap before = form->image2()->picture().shown();

    std::string text;
    for (int row = 0; row < 31; ++row) text += digitsLine(row) + "\r\n";
    const std::string file = path("short.txt");
    writeBytes(file, text);
    load(file);

    ASSERT_EQ(errors->texts.size(), 1u);
    // The quotes are empty because the text has no line for row 31, so its first field reads as an
    // empty string.
    EXPECT_EQ(errors->texts[0], "'' n'est pas une valeur entière correcte.");
    EXPECT_EQ(label1().toStdString(), digitsLine(1));
    EXPECT_EQ(form->memo1()->lineCount(), 31u);
    Bitmap expected = before;
    for (int row = 0; row < 31; ++row) {
        for (int column = 0; column < 64; ++column) {
            const int v = (row * 7 + column * 3) % 256;
            ASSERT_EQ(form->level().getCell(column, row), v) << column << "," << row;
            // Tile v sits at column v % 16 and row v / 16 of the sheet: 37 starts at pixel (40,
            // 16).
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    expected.setPixel(column * 8 + x, row * 8 + y,
                                      levelColourOf(testSheetPixel(v % 16 * 8 + x, v / 16 * 8 + y)));
        }
    }
    for (int column = 0; column < 64; ++column) {
        EXPECT_EQ(form->level().getCell(column, 31), column == 0 || column == 62 ? 153 : 0) << column;
    }
    EXPECT_EQ(form->image2()->picture().shown(), expected);
}

// The load shows the file's second line in Label1; the pointer back over the
// cell it last named must name it again.
TEST_F(LevelFileTest, TheCellUnderThePointerIsShownAgainAfterALoad) {
    move(form->image2(), QPoint(27, 36));
    ASSERT_EQ(label1(), QStringLiteral("3,4"));
    std::string text;
    for (int row = 0; row < 32; ++row) text += digitsLine(row) + "\r\n";
    const std::string file = path("full.txt");
    writeBytes(file, text);
    load(file);
    ASSERT_EQ(label1().toStdString(), digitsLine(1));
    // One pixel away but still in cell (3, 4), so the pointer really moves while the cell's name
    // stays the same.
    move(form->image2(), QPoint(28, 37));
    EXPECT_EQ(label1(), QStringLiteral("3,4"));
}

TEST_F(LevelFileTest, ABadFieldLeavesEarlierCellsDoneAndLaterOnesUntouched) {
    std::string text;
    for (int row = 0; row < 32; ++row) text += std::string(192, '0') + "\r\n";
    // Row 5, column 10: five full rows of 194 bytes, then ten fields of three.
    text.replace(5 * 194 + 3 * 10, 3, "1 2");
    std::string lines = text;
    lines.replace(0, 3, "017");
    const std::string file = path("bad.txt");
    writeBytes(file, lines);
    // The file holds 0 for these two cells, just after the bad field and at the start of the next
    // row, so 99 and 98 survive only if the load stops there.
    form->level().setCell(11, 5, 99);
    form->level().setCell(0, 6, 98);
    load(file);
    ASSERT_EQ(errors->texts.size(), 1u);
    EXPECT_EQ(errors->texts[0], "'1 2' n'est pas une valeur entière correcte.");
    EXPECT_EQ(form->level().getCell(0, 0), 17);
    EXPECT_EQ(form->level().getCell(9, 5), 0);
    EXPECT_EQ(form->level().getCell(11, 5), 99);
    EXPECT_EQ(form->level().getCell(0, 6), 98);
}

TEST_F(LevelFileTest, NumbersOutsideTheSheetRoundTrip) {
    std::string text;
    for (int row = 0; row < 32; ++row) text += std::string(192, '0') + "\r\n";
    // Two fields, -05 and 300: the sign takes one of the three characters.
    text.replace(0, 6, "-05300");
    text.replace(194 + 189, 3, "999");
    const std::string file = path("outside.txt");
    writeBytes(file, text);
    load(file);
    ASSERT_TRUE(errors->texts.empty()) << errors->texts.front();
    EXPECT_EQ(form->level().getCell(0, 0), -5);
    EXPECT_EQ(form->level().getCell(1, 0), 300);
    EXPECT_EQ(form->level().getCell(63, 1), 999);
    const std::string saved = path("saved.txt");
    save(saved);
    // Equal bytes require -5 to be written back as -05, still three characters wide.
    EXPECT_EQ(readBytes(saved), text);
}

TEST_F(LevelFileTest, LoadingAMissingFileEmptiesTheTextAreaAndChangesNothingElse) {
    paintSomeCells();
    form->memo1()->appendLine("kept?");
    const CellMap map = form->level().LevelMap;
    const Bitmap pixels = form->image2()->picture().shown();
    const QString label = label1();
    const std::string file = path("missing.txt");
    load(file);
    ASSERT_EQ(errors->texts.size(), 1u);
    EXPECT_EQ(errors->texts[0], "Impossible d'ouvrir le fichier " + file + ".");
    EXPECT_EQ(form->memo1()->lineCount(), 0u);
    EXPECT_EQ(form->level().LevelMap, map);
    EXPECT_EQ(form->image2()->picture().shown(), pixels);
    EXPECT_EQ(label1(), label);
}

TEST_F(LevelFileTest, AFailedSaveLeavesTheOldFileUntouchedAndTheLinesShown) {
    paintSomeCells();
    const std::string file = path("level.txt");
    writeBytes(file, "the old level\r\n");
    {
        // A whole level is 32 * 194 = 6208 bytes, far above 100. The block ends the limit before
        // the second save, which has to fail for its folder instead.
        FileSizeLimit limit(100);
        save(file);
    }
    ASSERT_EQ(errors->texts.size(), 1u);
    EXPECT_EQ(errors->texts[0], "Erreur d'écriture dans le flux.");
    EXPECT_EQ(readBytes(file), "the old level\r\n");
    EXPECT_EQ(form->memo1()->lineCount(), 32u);

    const std::string nowhere = path("no-such-folder/level.txt");
    save(nowhere);
    ASSERT_EQ(errors->texts.size(), 2u);
    EXPECT_EQ(errors->texts[1], "Impossible de créer le fichier " + nowhere + ".");
    const std::vector<std::string> lines = levelFileLines(form->level().LevelMap);
    // Still 32 after two saves: the second replaces the lines of the first instead of adding to
    // them.
    ASSERT_EQ(form->memo1()->lineCount(), 32u);
    for (int row = 0; row < 32; ++row) EXPECT_EQ(form->memo1()->line(row), lines[row]);
}

}  // namespace
}  // namespace tuilage::test
