// The floor of the editor's start-up: a bare Qt 6 window of the editor's size,
// shown and left to the message loop; it links nothing of the editor. With
// --text it also shows one button's text, which alone sets up Qt's fonts
// (fontconfig and all): the part of any window with words in it.
#include <QApplication>
#include <QPushButton>
#include <QWidget>
#include <cstring>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1164, 852);
    if (argc > 1 && std::strcmp(argv[1], "--text") == 0) {
        auto* button = new QPushButton(QStringLiteral("Charger"), &window);
        button->move(8, 8);
    }
    window.show();
    return application.exec();
}
