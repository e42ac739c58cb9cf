// SPDX-License-Identifier: GPL-2.0-or-later
// Files named at start or dropped on the window (a FIFO refused at once),
// the tips under the pointer, Tab out of the text area, the load that empties
// an icon sheet only when it draws, and --help / --version without a display.
#include <QCompleter>
#include <QDirIterator>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHelpEvent>
#include <QLineEdit>
#include <QListView>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QTimer>
#include <QToolTip>
#include <QUrl>

#include "editor_fixture.h"
#include "editor_process.h"
#include "platform/messages.h"
#include "support/unwritten_fifo.h"

namespace tuilage::test {
namespace {

// Drives the editor window with files, drops, hovers, keys and clicks, then checks the pictures,
// cells, text and error messages that result. Window tests get scripted dialogs and a recording
// error box from WindowTest, so an answer must be queued before the button that opens its dialog
// is clicked. StartFilesTest adds a sheet and a level on disk, and the drop helper sends drag
// events to the widget that accepts them. The other tests use Qt's own file dialogs or child
// processes, and compare their state, output and leftover files.
class StartFilesTest : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The mixed-case extension makes each test that opens this sheet also check that case is
        // ignored.
        sheetFile = path("SHEET.Bmp");
        writeBytes(sheetFile, bmpFile(testSheet()));
        levelFile = path("level1.txt");
        std::string text;
        // A row is 64 fields of three digits: 63 zeros fill 189 characters and 033 lands in column
        // 63. With CR LF that makes 194 bytes.
        for (int row = 0; row < 32; ++row) text += std::string(189, '0') + "033\r\n";
        writeBytes(levelFile, text);
    }
    std::string sheetFile, levelFile;
};

TEST_F(StartFilesTest, PicturesLoadAsSheetsOtherFilesAsLevelsInOrderWithEachErrorShown) {
    const std::string missing = path("missing.txt");
    const std::string photo = path("photo.JPG");
    writeBytes(photo, "\xFF\xD8\xFF");
    form->openFiles({missing, sheetFile, photo, levelFile});

    ASSERT_EQ(errors->texts.size(), 2u);
    EXPECT_EQ(errors->texts[0], withFullStop(formatMessage(text::cannotOpenFile, missing)));
    EXPECT_EQ(errors->texts[1], "Extension de fichier graphique inconnue (.JPG)");
    EXPECT_EQ(form->image3()->picture().shown(), testSheet());
    EXPECT_EQ(form->image1()->picture().shown(), testSheet());
    // The level was drawn with the sheet loaded before it.
    EXPECT_EQ(form->level().getCell(63, 31), 33);
    EXPECT_EQ(form->image2()->picture().shown().readPixel(63 * 8 + 1, 31 * 8 + 1),
              levelColourOf(testSheetPixel(1 * 8 + 1, 2 * 8 + 1)));
    EXPECT_EQ(form->memo1()->lineCount(), 32u);
    EXPECT_EQ(label1().toStdString(), std::string(189, '0') + "033");
    // The dialogs were not asked.
    EXPECT_EQ(pictureDialog->runs + openDialog->runs, 0);
    EXPECT_TRUE(TForm1::isPictureFile("a/b.c/sheet.PnG"));
    EXPECT_FALSE(TForm1::isPictureFile("a/sheet.bmp/level"));
}

// The caller owns the result. Drag and drop events only point to it, so it must outlive them.
QMimeData* filesMime(const std::vector<std::string>& files) {
    auto* data = new QMimeData;
    QList<QUrl> urls;
    for (const std::string& f : files) urls << QUrl::fromLocalFile(QString::fromStdString(f));
    data->setUrls(urls);
    return data;
}

