// SPDX-License-Identifier: GPL-2.0-or-later
// The window as stored: controls, captions, places, fonts and tab order; the
// state at the first event; the error box; cancelled dialogs; the start-up.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <span>

#include "editor/qt_translation.h"
#include "editor_fixture.h"
#include "editor_process.h"
#include "picture/decoders.h"
#include "picture/png_writer.h"
#include "platform/messages.h"
#include "resources/embedded.h"
#include "support/picture_files.h"

namespace tuilage::test {
namespace {

// Checks the editor's window, its modal dialogs and its start as a user meets them. The WindowTest
// cases drive one form through clicks and picks, with scripted dialogs and a recorded error list
// in place of the real ones. The QtErrorBox and QtFileDialog cases open real modal windows; the
// call that opens one blocks until it closes, so a timer gives the answer from inside the window's
// own event loop. The start-up cases launch the editor as a separate process with a changed
// environment and judge its exit and its standard error. Tables of rows feed the parameterised
// suites, and snapshots taken before and after a command show that it changed nothing.
struct ControlRow {
    const char* name;
    const char* kind;  // the Qt class standing in for the control
    // Relative to the form, which is the direct parent of every control in the table.
    QRect geometry;
    std::string_view caption;  // empty: none
};

// Shared by the test of the stored places and the one that resizes the window. Label1's width and
// height are never compared, only its position, because its size depends on the font at hand.
const ControlRow controlTable[] = {
    {"Image1", "tuilage::PictureView", {672, 56, 256, 256}, {}},
    {"Image2", "tuilage::PictureView", {40, 64, 512, 256}, {}},
    {"Label1", "QLabel", {528, 8, 32, 13}, "Label1"},
    {"Image3", "tuilage::PictureView", {928, 80, 209, 225}, {}},
    {"Button1", "QPushButton", {727, 32, 144, 25}, "charger une image"},
    {"Button2", "QPushButton", {675, 312, 256, 25}, "transphormer l'image"},
    {"Memo1", "tuilage::Memo", {3, 376, 710, 425}, {}},
    {"Button3", "QPushButton", {147, 320, 137, 25}, "transphormer le niveau"},
    {"Button4", "QPushButton", {152, 40, 75, 25}, "Charger niveau"},
    {"Button5", "QPushButton", {432, 320, 75, 25}, "sauver niveau"},
    {"CheckBox1", "QCheckBox", {480, 32, 97, 17}, "Aire"},
};

// The length is passed along because a string_view need not end in a null character.
QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST_F(WindowTest, ControlsHaveTheirStoredPlacesKindsAndCaptions) {
    // A layout would move and resize the controls by itself, so the fixed places below hold only
    // while the form has none.
    EXPECT_EQ(form->layout(), nullptr);
    for (const ControlRow& row : controlTable) {
        SCOPED_TRACE(row.name);
        QWidget* w = child(row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), form.get());
        // Compares the exact class name, namespace included, so a control replaced by a subclass
        // with its own meta-object fails here even if it behaves the same.
        EXPECT_STREQ(w->metaObject()->className(), row.kind);
        if (std::string_view(row.name) == "Label1") {
            // The label's size follows its text; its place is stored.
            EXPECT_EQ(w->pos(), row.geometry.topLeft());
            EXPECT_EQ(w->size(), w->sizeHint());
        } else {
            EXPECT_EQ(w->geometry(), row.geometry);
        }
        // The check box is a QAbstractButton as well as the push buttons, so this branch covers
        // its caption too.
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), utf8(row.caption));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), utf8(row.caption));
        }
    }
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
}

