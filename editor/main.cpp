// The editor's entry: one application in French, one window Form1, the
// message loop; a display that cannot be reached is said in one line.
#include <QApplication>
#include <QByteArray>
#include <QString>
#include <QTranslator>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "editor/form1.h"
#include "editor/qt_translation.h"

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

int main(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("tuilage: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 1;
    }
    previousHandler = qInstallMessageHandler(startupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(previousHandler);
    for (const HeldMessage& held : heldMessages) passOn(held);
    heldMessages.clear();

    // The whole interface is French, Qt's dialogs and buttons too.
    QTranslator qtFrench;
    if (tuilage::loadQtFrench(qtFrench)) application.installTranslator(&qtFrench);

    tuilage::TForm1 Form1;
    Form1.show();
    return application.exec();
}
