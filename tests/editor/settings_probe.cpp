// Runs the window's three file dialogs as a user would, changing their view
// (sort order, columns, sidebar), then closes the window and ends: whoever
// starts it looks for any settings file left behind.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QSplitter>
#include <QTimer>
#include <QTreeView>

#include "editor/form1.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    int answered = 0;
    {
        tuilage::TForm1 form;
        form.show();
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            if (auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"))) {
                tree->header()->setSortIndicator(2, Qt::DescendingOrder);
                tree->header()->resizeSection(0, 33);
            }
            if (auto* splitter = dialog->findChild<QSplitter*>(QStringLiteral("splitter"))) {
                splitter->setSizes({250, 300});
            }
            dialog->setViewMode(QFileDialog::List);
            ++answered;
            dialog->reject();
        });
        timer.start();
        form.Button1Click();
        form.Button4Click();
        form.Button5Click();
    }
    return answered == 3 ? 0 : 1;
}