TEST_F(WindowTest, WindowPlaceSizeFontsAndBackground) {
    // Offscreen there is no frame: the window itself has the outer size.
    EXPECT_EQ(form->frameGeometry(), QRect(189, 209, 1164, 852));
    // QFont gives back the family that was asked for, not the one the system found, so this holds
    // on a machine without the font.
    EXPECT_EQ(form->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(240, 240, 240));
    // The button shows that the window's font reaches its children; the memo, checked next, has a
    // font of its own.
    EXPECT_EQ(child("Button1")->font().pixelSize(), 11);

    Memo* memo = form->memo1();
    EXPECT_EQ(memo->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(memo->font().pixelSize(), 8);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    // Image1 shows the 128 by 128 sheet in a 256 by 256 view, so it must stretch; the other two
    // views draw their pictures pixel for pixel.
    EXPECT_TRUE(form->image1()->stretch());
    EXPECT_FALSE(form->image2()->stretch());
    EXPECT_FALSE(form->image3()->stretch());
    // Without tracking, Qt sends a widget move events only while a mouse button is held down.
    EXPECT_TRUE(form->image2()->hasMouseTracking());
}

TEST_F(WindowTest, TabOrderFollowsTheStoredOrder) {
    // Only the controls that Tab can reach: the picture views and the label are not in the list.
    const QStringList expected = {"Button1", "Button2", "Memo1",    "Button3",
                                  "Button4", "Button5", "CheckBox1"};
    QStringList order;
    // The focus chain is a ring through all the widgets of the window, so the walk starts at
    // Button1 and ends when it comes round to it again. The do-while form is needed because the
    // start is also the end.
    QWidget* w = child("Button1");
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == form.get() && w != form.get()) {
            // Qt names its internal helper widgets with this prefix, such as the parts inside a
            // scrolling text area; they sit in the chain but are not controls of the form.
            if (!w->objectName().startsWith(QLatin1String("qt_"))) order << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != child("Button1"));
    EXPECT_EQ(order, expected);
}

TEST_F(WindowTest, ControlsKeepTheirPlacesWhenTheWindowIsResized) {
    // Smaller than the area the controls take up: Image3 reaches x = 928 + 209 = 1137. Anything
    // that followed the window's size would have to move or shrink.
    form->resize(700, 500);
    QCoreApplication::processEvents();
    for (const ControlRow& row : controlTable) {
        // Its size is not the one in the table, so a comparison of the whole geometry would fail
        // for a reason unrelated to resizing.
        if (std::string_view(row.name) == "Label1") continue;
        EXPECT_EQ(child(row.name)->geometry(), row.geometry) << row.name;
    }
}

TEST_F(WindowTest, StateAtTheFirstEvent) {
    const LevelState& state = form->level();
    // ASSERT rather than EXPECT stops at the first cell that is not 0 instead of reporting every
    // one of them.
    for (std::int32_t cell : state.LevelMap.elements()) ASSERT_EQ(cell, 0);
    EXPECT_EQ(state.PaintButton, paintNone);
    EXPECT_FALSE(state.LevelListed);
    EXPECT_EQ(state.FirstSelection, TileSelection{});
    EXPECT_EQ(state.SecondSelection, TileSelection{});
    EXPECT_EQ(label1(), QStringLiteral("Label1"));
    // An empty memo counts as 0 lines here, although a Qt text document always holds at least one
    // block.
    EXPECT_EQ(form->memo1()->lineCount(), 0u);
    EXPECT_TRUE(form->memo1()->toPlainText().isEmpty());
    EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked());

    // The expected picture comes from decoding the embedded sheet again, so the test follows a
    // change of the sheet as long as it stays 128 pixels wide.
    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    EXPECT_EQ(sheet.width(), 128);
    EXPECT_EQ(form->image1()->picture().shown(), sheet);
    EXPECT_EQ(form->image3()->picture().shown(), sheet);
    EXPECT_EQ(form->image2()->picture().shown(), Bitmap(512, 256, clWhite));
}

// Runs action while a timer answers the modal window it opens.
void whileModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer) {
    // Only the first modal window gets an answer, so action should open just one; a second would
    // stay open and keep action from returning.
    bool answered = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        // Ticks that come before the window is up find no modal widget and do nothing; the next
        // one tries again 10 ms later.
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !answered) {
            answered = true;
            answer(modal);
        }
    });
    // Must start before action, which does not return until the modal window is closed.
    timer.start();
    action();
    timer.stop();
    // Fails when action came back without ever opening a modal window, a case in which the checks
    // inside answer would silently not have run.
    EXPECT_TRUE(answered);
}

