// SPDX-License-Identifier: GPL-2.0-or-later
// The three file dialogs of the window behind one small interface, so that a
// command only asks "run, then which name", and tests can script the answers.
#pragma once

#include <QFileDialog>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "picture/picture.h"
#include "platform/messages.h"

class QLabel;
class QWidget;

namespace tuilage {

class FileDialog {
public:
    virtual ~FileDialog() = default;
    // Shows the dialog modally; true when the user confirmed a name.
    virtual bool run() = 0;
    // The name last confirmed in this dialog (local 8-bit bytes), empty before.
    virtual std::string fileName() const = 0;
};

// The extensions (lower case, no dot) the window opens as pictures: every
// format of the table of picture formats, then those only the dialog's
// filters name.
std::vector<std::string> pictureExtensions();

using text::PictureFilter;
const PictureFilter* pictureFilters(int& count);

// A non-native QFileDialog, made once and reused by every run, reopening with
// the name last confirmed (its folder, else the working folder) and, for the
// picture dialog, the filter last used; a cancelled run leaves no trace.
class QtFileDialog : public FileDialog {
public:
    enum class Kind { openPicture, open, save };

    QtFileDialog(Kind kind, QWidget* parent);
    ~QtFileDialog() override;

    bool run() override;
    std::string fileName() const override;

    // Made at the first use: a file dialog is costly to build and most runs
    // never open all three.
    QFileDialog* dialog();

private:
    void showDirectory();
    void showFileName();
    void showPreview(const QString& path);
    void showMetafilePreview(const Picture& picture);

    Kind kind_;
    QWidget* parent_;
    // A child of the parent widget, deleted with this object (or before it, with the parent).
    QPointer<QFileDialog> dialog_;
    QLabel* preview_ = nullptr;
    QString fileName_;
    QString nameFilter_;
    QMetaObject::Connection previewConnection_;
};

}  // namespace tuilage
