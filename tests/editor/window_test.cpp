// The window as stored: controls, captions, places, fonts and tab order; the
// state at the first event; the error box; cancelled dialogs; the start-up.
#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScrollBar>
#include <QTimer>
#include <functional>

#include "editor_fixture.h"
#include "platform/decoders.h"
#include "platform/messages.h"
#include "resources/embedded.h"

namespace tuilage::testing {
namespace {

struct ControlRow {
    const char* name;
    const char* kind;  // the Qt class standing in for the control
    QRect geometry;
    std::string_view caption;  // empty: none
};

const ControlRow controlTable[] = {
    {"Image1", "tuilage::PictureView", {672, 56, 256, 256}, {}},
    {"Image2", "tuilage::PictureView", {40, 64, 512, 256}, {}},
    {"Label1", "QLabel", {528, 8, 32, 13}, msg::labelCaption},
    {"Image3", "tuilage::PictureView", {928, 80, 209, 225}, {}},
    {"Button1", "QPushButton", {727, 32, 144, 25}, msg::loadPictureCaption},
    {"Button2", "QPushButton", {675, 312, 256, 25}, msg::tileListingCaption},
    {"Memo1", "tuilage::Memo", {3, 376, 710, 425}, {}},
    {"Button3", "QPushButton", {147, 320, 137, 25}, msg::levelListingCaption},
    {"Button4", "QPushButton", {152, 40, 75, 25}, msg::loadLevelCaption},
    {"Button5", "QPushButton", {432, 320, 75, 25}, msg::saveLevelCaption},
    {"CheckBox1", "QCheckBox", {480, 32, 97, 17}, msg::areaCaption},
};

QString utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

TEST_F(WindowTest, ControlsHaveTheirStoredPlacesKindsAndCaptions) {
    EXPECT_EQ(form->layout(), nullptr);
    for (const ControlRow& row : controlTable) {
        SCOPED_TRACE(row.name);
        QWidget* w = child(row.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), form.get());
        EXPECT_STREQ(w->metaObject()->className(), row.kind);
        if (std::string_view(row.name) == "Label1") {
            // The label's size follows its text; its place is stored.
            EXPECT_EQ(w->pos(), row.geometry.topLeft());
            EXPECT_EQ(w->size(), w->sizeHint());
        } else {
            EXPECT_EQ(w->geometry(), row.geometry);
        }
        if (auto* button = qobject_cast<QAbstractButton*>(w)) {
            EXPECT_EQ(button->text(), utf8(row.caption));
        } else if (auto* label = qobject_cast<QLabel*>(w)) {
            EXPECT_EQ(label->text(), utf8(row.caption));
        }
    }
    EXPECT_EQ(form->windowTitle(), QStringLiteral("Form1"));
    EXPECT_EQ(form->windowTitle(), utf8(msg::formCaption));
}

TEST_F(WindowTest, WindowPlaceSizeFontsAndBackground) {
    // Offscreen there is no frame: the window itself has the outer size.
    EXPECT_EQ(form->frameGeometry(), QRect(189, 209, 1164, 852));
    EXPECT_EQ(form->font().family(), QStringLiteral("MS Sans Serif"));
    EXPECT_EQ(form->font().pixelSize(), 11);
    EXPECT_EQ(form->palette().color(QPalette::Window), QColor(240, 240, 240));
    EXPECT_EQ(child("Button1")->font().pixelSize(), 11);

    Memo* memo = form->memo1();
    EXPECT_EQ(memo->font().family(), QStringLiteral("Arial"));
    EXPECT_EQ(memo->font().pixelSize(), 8);
    EXPECT_EQ(memo->lineWrapMode(), QPlainTextEdit::NoWrap);
    EXPECT_EQ(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    EXPECT_TRUE(form->image1()->stretch());
    EXPECT_FALSE(form->image2()->stretch());
    EXPECT_FALSE(form->image3()->stretch());
    EXPECT_TRUE(form->image2()->hasMouseTracking());
}

TEST_F(WindowTest, TabOrderFollowsTheStoredOrder) {
    const QStringList expected = {"Button1", "Button2", "Memo1",    "Button3",
                                  "Button4", "Button5", "CheckBox1"};
    QStringList order;
    QWidget* w = child("Button1");
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->window() == form.get() && w != form.get()) {
            if (!w->objectName().startsWith(QLatin1String("qt_"))) order << w->objectName();
        }
        w = w->nextInFocusChain();
    } while (w != child("Button1"));
    EXPECT_EQ(order, expected);
}

TEST_F(WindowTest, ControlsKeepTheirPlacesWhenTheWindowIsResized) {
    form->resize(700, 500);
    QCoreApplication::processEvents();
    for (const ControlRow& row : controlTable) {
        if (std::string_view(row.name) == "Label1") continue;
        EXPECT_EQ(child(row.name)->geometry(), row.geometry) << row.name;
    }
}

TEST_F(WindowTest, StateAtTheFirstEvent) {
    const LevelState& state = form->level();
    for (std::int32_t cell : state.LevelMap.elements()) ASSERT_EQ(cell, 0);
    EXPECT_EQ(state.PaintButton, paintNone);
    EXPECT_FALSE(state.LevelListed);
    EXPECT_EQ(state.FirstSelection, TileSelection{});
    EXPECT_EQ(state.SecondSelection, TileSelection{});
    EXPECT_EQ(label1(), QStringLiteral("Label1"));
    EXPECT_EQ(form->memo1()->lineCount(), 0u);
    EXPECT_TRUE(form->memo1()->toPlainText().isEmpty());
    EXPECT_FALSE(child<QCheckBox>("CheckBox1")->isChecked());

    const Bitmap sheet = decodeBmp(defaultSheetBmp());
    EXPECT_EQ(sheet.width(), 128);
    EXPECT_EQ(form->image1()->picture().shown(), sheet);
    EXPECT_EQ(form->image3()->picture().shown(), sheet);
    EXPECT_EQ(form->image2()->picture().shown(), Bitmap(512, 256, clWhite));
}