// What the user types in the name field (selectFile leaves a focused field alone).
void typeName(QFileDialog* dialog, const QString& name) {
    // Found by the object name Qt gives the field in its own file dialog; a native dialog has no
    // such child.
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

TEST(QtErrorBoxTest, ShowsACriticalBoxWithTheTextTheProgramTitleAndOneOkButton) {
    QWidget parent;
    QtErrorBox box(&parent);
    // Filled while the box is open and compared after it has closed, so that a wrong text cannot
    // keep the box from being accepted.
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    whileModal([&] { box.show("Image bitmap incorrecte."); },
               [&](QWidget* modal) {
                   auto* message = qobject_cast<QMessageBox*>(modal);
                   ASSERT_NE(message, nullptr);
                   text = message->text();
                   title = message->windowTitle();
                   icon = message->icon();
                   buttons = message->standardButtons();
                   message->accept();
               });
    EXPECT_EQ(text, QStringLiteral("Image bitmap incorrecte."));
    EXPECT_EQ(title, QStringLiteral("editor_tests"));  // this program's file name, as a title
    EXPECT_EQ(icon, QMessageBox::Critical);
    EXPECT_EQ(buttons, QMessageBox::Ok);
}

TEST(QtFileDialogTest, PictureDialogOffersTheEightFiltersInOrderAndRemembersTheLastConfirmed) {
    QTemporaryDir dir;
    const QString sheet = dir.filePath(QStringLiteral("sheet.png"));
    // The dialog only chooses a name: run must return true although these bytes are no picture.
    writeBytes(sheet.toStdString(), "not even a png");
    QWidget parent;
    QtFileDialog dialog(QtFileDialog::Kind::openPicture, &parent);
    // The rest of the test reads and types into child widgets, which exist only in Qt's own
    // dialog.
    ASSERT_TRUE(dialog.dialog()->testOption(QFileDialog::DontUseNativeDialog));
    EXPECT_NE(dialog.dialog()->findChild<QLabel*>(QStringLiteral("preview")), nullptr);

    int count = 0;
    const PictureFilter* filters = pictureFilters(count);
    const QStringList expected = {"Tout (*.jpg;*.jpeg;*.bmp;*.ico;*.emf;*.wmf)",
                                  "Fichier image JPEG (*.jpg)",
                                  "Fichier image JPEG (*.jpeg)",
                                  "Bitmaps (*.bmp)",
                                  QString::fromUtf8("Icônes (*.ico)"),
                                  QString::fromUtf8("MétaFichiers améliorés (*.emf)"),
                                  "MetaFichiers (*.wmf)",
                                  "Fichier image PNG (*.png)"};
    // Also guards filters[7] further down, which needs all eight entries.
    ASSERT_EQ(count, expected.size());

    QStringList shown;
    QString selectedAtFirstOpening;
    whileModal([&] { EXPECT_TRUE(dialog.run()); },
               [&](QWidget* modal) {
                   auto* fd = qobject_cast<QFileDialog*>(modal);
                   ASSERT_NE(fd, nullptr);
                   auto* combo = fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
                   ASSERT_NE(combo, nullptr);
                   for (int i = 0; i < combo->count(); ++i) shown << combo->itemText(i);
                   selectedAtFirstOpening = combo->currentText();
                   // The last filter is chosen because it differs from the one shown at first, so
                   // that the next opening can tell a remembered filter from the default.
                   fd->selectNameFilter(fd->nameFilters().last());
                   typeName(fd, sheet);
                   // QFileDialog makes accept protected while QDialog has it public; the call is
                   // virtual, so the file dialog's own version still runs.
                   static_cast<QDialog*>(fd)->accept();
               });
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(selectedAtFirstOpening, expected.first());
    EXPECT_EQ(QString::fromUtf8(filters[7].description), expected.last());
    EXPECT_EQ(dialog.fileName(), sheet.toStdString());

    // Reopened: the confirmed name and filter are there; a cancel keeps them.
    QString nameAtSecondOpening, filterAtSecondOpening;
    whileModal([&] { EXPECT_FALSE(dialog.run()); },
               [&](QWidget* modal) {
                   auto* fd = qobject_cast<QFileDialog*>(modal);
                   nameAtSecondOpening = fd->selectedFiles().value(0);
                   filterAtSecondOpening =
                       fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
                   // Picks another filter and then cancels. The third opening below must still
                   // show the last filter, the one confirmed in the first run.
                   fd->selectNameFilter(fd->nameFilters().first());
                   fd->reject();
               });
    EXPECT_EQ(nameAtSecondOpening, sheet);
    EXPECT_EQ(filterAtSecondOpening, expected.last());
    EXPECT_EQ(dialog.fileName(), sheet.toStdString());
    whileModal([&] { EXPECT_FALSE(dialog.run()); },
               [&](QWidget* modal) {
                   auto* fd = qobject_cast<QFileDialog*>(modal);
                   filterAtSecondOpening =
                       fd->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))->currentText();
                   fd->reject();
               });
    EXPECT_EQ(filterAtSecondOpening, expected.last());
}

