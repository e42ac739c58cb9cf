// SPDX-License-Identifier: GPL-2.0-or-later
// The Qt file dialogs: the picture dialog's filter and preview, the save
// dialog that never asks before overwriting, and the remembered names.
#include "editor/file_dialogs.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QSettings>
#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <span>
#include <vector>

#include "editor/metafile_drawing.h"
#include "editor/picture_view.h"
#include "files/file_io.h"
#include "picture/picture.h"
#include "picture/picture_formats.h"
#include "picture/picture_header.h"
#include "platform/error.h"

namespace tuilage {

namespace {

constexpr const auto& filters = text::pictureFilters;

constexpr int previewSide = 160;
// The preview decodes only small pictures: selecting a file must not freeze
// the dialog, whatever the file declares.
constexpr std::size_t maxPreviewFileBytes = std::size_t{1} << 20;
constexpr std::uint64_t maxPreviewPixels = std::uint64_t{1024} * 1024;

// Small sheets are magnified in whole steps so their pixels stay sharp;
// bigger ones are fitted into the preview keeping their proportions.
QSize previewSize(int width, int height) {
    const int longest = std::max(width, height);
    if (longest <= previewSide) {
        const int factor = previewSide / longest;
        return QSize(width * factor, height * factor);
    }
    return QSize(std::max(1, static_cast<int>(std::int64_t{width} * previewSide / longest)),
                 std::max(1, static_cast<int>(std::int64_t{height} * previewSide / longest)));
}

// Qt reads the patterns from the last parentheses, separated by blanks; the
// description keeps its own parentheses and the details are hidden. Upper-case
// twins let names such as SHEET.BMP show, as the loader ignores letter case.
QString qtNameFilter(const PictureFilter& filter) {
    QStringList patterns;
    QStringList own = QString::fromUtf8(filter.patterns).split(QLatin1Char(';'));
    // The first entry offers every picture: also each format its text does not name.
    if (&filter == &filters[0]) {
        for (const std::string& extension : pictureExtensions()) {
            const QString pattern = QStringLiteral("*.") + QString::fromStdString(extension);
            if (!own.contains(pattern)) own << pattern;
        }
    }
    for (const QString& pattern : own) patterns << pattern << pattern.toUpper();
    return QString::fromUtf8(filter.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

// Qt's file dialog reads Qt's shared settings file (QtProject.conf, left by
// any Qt program) as it is made and writes it as it is destroyed. Pointed
// below a file, that settings file cannot exist: nothing is read, the write
// fails quietly, nothing is created, and Qt's first-run view shows each time.
void keepNoQtSettings() {
    static const bool done = [] {
        const QString nowhere = QStringLiteral("/dev/null");
        for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat}) {
            for (const QSettings::Scope scope : {QSettings::UserScope, QSettings::SystemScope}) {
                QSettings::setPath(format, scope, nowhere);
            }
        }
        return true;
    }();
    static_cast<void>(done);
}

// A popup of the name completer left open by Return would outlive the
// dialog and take the next click in the window.
void closeCompleterPopup(QFileDialog* dialog) {
    if (auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        if (QCompleter* completer = edit->completer(); completer && completer->popup()) {
            completer->popup()->hide();
        }
    }
}

}  // namespace

std::vector<std::string> pictureExtensions() {
    std::vector<std::string> extensions;
    for (const PictureFormat& format : pictureFormats) extensions.emplace_back(format.extension);
    for (const PictureFilter& filter : filters) {
        for (std::string_view patterns = filter.patterns; !patterns.empty();) {
            const std::size_t end = std::min(patterns.find(';'), patterns.size());
            const std::string extension(patterns.substr(2, end - 2));  // past "*."
            if (std::find(extensions.begin(), extensions.end(), extension) == extensions.end())
                extensions.push_back(extension);
            patterns.remove_prefix(std::min(end + 1, patterns.size()));
        }
    }
    return extensions;
}

const PictureFilter* pictureFilters(int& count) {
    count = static_cast<int>(std::size(filters));
    return filters;
}

QtFileDialog::QtFileDialog(Kind kind, QWidget* parent) : kind_(kind), parent_(parent) {
    if (kind_ == Kind::openPicture) nameFilter_ = qtNameFilter(filters[0]);
}

QFileDialog* QtFileDialog::dialog() {
    if (dialog_) return dialog_;
    keepNoQtSettings();
    dialog_ = new QFileDialog(parent_);
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setModal(true);
    dialog_->resize(820, 460);
    showDirectory();
    switch (kind_) {
        case Kind::openPicture: {
            dialog_->setFileMode(QFileDialog::ExistingFile);
            dialog_->setOption(QFileDialog::HideNameFilterDetails);
            QStringList names;
            for (const PictureFilter& filter : filters) names << qtNameFilter(filter);
            dialog_->setNameFilters(names);
            preview_ = new QLabel(dialog_);
            preview_->setObjectName(QStringLiteral("preview"));
            preview_->setFixedSize(previewSide, previewSide);
            preview_->setAlignment(Qt::AlignCenter);
            preview_->setFrameShape(QFrame::StyledPanel);
            if (auto* grid = qobject_cast<QGridLayout*>(dialog_->layout())) {
                grid->addWidget(preview_, 0, grid->columnCount(), grid->rowCount(), 1);
            }
            previewConnection_ = QObject::connect(dialog_, &QFileDialog::currentChanged, dialog_,
                                                  [this](const QString& path) { showPreview(path); });
            break;
        }
        case Kind::open:
            dialog_->setFileMode(QFileDialog::ExistingFile);
            break;
        case Kind::save:
            dialog_->setAcceptMode(QFileDialog::AcceptSave);
            dialog_->setFileMode(QFileDialog::AnyFile);
            dialog_->setOption(QFileDialog::DontConfirmOverwrite);
            break;
    }
    return dialog_;
}

QtFileDialog::~QtFileDialog() {
    if (!dialog_) return;
    QObject::disconnect(previewConnection_);
    delete dialog_.data();
}

void QtFileDialog::showDirectory() {
    dialog_->setDirectory(fileName_.isEmpty() ? QDir::currentPath() : QFileInfo(fileName_).absolutePath());
}

// selectFile("") does nothing: what a cancelled run left in the name field and
// the list is cleared by hand.
void QtFileDialog::showFileName() {
    if (!fileName_.isEmpty()) {
        dialog_->selectFile(fileName_);
        return;
    }
    if (auto* edit = dialog_->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) edit->clear();
    // The list and the detail view share one selection.
    if (auto* list = dialog_->findChild<QAbstractItemView*>(QStringLiteral("listView")))
        list->clearSelection();
}

bool QtFileDialog::run() {
    dialog();
    if (!nameFilter_.isEmpty()) dialog_->selectNameFilter(nameFilter_);
    showDirectory();
    showFileName();
    if (preview_) showPreview(fileName_);
    const int outcome = dialog_->exec();
    closeCompleterPopup(dialog_);
    if (outcome != QDialog::Accepted) return false;
    const QStringList chosen = dialog_->selectedFiles();
    if (chosen.isEmpty()) return false;
    fileName_ = chosen.first();
    if (preview_) {
        // With the details hidden Qt names the filter by its description alone.
        const QString chosen = dialog_->selectedNameFilter();
        for (const PictureFilter& filter : filters) {
            if (chosen == QString::fromUtf8(filter.description) || chosen == qtNameFilter(filter)) {
                nameFilter_ = qtNameFilter(filter);
            }
        }
    }
    return true;
}

std::string QtFileDialog::fileName() const { return QFile::encodeName(fileName_).toStdString(); }

// A metafile as the views draw it, on white; none when it cannot be drawn.
void QtFileDialog::showMetafilePreview(const Picture& picture) {
    const std::shared_ptr<const MetafileDrawing> drawing = MetafileDrawing::of(picture);
    if (!drawing || picture.width() <= 0 || picture.height() <= 0) return;
    QImage image(previewSize(picture.width(), picture.height()), QImage::Format_RGB32);
    if (image.isNull()) return;
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        drawing->paint(painter, QRectF(image.rect()));
    }
    preview_->setPixmap(QPixmap::fromImage(image));
}

