// SPDX-License-Identifier: GPL-2.0-or-later
// The built editor run as a child process, as the start-up tests run it: the
// test's own environment less some variables and with others set.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <utility>
#include <vector>

namespace tuilage::test {

// What names a display or a platform plugin: without them there is none.
inline QStringList displayVariables() {
    return {QStringLiteral("DISPLAY"), QStringLiteral("WAYLAND_DISPLAY"), QStringLiteral("QT_QPA_PLATFORM")};
}

// Starts build/bin/tuilage with arguments; the caller waits for it.
inline void startEditor(QProcess& editor, const QStringList& arguments, const QStringList& unset = {},
                        const std::vector<std::pair<QString, QString>>& set = {}) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : unset) env.remove(name);
    for (const auto& [name, value] : set) env.insert(name, value);
    editor.setProcessEnvironment(env);
    editor.start(QStringLiteral(TUILAGE_BIN_DIR "/tuilage"), arguments);
}

}  // namespace tuilage::test