// A 1-bit bottom-up Windows bitmap file, every pixel white: small files for big sizes.
std::string whiteBmp1(int width, int height) {
    // Rows are padded to a multiple of 4 bytes. For a width of 1100: (1100 + 31) / 32 = 35 whole
    // words, times 4 gives 140 bytes a row, and 1000 rows take 140000 bytes.
    const int stride = (width + 31) / 32 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride) * static_cast<std::uint32_t>(height);
    std::string out = "BM";
    // Writes the low byte first, as the format wants: 1100 is 0x44C, which in 4 bytes becomes 4C
    // 04 00 00.
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    // 62 is where the pixels begin: 14 bytes of file header, 40 of bitmap header and two palette
    // entries of 4 bytes each. The first value is the size of the whole file.
    for (std::uint32_t v : {62 + pixelBytes, 0u, 62u, 40u}) put(v, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    // One plane, then one bit per pixel; both fields are 2 bytes wide, unlike their neighbours.
    put(1, 2);
    put(1, 2);
    // Ends with the two palette entries, black at index 0 and white at index 1.
    for (std::uint32_t v : {0u, pixelBytes, 2835u, 2835u, 2u, 0u, 0u, 0x00FFFFFFu}) put(v, 4);
    // Every bit is 1, so every pixel takes palette entry 1, white.
    out.append(pixelBytes, '\xFF');
    return out;
}

// One file for the preview test. The file's name matters as well as its bytes, since its extension
// is what the test hands to the decoder.
struct PreviewRow {
    const char* name;
    // A function rather than the bytes themselves, so that the pictures are made, and the data
    // files read, when the test runs and not while the suites are being registered.
    std::function<std::string()> bytes;
    bool shown;
    bool decodable;  // the loader takes it: a refused preview is the preview's own choice
};

// Google Test finds this by argument-dependent lookup and prints the name in a failure; without it
// the row would appear as a dump of raw bytes.
void PrintTo(const PreviewRow& row, std::ostream* out) { *out << row.name; }

class PreviewTest : public ::testing::TestWithParam<PreviewRow> {};

TEST_P(PreviewTest, ShowsOnlyPicturesSmallEnoughToDecodeAtOnce) {
    const PreviewRow row = GetParam();
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("small.bmp"));
    writeBytes(small.toStdString(), bmpFile(testSheet()));
    const QString file = dir.filePath(QString::fromLatin1(row.name));
    const std::string bytes = row.bytes();
    writeBytes(file.toStdString(), bytes);
    // Shows that a file refused by the preview can still be loaded. Rows marked false are not
    // tried here.
    if (row.decodable) {
        const std::string extension = QFileInfo(file).suffix().toStdString();
        EXPECT_NO_THROW(decodePicture(
            extension, std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size())));
    }

    QWidget parent;
    QtFileDialog dialog(QtFileDialog::Kind::openPicture, &parent);
    auto* preview = dialog.dialog()->findChild<QLabel*>(QStringLiteral("preview"));
    ASSERT_NE(preview, nullptr);
    // What the user's click in the file list reports.
    emit dialog.dialog()->currentChanged(small);
    // A picture has to be showing before the row's file is chosen; otherwise an empty preview
    // afterwards would not show that the old one was cleared.
    ASSERT_FALSE(preview->pixmap().isNull());
    EXPECT_EQ(preview->pixmap().size(), QSize(128, 128));
    // The pixel colours carry no alpha of their own, while QImage reports an opaque pixel with
    // 0xFF in the top byte.
    EXPECT_EQ(preview->pixmap().toImage().pixel(9, 0), 0xFF000000u | testSheetPixel(9, 0));

    // For a refused file the label must lose the small picture, not go on showing it under the new
    // name.
    emit dialog.dialog()->currentChanged(file);
    EXPECT_EQ(!preview->pixmap().isNull(), row.shown);
}