void QtFileDialog::showPreview(const QString& path) {
    preview_->clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile() || info.size() > static_cast<qint64>(maxPreviewFileBytes)) return;
    const QString suffix = info.suffix().toLower();
    try {
        std::vector<std::uint8_t> bytes;
        if (readRegularFileCapped(QFile::encodeName(path).toStdString(), maxPreviewFileBytes, bytes) !=
            ReadResult::ok) {
            return;
        }
        const QByteArray suffixBytes = suffix.toLatin1();
        const std::string_view extension(suffixBytes.constData(),
                                         static_cast<std::size_t>(suffixBytes.size()));
        if (!declaresAtMostPixels(extension, bytes, maxPreviewPixels)) return;
        const Picture picture = decodePicture(extension, bytes);
        if (picture.kind() == PictureKind::metafile) {
            showMetafilePreview(picture);
            return;
        }
        const Bitmap& shown = picture.shown();
        if (shown.empty()) return;
        const QImage image = scaledImage(shown, previewSize(shown.width(), shown.height()));
        if (!image.isNull()) preview_->setPixmap(QPixmap::fromImage(image));
    } catch (const Error&) {
        // A file the loader refuses has no preview; loading it shows the reason.
    } catch (const std::bad_alloc&) {
        // Nor has one that does not fit in memory.
    }
}

}  // namespace tuilage
