// SPDX-License-Identifier: GPL-2.0-or-later
// The built editor ignores SIGXFSZ and SIGPIPE, so that a file size limit or a
// FIFO's reader going away fails a save with its message instead of ending
// the program and the user's unsaved level with it; and it quits through its
// loop on SIGTERM, SIGINT and SIGHUP, so that a save under way ends first.
#include <gtest/gtest.h>

#include <QProcess>
#include <QThread>
#include <csignal>
#include <fstream>
#include <string>

#include "editor_process.h"

namespace tuilage::testing {
namespace {

// A signal mask of the process's status (SigIgn: ignored, SigCgt: caught); 0 when it cannot be read.
unsigned long long signalMask(qint64 pid, const std::string& field = "SigIgn:") {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.rfind(field, 0) == 0) return std::stoull(line.substr(field.size()), nullptr, 16);
    }
    return 0;
}

unsigned long long ignoredSignals(qint64 pid) { return signalMask(pid); }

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

TEST(EditorSignals, TermIntAndHupQuitTheWindowCleanly) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        QProcess editor;
        editor.setChildProcessModifier([signal] { std::signal(signal, SIG_DFL); });
        test::startEditor(editor, {}, {}, {{QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen")}});
        ASSERT_TRUE(editor.waitForStarted(10000));
        const unsigned long long bit = 1ULL << (signal - 1);
        for (int i = 0; i < 200 && (signalMask(editor.processId(), "SigCgt:") & bit) == 0; ++i)
            QThread::msleep(50);
        ::kill(static_cast<pid_t>(editor.processId()), signal);
        const bool ended = editor.waitForFinished(10000);
        if (!ended) editor.kill();
        EXPECT_TRUE(ended);
        EXPECT_EQ(editor.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(editor.exitCode(), 0);
    }
}

}  // namespace
}  // namespace tuilage::testing
