// SPDX-License-Identifier: GPL-2.0-or-later
// The floor of the editor's start-up: a Qt 6 window of the editor's size with
// a button and a label of text, shown and left to the message loop; it links
// nothing of the editor.
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1164, 852);
    auto* button = new QPushButton(QStringLiteral("Charger niveau"), &window);
    button->move(8, 8);
    auto* label = new QLabel(QStringLiteral("Niveau 64 x 32, cases de 8 x 8 pixels"), &window);
    label->move(8, 48);
    window.show();
    return application.exec();
}
