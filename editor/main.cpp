// SPDX-License-Identifier: GPL-2.0-or-later
// The editor's entry: one application in French, one window Form1, the
// files named on the command line, the message loop; a display that cannot
// be reached is said in one line.
#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QByteArray>
#include <QSocketNotifier>
#include <QString>
#include <QTimer>
#include <QTranslator>
#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "editor/editor_texts.h"
#include "editor/file_dialogs.h"
#include "editor/form1.h"
#include "editor/qt_translation.h"
#include "files/save_signals.h"
#include "platform/fill_text.h"

#ifndef TUILAGE_VERSION
#define TUILAGE_VERSION "0"
#endif

namespace {

bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// A message Qt gave while the application was being made, kept with its context.
struct HeldMessage {
    QtMsgType type;
    QByteArray file, function, category;
    int line;
    QString text;
};

// Until the application exists Qt's messages are held back: if the window
// system cannot be reached they would only repeat the one line said instead.
QtMessageHandler previousHandler = nullptr;
std::vector<HeldMessage> heldMessages;

void passOn(const HeldMessage& held) {
    const QMessageLogContext context(held.file.isNull() ? nullptr : held.file.constData(), held.line,
                                     held.function.isNull() ? nullptr : held.function.constData(),
                                     held.category.isNull() ? nullptr : held.category.constData());
    previousHandler(held.type, context, held.text);
}

QByteArray displayName() {
    return qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("DISPLAY")
               ? qgetenv("WAYLAND_DISPLAY")
               : qgetenv("DISPLAY");
}

void startupMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    if (type != QtFatalMsg) {
        heldMessages.push_back({type, QByteArray(context.file), QByteArray(context.function),
                                QByteArray(context.category), context.line, message});
        return;
    }
    // Qt's fatal text blames its plugins; the last warning before it says what went wrong.
    const QString cause = heldMessages.empty() ? message : heldMessages.back().text;
    const bool unreachable = std::any_of(heldMessages.begin(), heldMessages.end(), [](const HeldMessage& m) {
        return m.text.contains(QLatin1String("connect to display"), Qt::CaseInsensitive);
    });
    if (unreachable) {
        std::fprintf(stderr, "tuilage: cannot open the display %s\n", displayName().constData());
    } else {
        std::fprintf(stderr, "tuilage: cannot open the display: %s\n",
                     qPrintable(cause.section(QLatin1Char('\n'), 0, 0)));
    }
    std::_Exit(1);
}

}  // namespace

// --help and --version, answered before any display is needed: 0 when
// one was, -1 when the window is to open.
int informationAsked(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (arg == "--") break;
        if (arg == "--help" || arg == "-h") {
            std::string extensions;
            for (const std::string& extension : tuilage::pictureExtensions()) {
                extensions.append(extensions.empty() ? "" : ", ").append(extension);
            }
            std::fputs(tuilage::fillText(tuilage::text::usage, {extensions}).c_str(), stdout);
            return 0;
        }
        if (arg == "--version") {
            std::puts("tuilage " TUILAGE_VERSION);
            return 0;
        }
    }
    return -1;
}

// The files left once Qt has taken its own options, as the bytes given.
bool filesToOpen(int argc, char* argv[], std::vector<std::string>& files) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::fprintf(stderr, "tuilage: unknown option '%s'\nTry 'tuilage --help'.\n", argv[i]);
            return false;
        } else {
            files.emplace_back(arg);
        }
    }
    return true;
}

int main(int argc, char* argv[]) {
    if (const int answered = informationAsked(argc, argv); answered >= 0) return answered;
    // A file size limit or a FIFO's reader going away fails that save with its message, nothing more.
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
    if (!displayAvailable()) {
        std::fputs("tuilage: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 1;
    }
    previousHandler = qInstallMessageHandler(startupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) passOn(held);
    heldMessages.clear();
    std::vector<std::string> files;
    if (!filesToOpen(argc, argv, files)) return 2;

    // SIGTERM, SIGINT and SIGHUP (a logout) end the program through the loop,
    // once a save under way is over; a second one undoes that save and ends it at once.
    if (int quit[2]; ::pipe2(quit, O_CLOEXEC | O_NONBLOCK) == 0) {
        auto* notifier = new QSocketNotifier(quit[0], QSocketNotifier::Read, &application);
        QObject::connect(notifier, &QSocketNotifier::activated, &application,
                         [] { QCoreApplication::exit(0); });
        tuilage::installSaveSignals(quit[1]);
    }

    // The whole interface is French, Qt's dialogs and buttons too.
    QTranslator qtFrench;
    if (tuilage::loadQtFrench(qtFrench)) application.installTranslator(&qtFrench);

    tuilage::TForm1 Form1;
    Form1.show();
    // Opened from the message loop, once the window is on screen.
    if (!files.empty()) QTimer::singleShot(0, &Form1, [&Form1, &files] { Form1.openFiles(files); });
    return application.exec();
}