// The refused but loadable rows are large in different ways. big.png has 2048 * 1024 = 2097152
// pixels and big.bmp has 1100000, the latter in a file of only 62 + 140000 = 140062 bytes.
// over1MiB.bmp has just 360000 pixels, so the preview must turn it down on other grounds than a
// pixel count that high.
INSTANTIATE_TEST_SUITE_P(
    Files, PreviewTest,
    ::testing::Values(
        PreviewRow{"tiny.bmp", [] { return bmpFile(Bitmap(16, 8, clRed)); }, true, true},
        PreviewRow{"tiny.png", [] { return pngFile(Bitmap(4, 4, clBlack)); }, true, true},
        PreviewRow{"bad.bmp", [] { return std::string(200, 'x'); }, false, false},
        PreviewRow{"short.png", [] { return std::string("\x89PNG\r\n\x1A\n", 8); }, false, false},
        PreviewRow{"big.png", [] { return pngFile(Bitmap(2048, 1024, clWhite)); }, false, true},
        PreviewRow{"big.bmp", [] { return whiteBmp1(1100, 1000); }, false, true},
        PreviewRow{"over1MiB.bmp", [] { return bmpFile(Bitmap(600, 600, clRed)); }, false, true},
        PreviewRow{"sheet.jpg", [] { return std::string("\xFF\xD8\xFF\xE0", 4); }, false, false},
        // A metafile as drawn; one with nothing the players can draw has no preview.
        PreviewRow{"drawn.emf", [] { return readBytes(TUILAGE_TEST_DATA "/metafile/drawn.emf"); }, true,
                   true},
        PreviewRow{"drawn.wmf", [] { return readBytes(TUILAGE_TEST_DATA "/metafile/drawn_placeable.wmf"); },
                   true, true},
        PreviewRow{"refused.emf", [] { return readBytes(TUILAGE_TEST_DATA "/metafile/overlong_text.emf"); },
                   false, true}),
    [](const auto& info) {
        // Test names may hold only letters, digits and underscores, so tiny.bmp is listed as
        // tiny_bmp.
        std::string name = info.param.name;
        for (char& c : name)
            if (c == '.') c = '_';
        return name;
    });

// Opens dialog, lets look see it, then confirms typed (a path) or cancels (empty).
void runDialog(QtFileDialog& dialog, const QString& typed, const std::function<void(QFileDialog*)>& look) {
    // The outcome expected of run follows from typed: true for a path, false for an empty string,
    // which stands for a cancel.
    whileModal([&] { EXPECT_EQ(dialog.run(), !typed.isEmpty()); },
               [&](QWidget* modal) {
                   auto* fd = qobject_cast<QFileDialog*>(modal);
                   ASSERT_NE(fd, nullptr);
                   // Runs before anything is typed, so that it sees the fields as the dialog
                   // itself filled them.
                   look(fd);
                   if (typed.isEmpty()) {
                       // Leaves a name behind on purpose: if the dialog kept what was typed in a
                       // cancelled run, the next opening would show it.
                       typeName(fd, QStringLiteral("typed then cancelled.bmp"));
                       fd->reject();
                   } else {
                       typeName(fd, typed);
                       static_cast<QDialog*>(fd)->accept();
                   }
               });
}

QString nameField(QFileDialog* dialog) {
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
}