// A drop as the window system delivers it, on the control under pos.
void dropAt(QWidget* window, QPoint pos, QMimeData* data) {
    QDragEnterEvent enter(pos, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    // childAt gives the deepest child, which may not take drops itself, so the search climbs to
    // the nearest ancestor that does. A position over no child at all gives null and fails below.
    QWidget* target = window->childAt(pos);
    while (target && !target->acceptDrops()) target = target->parentWidget();
    ASSERT_NE(target, nullptr);
    // Event positions are relative to the widget that receives them, not to the window.
    const QPoint local = target->mapFrom(window, pos);
    QDragEnterEvent e(local, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &e);
    // A fatal check ends only this helper, so the caller goes on to its own checks. A widget that
    // refuses the enter event is never sent the drop.
    ASSERT_TRUE(e.isAccepted()) << target->objectName().toStdString();
    QDropEvent drop(QPointF(local), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    EXPECT_TRUE(drop.isAccepted());
    // Handles events the drop may have posted, so that callers can check the window straight away.
    QCoreApplication::processEvents();
}

TEST_F(StartFilesTest, FilesDroppedOnTheLevelOrTheTextAreaAreOpenedLikeFilesAtStart) {
    std::unique_ptr<QMimeData> data(filesMime({sheetFile}));
    dropAt(form.get(), QPoint(300, 200), data.get());  // on Image2
    EXPECT_EQ(form->image3()->picture().shown(), testSheet());

    data.reset(filesMime({levelFile}));
    form->memo1()->setPlainText(QStringLiteral("typed"));
    dropAt(form.get(), QPoint(100, 500), data.get());  // on Memo1: no URL text typed in
    EXPECT_EQ(form->level().getCell(63, 0), 33);
    EXPECT_EQ(form->memo1()->line(0), std::string(189, '0') + "033");

    // Text dragged into the text area is still text.
    QMimeData text;
    text.setText(QStringLiteral("dragged"));
    // Sent to the window itself, which must turn down a drag that has text but no URLs.
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form.get(), &enter);
    EXPECT_FALSE(enter.isAccepted());
}

// A FIFO that nobody writes, named at start, dropped, or chosen in either load
// dialog, is refused at once as a file that cannot be opened: the window
// never waits on it, keeps the level and the sheet, and answers the next click.
TEST_F(StartFilesTest, AFifoIsRefusedAtOnceHoweverItIsGiven) {
    form->openFiles({sheetFile, levelFile});
    ASSERT_TRUE(errors->texts.empty());
    UnwrittenFifo level(path("stream.txt")), sheet(path("stream.bmp"));
    std::unique_ptr<QMimeData> dropped(filesMime({level.path()}));
    const struct {
        const char* how;
        std::function<void()> give;
        const UnwrittenFifo& fifo;
    } ways[] = {
        {"a level named at start", [&] { form->openFiles({level.path()}); }, level},
        {"a sheet named at start", [&] { form->openFiles({sheet.path()}); }, sheet},
        {"dropped", [&] { dropAt(form.get(), QPoint(300, 200), dropped.get()); }, level},
        {"Charger niveau",
         [&] {
             openDialog->answers.push_back(level.path());
             click("Button4");
         },
         level},
        {"charger une image",
         [&] {
             pictureDialog->answers.push_back(sheet.path());
             click("Button1");
         },
         sheet},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.how);
        errors->texts.clear();
        way.give();
        EXPECT_EQ(errors->texts, std::vector<std::string>{
                                     withFullStop(formatMessage(text::cannotOpenFile, way.fifo.path()))});
        EXPECT_EQ(form->level().getCell(63, 0), 33);
        EXPECT_TRUE(form->image3()->picture().shown() == testSheet());
    }
    EXPECT_FALSE(level.waitedOn());
    EXPECT_FALSE(sheet.waitedOn());
    pick(Qt::LeftButton, 5, 0);
    clickOn(form->image2(), Qt::LeftButton, QPoint(4, 4));
    EXPECT_EQ(form->level().getCell(0, 0), 5);
}

// The tip Qt would show for a pointer resting at p.
QString tipAt(QWidget* view, QPoint p) {
    // The event carries the position twice: in the view's own coordinates and on the screen.
    QHelpEvent help(QEvent::ToolTip, p, view->mapToGlobal(p));
    QApplication::sendEvent(view, &help);
    // With no tip on screen the result is an empty string, so a missing tip fails the comparison.
    const QString text = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return text;
}

