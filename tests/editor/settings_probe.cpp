// SPDX-License-Identifier: GPL-2.0-or-later
// Runs the window's three file dialogs as a user would, changing their view
// (sort order, columns, sidebar), then closes the window and ends. For each
// dialog it prints on standard output what the dialog showed when it opened;
// whoever starts it compares that and looks for any settings file left behind.
//
// `settings_probe --earlier FOLDER` is instead an earlier Qt program: a plain
// Qt file dialog used in FOLDER, left with another view, that Qt saves in its
// settings file as the dialog is destroyed.
#include <QApplication>
#include <QFileDialog>
#include <QHeaderView>
#include <QSettings>
#include <QSplitter>
#include <QTextStream>
#include <QTimer>
#include <QTreeView>
#include <QUrl>
#include <cstdio>

#include "editor/form1.h"

namespace {

QHeaderView* headerOf(QFileDialog* dialog) {
    auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
    return tree ? tree->header() : nullptr;
}

QSplitter* splitterOf(QFileDialog* dialog) {
    return dialog->findChild<QSplitter*>(QStringLiteral("splitter"));
}

// What Qt keeps of a file dialog between runs, one line each.
void report(QTextStream& out, int number, QFileDialog* dialog) {
    out << "dialog " << number << '\n';
    out << "folder " << dialog->directory().absolutePath() << '\n';
    out << "view " << (dialog->viewMode() == QFileDialog::Detail ? "detail" : "list") << '\n';
    if (QHeaderView* header = headerOf(dialog)) {
        out << "sort " << header->sortIndicatorSection() << ' '
            << (header->sortIndicatorOrder() == Qt::AscendingOrder ? "ascending" : "descending") << '\n';
        out << "columns";
        for (int logical = 0; logical < header->count(); ++logical) {
            out << ' ' << header->visualIndex(logical) << ':'
                << (header->isSectionHidden(logical) ? QStringLiteral("hidden")
                                                     : QString::number(header->sectionSize(logical)));
        }
        out << '\n';
    }
    if (QSplitter* splitter = splitterOf(dialog)) out << "sidebar " << splitter->sizes().value(0) << '\n';
    QStringList places;
    for (const QUrl& url : dialog->sidebarUrls()) places << url.toString();
    out << "places " << places.join(QLatin1Char(' ')) << '\n';
    out << "history " << dialog->history().join(QLatin1Char(' ')) << '\n';
    out.flush();
}

// Another view than Qt's first: sorted by type, descending, the name column
// narrowed, the size column hidden, a wide sidebar, the list view.
void changeView(QFileDialog* dialog) {
    if (QHeaderView* header = headerOf(dialog)) {
        header->setSortIndicator(2, Qt::DescendingOrder);
        header->resizeSection(0, 33);
        header->setSectionHidden(1, true);
    }
    if (QSplitter* splitter = splitterOf(dialog)) splitter->setSizes({250, 300});
    dialog->setViewMode(QFileDialog::List);
}

int earlierProgram(const QString& folder) {
    {
        QFileDialog other;
        other.setOption(QFileDialog::DontUseNativeDialog);
        other.setDirectory(folder);
        other.setHistory({folder});
        other.setSidebarUrls({QUrl::fromLocalFile(folder)});
        changeView(&other);
    }
    // Qt notes the last folder only when a name is chosen.
    QSettings(QSettings::UserScope, QStringLiteral("QtProject"))
        .setValue(QStringLiteral("FileDialog/lastVisited"), QUrl::fromLocalFile(folder));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const QStringList arguments = QApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--earlier"))
        return earlierProgram(arguments[2]);

    QTextStream out(stdout);
    int answered = 0;
    {
        tuilage::TForm1 form;
        form.show();
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            if (!dialog) return;
            report(out, ++answered, dialog);
            changeView(dialog);
            dialog->reject();
        });
        timer.start();
        form.Button1Click();
        form.Button4Click();
        form.Button5Click();
    }
    return answered == 3 ? 0 : 1;
}