TEST(QtFileDialogTest, ACancelledRunLeavesNoNameForTheNextOne) {
    QTemporaryDir dir;
    const QString confirmed = dir.filePath(QStringLiteral("confirmed.bmp"));
    writeBytes(confirmed.toStdString(), bmpFile(testSheet()));
    // The confirmed file already exists, so for the save kind this also relies on no overwrite
    // question appearing; whileModal would leave such a second window unanswered.
    for (auto kind : {QtFileDialog::Kind::openPicture, QtFileDialog::Kind::open, QtFileDialog::Kind::save}) {
        SCOPED_TRACE(static_cast<int>(kind));
        QWidget parent;
        QtFileDialog dialog(kind, &parent);
        runDialog(dialog, {}, [](QFileDialog*) {});
        EXPECT_EQ(dialog.fileName(), "");
        // A start value that the dialog cannot show by chance, so the check below fails if the
        // field was never read.
        QString field = QStringLiteral("unseen");
        runDialog(dialog, {}, [&](QFileDialog* fd) { field = nameField(fd); });
        EXPECT_EQ(field.toStdString(), "");

        runDialog(dialog, confirmed, [](QFileDialog*) {});
        // The cancel between the confirmed run and the last one types another name; the last run
        // must go back to the confirmed file, not to that name.
        runDialog(dialog, {}, [](QFileDialog*) {});
        QStringList selected;
        runDialog(dialog, {}, [&](QFileDialog* fd) {
            field = nameField(fd);
            selected = fd->selectedFiles();
        });
        // The field shows only the file's name, while selectedFiles gives the full path.
        EXPECT_EQ(field.toStdString(), "confirmed.bmp");
        EXPECT_EQ(selected, QStringList{confirmed});
        EXPECT_EQ(dialog.fileName(), confirmed.toStdString());
    }
}

TEST(QtTranslationTest, QtsOwnTextsAreInFrench) {
    QTranslator translator;
    ASSERT_TRUE(loadQtFrench(translator))
        << "qtbase_fr.qm missing from " << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    // A translation is looked up by context and source text together, so both strings must match
    // Qt's own exactly, down to the ampersand and the colon.
    EXPECT_EQ(translator.translate("QPlatformTheme", "Cancel"), QStringLiteral("Annuler"));
    EXPECT_EQ(translator.translate("QFileDialog", "File &name:"), QStringLiteral("&Nom de fichier :"));
}

TEST(QtFileDialogTest, SaveDialogNeverAsksBeforeOverwritingAndHasNoFilter) {
    QWidget parent;
    QtFileDialog save(QtFileDialog::Kind::save, &parent);
    QtFileDialog open(QtFileDialog::Kind::open, &parent);
    EXPECT_EQ(save.dialog()->acceptMode(), QFileDialog::AcceptSave);
    // Qt asks before overwriting unless this option is set; the run at the end of the test checks
    // the effect on a file that exists.
    EXPECT_TRUE(save.dialog()->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save.dialog()->defaultSuffix(), QString());
    for (QtFileDialog* d : {&save, &open}) {
        EXPECT_LE(d->dialog()->nameFilters().size(), 1);
        EXPECT_EQ(d->fileName(), "");
    }
    EXPECT_EQ(open.dialog()->acceptMode(), QFileDialog::AcceptOpen);

    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("level.txt"));
    writeBytes(existing.toStdString(), "old");
    bool asked = false;
    QTimer timer;
    timer.setInterval(10);
    // A handler of its own instead of whileModal, because two kinds of window may come up and have
    // to be told apart: a message box counts as a question asked, a file dialog gets the name of
    // the existing file.
    QObject::connect(&timer, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* question = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            question->accept();
        } else if (auto* fd = qobject_cast<QFileDialog*>(modal)) {
            typeName(fd, existing);
            static_cast<QDialog*>(fd)->accept();
        }
    });
    timer.start();
    EXPECT_TRUE(save.run());
    timer.stop();
    EXPECT_FALSE(asked);
    EXPECT_EQ(save.fileName(), existing.toStdString());
}

// Each of the three commands with its dialog cancelled changes nothing at all.
struct CancelRow {
    const char* button;
    // A pointer to member, because the table exists before any fixture does; each test applies it
    // to its own fixture with this->*.
    ScriptedDialog* WindowTest::*dialog;
};

