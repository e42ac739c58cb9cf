// SPDX-License-Identifier: GPL-2.0-or-later
// Finding Qt's French translation where the installed Qt keeps its own.
#include "editor/qt_translation.h"

#include <QLibraryInfo>
#include <QTranslator>

namespace tuilage {

bool loadQtFrench(QTranslator& translator) {
    return translator.load(QStringLiteral("qtbase_fr"), QLibraryInfo::path(QLibraryInfo::TranslationsPath));
}

}  // namespace tuilage
