// SPDX-License-Identifier: GPL-2.0-or-later
// What a program does about SIGINT, SIGTERM and SIGHUP while it saves: no
// temporary file left behind, no file half rewritten, no files of one save
// some old, some new; and a file size limit is a write error, not a death.
#pragma once

#include "files/file_io.h"

namespace tuilage {

// Ignores SIGXFSZ and installs the handlers; a signal already ignored (nohup)
// stays so. Each signal undoes the save under way, if any, and ends the
// program by that signal (tuilage-asm: a command cut short leaves its outputs
// as they were).
void installSaveSignals();

// The same for a program with an event loop (the editor): the first signal
// writes its number, one byte, onto quitDescriptor (a pipe the loop watches)
// and nothing more, so that a save under way on the loop's thread ends first
// and the loop then quits; a second one before the program ends undoes the
// save under way and ends the program as above.
void installSaveSignals(int quitDescriptor);

// What the saves tell the handlers: the steps that take every file of the save
// under way back to what it was. A save that is given none is not undone.
extern const SaveHooks signalSafeSaves;

}  // namespace tuilage
