// SPDX-License-Identifier: GPL-2.0-or-later
// Qt's own French texts for the parts of the window Qt draws itself: the file
// dialogs, the message box's buttons, the text area's menu.
#pragma once

class QTranslator;

namespace tuilage {

// Loads Qt's French translation from Qt's translations folder into
// translator; false when it is not installed (Qt then stays in English).
bool loadQtFrench(QTranslator& translator);

}  // namespace tuilage