void PrintTo(const CancelRow& row, std::ostream* out) { *out << row.button; }

// Everything a command may change, to check that one changed nothing.
struct WindowState {
    CellMap map;
    TileSelection first, second;
    std::uint8_t paintButton;
    bool levelListed;
    Picture image1, image2, image3;
    QString memo, label;
    // Compares all members, so a field added here is compared at once, but windowState has to fill
    // it as well.
    bool operator==(const WindowState&) const = default;
};

WindowState windowState(TForm1& form) {
    const LevelState& level = form.level();
    // The values are matched to the members by position, so their order must stay that of the
    // struct.
    return {level.LevelMap,
            level.FirstSelection,
            level.SecondSelection,
            level.PaintButton,
            level.LevelListed,
            form.image1()->picture(),
            form.image2()->picture(),
            form.image3()->picture(),
            form.memo1()->toPlainText(),
            form.findChild<QLabel*>(QStringLiteral("Label1"))->text()};
}

class CancelledDialogTest : public WindowTest, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(CancelledDialogTest, EndsTheCommandWithNothingChanged) {
    // The row names both the button to click and the scripted dialog that this button opens.
    const CancelRow row = GetParam();
    const std::string button = row.button;
    // Something to lose: a confirmed earlier run, painted cells and text.
    const std::string earlier = path("earlier");
    // Button1 needs a picture, the level commands a text. The text is one row of the level: 192
    // digits are 64 cells of three digits, each 111.
    writeBytes(earlier, button == "Button1" ? bmpFile(testSheet()) : std::string(192, '1') + "\r\n");
    (this->*row.dialog)->answers = {earlier, std::nullopt};
    // Takes the first scripted answer, the confirmed name; the click further down gets the empty
    // one, which means cancelled.
    click(row.button);
    pick(Qt::LeftButton, 3, 2);
    clickOn(form->image2(), Qt::LeftButton, QPoint(20, 20));
    form->memo1()->appendLine("typed by the user");

    // Taken after the confirmed run and the edits, so that it holds a painted cell, selections and
    // text that a faulty cancel could lose.
    const WindowState before = windowState(*form);
    // Read only now because for Button5 the confirmed run has itself written to this file.
    const std::string earlierBytes = readBytes(earlier);
    // Drops whatever the confirmed run reported, so that the check below concerns the cancelled
    // run alone.
    errors->texts.clear();

    click(row.button);

    // With both answers used up, the second click did reach the dialog and was not simply ignored.
    EXPECT_TRUE((this->*row.dialog)->answers.empty());
    EXPECT_TRUE(errors->texts.empty());
    EXPECT_TRUE(windowState(*form) == before);
    EXPECT_EQ(readBytes(earlier), earlierBytes);
}

// Serves both suites below, the cancelled dialogs and the lack of memory, so a row added here is
// tested in both ways.
const CancelRow dialogCommands[] = {{"Button1", &WindowTest::pictureDialog},
                                    {"Button4", &WindowTest::openDialog},
                                    {"Button5", &WindowTest::saveDialog}};

INSTANTIATE_TEST_SUITE_P(ThreeDialogs, CancelledDialogTest, ::testing::ValuesIn(dialogCommands),
                         [](const auto& info) { return std::string(info.param.button); });

// Memory running out inside a command is shown in the box; the program and
// the user's level go on.
class OutOfMemoryTest : public WindowTest, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(OutOfMemoryTest, IsShownInTheErrorBoxAndTheLevelIsKept) {
    const CancelRow row = GetParam();
    pick(Qt::LeftButton, 3, 2);
    clickOn(form->image2(), Qt::LeftButton, QPoint(20, 20));
    form->memo1()->appendLine("typed by the user");
    // No command has run yet, only painting and typing, so this is the user's unsaved work as it
    // must survive the failure.
    const WindowState before = windowState(*form);

    (this->*row.dialog)->outOfMemory = true;
    click(row.button);