// Runs action while a timer answers the modal window it opens.
void whileModal(const std::function<void()>& action, const std::function<void(QWidget*)>& answer) {
    bool answered = false;
    QTimer timer;
    timer.setInterval(10);
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (QWidget* modal = QApplication::activeModalWidget(); modal && !answered) {
            answered = true;
            answer(modal);
        }
    });
    timer.start();
    action();
    timer.stop();
    EXPECT_TRUE(answered);
}

// What the user types in the name field (selectFile leaves a focused field alone).
void typeName(QFileDialog* dialog, const QString& name) {
    auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setText(name);
}

TEST(QtErrorBoxTest, ShowsACriticalBoxWithTheTextTheProgramTitleAndOneOkButton) {
    QWidget parent;
    QtErrorBox box(&parent);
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
    writeFile(sheet.toStdString(), "not even a png");
    QWidget parent;
    QtFileDialog dialog(QtFileDialog::Kind::openPicture, &parent);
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
                   fd->selectNameFilter(fd->nameFilters().last());
                   typeName(fd, sheet);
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

TEST(QtFileDialogTest, SaveDialogNeverAsksBeforeOverwritingAndHasNoFilter) {
    QWidget parent;
    QtFileDialog save(QtFileDialog::Kind::save, &parent);
    QtFileDialog open(QtFileDialog::Kind::open, &parent);
    EXPECT_EQ(save.dialog()->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(save.dialog()->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save.dialog()->defaultSuffix(), QString());
    for (QtFileDialog* d : {&save, &open}) {
        EXPECT_LE(d->dialog()->nameFilters().size(), 1);
        EXPECT_EQ(d->fileName(), "");
    }
    EXPECT_EQ(open.dialog()->acceptMode(), QFileDialog::AcceptOpen);

    QTemporaryDir dir;
    const QString existing = dir.filePath(QStringLiteral("level.txt"));
    writeFile(existing.toStdString(), "old");
    bool asked = false;
    QTimer timer;
    timer.setInterval(10);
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
    ScriptedDialog* WindowTest::*dialog;
};

void PrintTo(const CancelRow& row, std::ostream* out) { *out << row.button; }

class CancelledDialogTest : public WindowTest, public ::testing::WithParamInterface<CancelRow> {};

TEST_P(CancelledDialogTest, EndsTheCommandWithNothingChanged) {
    const CancelRow row = GetParam();
    const std::string button = row.button;
    // Something to lose: a confirmed earlier run, painted cells and text.
    const std::string earlier = path("earlier");
    writeFile(earlier, button == "Button1" ? bmpFile(testSheet()) : std::string(192, '1') + "\r\n");
    (this->*row.dialog)->answers = {earlier, std::nullopt};
    click(row.button);
    pick(Qt::LeftButton, 3, 2);
    clickOn(form->image2(), Qt::LeftButton, QPoint(20, 20));
    form->memo1()->appendLine("typed by the user");

    const LevelState before = form->level();
    const Picture image1 = form->image1()->picture(), image2 = form->image2()->picture(),
                  image3 = form->image3()->picture();
    const QString memo = form->memo1()->toPlainText(), label = label1();
    const std::string earlierBytes = readFile(earlier);
    errors->texts.clear();

    click(row.button);

    EXPECT_TRUE((this->*row.dialog)->answers.empty());
    EXPECT_TRUE(errors->texts.empty());
    EXPECT_EQ(form->level().LevelMap, before.LevelMap);
    EXPECT_EQ(form->level().FirstSelection, before.FirstSelection);
    EXPECT_EQ(form->image1()->picture(), image1);
    EXPECT_EQ(form->image2()->picture(), image2);
    EXPECT_EQ(form->image3()->picture(), image3);
    EXPECT_EQ(form->memo1()->toPlainText(), memo);
    EXPECT_EQ(label1(), label);
    EXPECT_EQ(readFile(earlier), earlierBytes);
}

INSTANTIATE_TEST_SUITE_P(ThreeDialogs, CancelledDialogTest,
                         ::testing::Values(CancelRow{"Button1", &WindowTest::pictureDialog},
                                           CancelRow{"Button4", &WindowTest::openDialog},
                                           CancelRow{"Button5", &WindowTest::saveDialog}),
                         [](const auto& info) { return std::string(info.param.button); });

TEST(StartUpTest, WithoutADisplayTheEditorSaysSoInOneLineAndFails) {
    QProcess editor;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(TUILAGE_BIN_DIR "/tuilage"), {});
    ASSERT_TRUE(editor.waitForFinished(10000));
    EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(editor.exitCode(), 1);
    const QByteArray err = editor.readAllStandardError();
    EXPECT_EQ(err.count('\n'), 1) << err.constData();
    EXPECT_TRUE(err.endsWith('\n'));
    EXPECT_TRUE(err.contains("display")) << err.constData();
}

}  // namespace
}  // namespace tuilage::testing