TEST_F(WindowTest, TipsNameTheTileUnderThePointerAndLabel1StaysAsItWas) {
    // Image1 shows tiles at 16 pixels, twice their size. Point (83, 47) is in column 5 and on the
    // last pixel line of row 2, so the tile is 2 * 16 + 5 = 37.
    EXPECT_EQ(tipAt(form->image1(), QPoint(5 * 16 + 3, 2 * 16 + 15)), QStringLiteral("tuile 37 (5,2)"));
    EXPECT_EQ(tipAt(form->image1(), QPoint(255, 0)), QStringLiteral("tuile 15 (15,0)"));
    pick(Qt::LeftButton, 1, 1);
    // Level cells are 8 pixels wide: 100 / 8 = 12 and 50 / 8 = 6. The tile picked at (1, 1) is 16
    // + 1 = 17.
    clickOn(form->image2(), Qt::LeftButton, QPoint(100, 50));
    // Read after the click, which may change the label itself; from here on only tips are asked
    // for.
    const QString label = label1();
    EXPECT_EQ(tipAt(form->image2(), QPoint(100, 50)), QStringLiteral("case 12,6 : tuile 17"));
    EXPECT_EQ(tipAt(form->image2(), QPoint(511, 255)), QStringLiteral("case 63,31 : tuile 0"));
    EXPECT_EQ(label1(), label);
}

TEST_F(WindowTest, TabLeavesTheTextAreaInTheStoredOrder) {
    form->activateWindow();
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->memo1()->setFocus();
    form->memo1()->setPlainText(QStringLiteral("abc"));
    QTest::keyClick(form->memo1(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), child("Button3"));
    EXPECT_EQ(form->memo1()->toPlainText(), QStringLiteral("abc"));
    // The first Tab moved the focus to Button3, so it has to come back before the other direction
    // is tried.
    form->memo1()->setFocus();
    // Qt reports Shift+Tab as its own key, Key_Backtab.
    QTest::keyClick(form->memo1(), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), child("Button2"));
}

TEST_F(WindowTest, LoadingALevelEmptiesAnIconSheetOnlyWhenItDrawsTheFirstCell) {
    const Picture icon(PictureKind::icon, testSheet());
    form->image3()->setPicture(icon);
    const std::string bad = path("bad.txt");
    // "zz0" fails as the very first field, before any cell is drawn, so the icon must still be
    // there.
    writeBytes(bad, "zz0\r\n");
    openDialog->answers = {bad};
    click("Button4");
    ASSERT_EQ(errors->texts.size(), 1u);
    EXPECT_EQ(form->image3()->picture(), icon);

    const std::string good = path("good.txt");
    // One valid field is enough for a first cell to be drawn, and that must turn the sheet into an
    // empty bitmap.
    writeBytes(good, "001\r\n");
    openDialog->answers = {good};
    click("Button4");
    EXPECT_EQ(form->image3()->picture().kind(), PictureKind::bitmap);
    EXPECT_TRUE(form->image3()->picture().shown().empty());
}

TEST(QtFileDialogTest, TheFirstFilterKeepsItsTextAndShowsPngFiles) {
    QTemporaryDir dir;
    for (const char* name : {"sheet.png", "SHEET2.PNG", "level.txt"})
        writeBytes(dir.filePath(name).toStdString(), "x");
    QWidget parent;
    QtFileDialog dialog(QtFileDialog::Kind::openPicture, &parent);
    QFileDialog* fd = dialog.dialog();
    // Chosen explicitly, so the model has this filter's patterns whichever filter the dialog
    // starts with.
    fd->selectNameFilter(fd->nameFilters().first());
    // The model's object name inside Qt's own dialog widget. It is looked up by name because
    // QFileDialog has no public access to it.
    auto* model = fd->findChild<QFileSystemModel*>(QStringLiteral("qt_filesystem_model"));
    ASSERT_NE(model, nullptr);
    // QDir::match ignores case, so one *.png pattern covers both spellings.
    EXPECT_TRUE(QDir::match(model->nameFilters(), QStringLiteral("sheet.png")));
    EXPECT_TRUE(QDir::match(model->nameFilters(), QStringLiteral("SHEET2.PNG")));
    EXPECT_FALSE(QDir::match(model->nameFilters(), QStringLiteral("level.txt")));
    // The expected text is 45 characters long and ends at the bracket opening a second list. PNG
    // is absent from the first list, and the contents of the second are left open here.
    EXPECT_EQ(fd->nameFilters().first().left(45),
              QStringLiteral("Tout (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf) ("));
}

