// The floor of the editor's start-up: a bare Qt 6 window of the editor's size,
// shown and left to the message loop; it links nothing of the editor.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1164, 852);
    window.show();
    return application.exec();
}
