// The editor's entry: one application, one window Form1, the message loop;
// without a display it says so in one line instead of aborting.
#include <QApplication>
#include <cstdio>
#include <cstdlib>

#include "editor/form1.h"

namespace {

bool displayAvailable() {
    return qEnvironmentVariableIsSet("QT_QPA_PLATFORM") || qEnvironmentVariableIsSet("DISPLAY") ||
           qEnvironmentVariableIsSet("WAYLAND_DISPLAY");
}

// Until the application exists, a fatal message is a display that cannot be
// reached: one line and a plain failure instead of Qt's abort.
void startupMessages(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) return;
    std::fprintf(stderr, "tuilage: cannot open the display: %s\n",
                 qPrintable(message.section(QLatin1Char('\n'), 0, 0)));
    std::_Exit(1);
}

}  // namespace

int main(int argc, char* argv[]) {
    if (!displayAvailable()) {
        std::fputs("tuilage: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)\n", stderr);
        return 1;
    }
    const QtMessageHandler previous = qInstallMessageHandler(startupMessages);
    QApplication application(argc, argv);
    qInstallMessageHandler(previous);

    tuilage::TForm1 Form1;
    Form1.show();
    return application.exec();
}