// Return on a name the completer offers closes the dialog; the completer's
// popup must close with it, or it would take the window's next click.
TEST(QtFileDialogTest, NoCompleterPopupOutlivesTheDialog) {
    QTemporaryDir dir;
    const QString level = dir.filePath(QStringLiteral("level1.txt"));
    writeBytes(level.toStdString(), "000\r\n");
    // A second file with the same beginning gives the completer two names to offer for "level".
    writeBytes(dir.filePath(QStringLiteral("level2.txt")).toStdString(), "000\r\n");
    QWidget parent;
    parent.show();
    QtFileDialog dialog(QtFileDialog::Kind::open, &parent);
    QWidget* popup = nullptr;
    bool popupShown = false;
    // run() blocks until the dialog closes, so the typing has to come from a timer that fires
    // inside the dialog's event loop.
    QTimer timer;
    timer.setInterval(20);
    int step = 0;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* fd = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Ticks that arrive before the dialog is up do nothing and do not advance the step.
        if (!fd) return;
        auto* edit = fd->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (step == 0) {
            ++step;
            edit->setFocus();
            QTest::keyClicks(edit, dir.filePath(QStringLiteral("level")));
        } else if (step < 50 && !(edit->completer() && edit->completer()->popup()->isVisible())) {
            // Counts ticks without a popup. From step 1 to step 50 that is 49 ticks of 20 ms,
            // about one second; then the typing goes on regardless and popupShown records the
            // absence.
            ++step;
        } else if (step < 100) {
            // Set before any key is sent, so a tick that comes while the keys are handled finds no
            // branch to take.
            step = 100;
            popup = edit->completer()->popup();
            // Noted now, since the popup should be gone once run() returns. Without it the final
            // check would pass even if no popup had ever opened.
            popupShown = popup->isVisible();
            QTest::keyClicks(edit, QStringLiteral("1.txt"));
            // Goes to whichever widget has the focus at this point, as a real key press would.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
    });
    timer.start();
    EXPECT_TRUE(dialog.run());
    timer.stop();
    EXPECT_EQ(dialog.fileName(), level.toStdString());
    ASSERT_NE(popup, nullptr);
    EXPECT_TRUE(popupShown);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
}

TEST(StartUpTest, HelpAndVersionNeedNoDisplay) {
    for (const char* option : {"--help", "--version"}) {
        SCOPED_TRACE(option);
        QProcess editor;
        // With these variables removed the child has no display to find, so a clean exit means the
        // option was answered without one.
        startEditor(editor, {QString::fromLatin1(option)}, displayVariables());
        ASSERT_TRUE(editor.waitForFinished(10000));
        EXPECT_EQ(editor.exitCode(), 0);
        EXPECT_EQ(editor.readAllStandardError(), QByteArray());
        const QByteArray out = editor.readAllStandardOutput();
        // Only the beginning is compared, which leaves the version number and the rest of the help
        // free to change.
        EXPECT_TRUE(
            out.startsWith(std::string_view(option) == "--help" ? "Usage: tuilage [FILE...]\n" : "tuilage "))
            << out.constData();
    }
}

