// The Qt file dialogs: the picture dialog's filter and preview, the save
// dialog that never asks before overwriting, and the remembered names.
#include "editor/file_dialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <algorithm>
#include <iterator>

#include "editor/picture_view.h"
#include "platform/error.h"
#include "platform/picture.h"

namespace tuilage {

namespace {

constexpr const auto& filters = msg::pictureFilters;

constexpr int previewSide = 160;

// Qt reads the patterns from the last parentheses, separated by blanks; the
// description keeps its own parentheses and the details are hidden. Upper-case
// twins let names such as SHEET.BMP show, as the loader ignores letter case.
QString qtNameFilter(const PictureFilter& filter) {
    QStringList patterns;
    for (const QString& pattern : QString::fromUtf8(filter.patterns).split(QLatin1Char(';'))) {
        patterns << pattern << pattern.toUpper();
    }
    return QString::fromUtf8(filter.description) + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) +
           QLatin1Char(')');
}

}  // namespace

const PictureFilter* pictureFilters(int& count) {
    count = static_cast<int>(std::size(filters));
    return filters;
}

QtFileDialog::QtFileDialog(Kind kind, QWidget* parent) : kind_(kind), parent_(parent) {
    if (kind_ == Kind::openPicture) nameFilter_ = qtNameFilter(filters[0]);
}

QFileDialog* QtFileDialog::dialog() {
    if (dialog_) return dialog_;
    dialog_ = new QFileDialog(parent_);
    dialog_->setOption(QFileDialog::DontUseNativeDialog);
    dialog_->setModal(true);
    dialog_->resize(820, 460);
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
            QObject::connect(dialog_, &QFileDialog::currentChanged, dialog_,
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

QtFileDialog::~QtFileDialog() = default;

bool QtFileDialog::run() {
    dialog();
    if (!nameFilter_.isEmpty()) dialog_->selectNameFilter(nameFilter_);
    if (!fileName_.isEmpty()) dialog_->setDirectory(QFileInfo(fileName_).absolutePath());
    dialog_->selectFile(fileName_);
    if (preview_) showPreview(fileName_);
    if (dialog_->exec() != QDialog::Accepted) return false;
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

void QtFileDialog::showPreview(const QString& path) {
    preview_->clear();
    const QFileInfo info(path);
    if (path.isEmpty() || !info.isFile()) return;
    try {
        const Picture picture = loadPicture(QFile::encodeName(path).toStdString());
        if (picture.shown().empty()) return;
        const QImage image = toImage(picture.shown());
        // Small sheets are magnified in whole steps so their pixels stay sharp.
        const int factor = std::max(1, previewSide / std::max(image.width(), image.height()));
        const QImage scaled = factor > 1 ? image.scaled(image.size() * factor)
                                         : image.scaled(previewSide, previewSide, Qt::KeepAspectRatio);
        preview_->setPixmap(QPixmap::fromImage(scaled));
    } catch (const Error&) {
        // A file the loader refuses has no preview; loading it shows the reason.
    }
}

}  // namespace tuilage
