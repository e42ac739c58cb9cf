// SPDX-License-Identifier: GPL-2.0-or-later
// The editor tests' entry: one QApplication for every test, on the offscreen
// platform unless the caller chose one (the CI's second run uses X11).
#include <gtest/gtest.h>

#include <QApplication>
#include <QStandardPaths>

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // Whatever Qt keeps in the user's folders goes to a test folder instead.
    QStandardPaths::setTestModeEnabled(true);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