// Every file under folder, recursively.
QStringList filesUnder(const QString& folder) {
    QStringList found;
    // AllEntries includes folders and Hidden adds dot files, so even an empty folder left behind
    // is listed.
    QDirIterator it(folder, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
}

// settings_probe with its own home, configuration and cache folders: the
// libraries' caches (fontconfig's, where the system's is older than a font
// folder) go to the cache folder, never into the home folder.
struct Probe {
    QTemporaryDir home, config, cache;

    // Its output, the home folder written HOME.
    QString run(const QStringList& arguments) {
        QProcess probe;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        env.insert(QStringLiteral("XDG_CACHE_HOME"), cache.path());
        probe.setProcessEnvironment(env);
        probe.setWorkingDirectory(home.path());
        probe.start(QStringLiteral(TUILAGE_BIN_DIR "/settings_probe"), arguments);
        if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit ||
            probe.exitCode() != 0) {
            ADD_FAILURE() << "settings_probe " << arguments.join(QLatin1Char(' ')).toStdString()
                          << " failed: " << probe.readAllStandardError().constData();
        }
        return QString::fromUtf8(probe.readAllStandardOutput()).replace(home.path(), QStringLiteral("HOME"));
    }
};

QByteArray fileBytes(const QString& name) {
    QFile file(name);
    // The marker tells a file that cannot be read from an empty one.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

// Qt's file dialogs keep their folder, history, places and view in a settings
// file that every Qt program shares. Each dialog must open the same on a fresh
// machine and where an earlier Qt program left another view there, and
// neither run may change that file or leave any other.
TEST(SettingsTest, TheDialogsShowQtsFirstViewWhateverAnEarlierQtProgramLeftAndKeepNothing) {
    Probe fresh, seeded;
    QTemporaryDir earlier;
    seeded.run({QStringLiteral("--earlier"), earlier.path()});
    const QString conf = seeded.config.path() + QStringLiteral("/QtProject.conf");
    {
        const QSettings left(conf, QSettings::IniFormat);
        for (const char* key : {"lastVisited", "history", "shortcuts", "treeViewHeader", "sidebarWidth"})
            ASSERT_TRUE(left.contains(QStringLiteral("FileDialog/") + QLatin1String(key))) << key;
        ASSERT_EQ(left.value(QStringLiteral("FileDialog/viewMode")).toString(), QStringLiteral("List"));
    }
    const QByteArray seed = fileBytes(conf);

    const QString firstView = fresh.run({});
    // Qt's first view, in the working folder, for each of the three dialogs.
    EXPECT_EQ(firstView.count(QStringLiteral("folder HOME\nview detail\nsort 0 ascending\ncolumns 0:")), 3)
        << firstView.toStdString();
    EXPECT_FALSE(firstView.contains(QLatin1String("hidden"))) << firstView.toStdString();
    const QString seededView = seeded.run({});
    EXPECT_EQ(seededView.toStdString(), firstView.toStdString());
    EXPECT_FALSE(seededView.contains(earlier.path()));

    EXPECT_EQ(fileBytes(conf).toStdString(), seed.toStdString());
    const struct {
        const char* name;
        Probe& probe;
        QStringList config;  // the files under XDG_CONFIG_HOME
    } runs[] = {{"fresh", fresh, {}}, {"seeded", seeded, {conf}}};
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        EXPECT_EQ(filesUnder(run.probe.config.path()).join(QLatin1Char(' ')).toStdString(),
                  run.config.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(filesUnder(run.probe.home.path()).join(QLatin1Char(' ')).toStdString(), "");
        // fontconfig's cache is the library's; anything else there would be the program's own.
        const QString fontCache = run.probe.cache.path() + QStringLiteral("/fontconfig");
        QStringList cached = filesUnder(run.probe.cache.path());
        cached.removeIf([&](const QString& file) {
            return file == fontCache || file.startsWith(fontCache + QLatin1Char('/'));
        });
        EXPECT_EQ(cached.join(QLatin1Char(' ')).toStdString(), "");
    }
}

}  // namespace
}  // namespace tuilage::test