    ASSERT_EQ(errors->texts.size(), 1u);
    EXPECT_EQ(errors->texts[0], "Mémoire insuffisante.");
    // The memo's text and the label are part of the state, so the message may appear in the box
    // and nowhere else in the window.
    EXPECT_TRUE(windowState(*form) == before);

    // The window still works: the next command runs.
    (this->*row.dialog)->outOfMemory = false;
    click("Button3");
    // The flag is false in a new window, so seeing it true shows that the command ran through
    // after the failure.
    EXPECT_TRUE(form->level().LevelListed);
}

INSTANTIATE_TEST_SUITE_P(ThreeDialogs, OutOfMemoryTest, ::testing::ValuesIn(dialogCommands),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(StartUpTest, WithoutADisplayTheEditorSaysSoInOneLineAndFails) {
    QProcess editor;
    // The third argument names the variables to take out of the editor's environment; a fourth,
    // used in the tests below, gives those to set.
    startEditor(editor, {}, displayVariables());
    ASSERT_TRUE(editor.waitForFinished(10000));
    // A process ended by a signal is reported as CrashExit, so this rules out an abort inside Qt,
    // which is how Qt itself ends when no platform plugin can start.
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 1);
    const QByteArray err = editor.readAllStandardError();
    // One line break, and that at the very end, means exactly one complete line.
    EXPECT_EQ(err.count('\n'), 1) << err.constData();
    EXPECT_TRUE(err.endsWith('\n'));
    EXPECT_TRUE(err.contains("display")) << err.constData();
}

// Qt's warnings while the application is being made still reach the user
// when the window opens (here: Qt's own about the unset runtime folder).
TEST(StartUpTest, QtsWarningsAtStartAreShownWhenTheWindowOpens) {
    QProcess editor;
    // waitForReadyRead waits on the current read channel, which is standard output unless changed;
    // the warning comes on standard error.
    editor.setReadChannel(QProcess::StandardError);
    startEditor(editor, {}, {QStringLiteral("XDG_RUNTIME_DIR")},
                {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    ASSERT_TRUE(editor.waitForStarted(10000));
    QByteArray err;
    // At most 100 waits of 100 ms, about ten seconds. The output is gathered across the rounds
    // because the warning may arrive in pieces.
    for (int i = 0; i < 100 && !err.contains("XDG_RUNTIME_DIR"); ++i) {
        editor.waitForReadyRead(100);
        err += editor.readAllStandardError();
    }
    // The editor opened its window and would run on, so it is ended here; its exit status says
    // nothing and is not checked.
    editor.kill();
    editor.waitForFinished(10000);
    EXPECT_TRUE(err.contains("XDG_RUNTIME_DIR")) << err.constData();
}

// A display named but not there: the one line names it, not Qt's plugins.
class UnreachableDisplayTest : public ::testing::TestWithParam<const char*> {};

TEST_P(UnreachableDisplayTest, SaysWhichDisplayCannotBeOpenedInOneLine) {
    // Display :55 has its socket at /tmp/.X11-unix/X55. Counting up past the sockets that exist
    // gives a number no local server is using.
    int number = 55;
    while (QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number))) ++number;
    const QString display = QStringLiteral(":%1").arg(number);
    std::vector<std::pair<QString, QString>> set{{QStringLiteral("DISPLAY"), display}};
    // An empty parameter sets no platform and leaves the choice to Qt; the message must be the
    // same either way.
    if (*GetParam()) set.emplace_back(QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(GetParam()));
    QProcess editor;
    startEditor(editor, {}, displayVariables(), set);
    ASSERT_TRUE(editor.waitForFinished(10000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 1);
    // Compares the whole of standard error, so one extra line from Qt about its plugins would fail
    // the test. With number 55 the line ends in ":55".
    EXPECT_EQ(QString::fromLocal8Bit(editor.readAllStandardError()),
              QStringLiteral("tuilage: cannot open the display %1\n").arg(display));
}

// A test name may not be empty, so the row without a platform is called default.
INSTANTIATE_TEST_SUITE_P(Platforms, UnreachableDisplayTest, ::testing::Values("", "xcb"),
                         [](const auto& info) { return std::string(*info.param ? info.param : "default"); });

}  // namespace
}  // namespace tuilage::test
