// SPDX-License-Identifier: GPL-2.0-or-later
// The built editor ignores SIGXFSZ and SIGPIPE, so that a file size limit or a
// FIFO's reader going away fails a save with its message instead of ending
// the program and the user's unsaved level with it.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <csignal>
#include <fstream>
#include <string>

#include "editor_process.h"

namespace tuilage::testing {
namespace {

// The signals the process ignores, from its SigIgn mask; 0 when it cannot be read.
unsigned long long ignoredSignals(qint64 pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind("SigIgn:", 0) == 0) return std::stoull(line.substr(7), nullptr, 16);
    }
    return 0;
}

TEST(EditorSignals, ASizeLimitOrAClosedPipeEndsNoSave) {
    const unsigned long long wanted = (1ULL << (SIGXFSZ - 1)) | (1ULL << (SIGPIPE - 1));
    QProcess editor;
    // Whatever this test program ignores, the editor starts from the defaults.
    editor.setChildProcessModifier([] {
        std::signal(SIGXFSZ, SIG_DFL);
        std::signal(SIGPIPE, SIG_DFL);
    });
    test::startEditor(editor, {}, {}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
    ASSERT_TRUE(editor.waitForStarted(10000));
    unsigned long long ignored = 0;
    for (int i = 0; i < 200 && (ignored & wanted) != wanted; ++i) {
        QThread::msleep(50);
        ignored = ignoredSignals(editor.processId());
    }
    editor.kill();
    editor.waitForFinished(10000);
    EXPECT_EQ(ignored & wanted, wanted) << std::hex << ignored;
}

}  // namespace
}  // namespace tuilage::testing
