// SPDX-License-Identifier: GPL-2.0-or-later
// The message box that shows a failed command's text; the program goes on
// once it is closed.
#include "editor/error_box.h"

#include <QCoreApplication>
#include <QFile>
#include <QMessageBox>

#include "platform/messages.h"

namespace tuilage {

void QtErrorBox::show(const std::string& text) {
    const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
    const std::string title = applicationTitle(std::string_view(program.constData(), program.size()));
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(title), QString::fromStdString(text),
                    QMessageBox::Ok, parent_);
    box.setObjectName(QStringLiteral("errorBox"));
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace tuilage
