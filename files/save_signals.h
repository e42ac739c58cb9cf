// SPDX-License-Identifier: GPL-2.0-or-later
// What tuilage-asm does about signals: a file size limit is a write error
// rather than a death, and a save cut short by SIGINT, SIGTERM or SIGHUP
// leaves no temporary file behind, no file half rewritten and no files of one
// save some old, some new.
#pragma once

#include "files/file_io.h"

namespace tuilage {

// Ignores SIGXFSZ and installs the handlers; a signal already ignored (nohup) stays so.
void installSignalHandling();

// What the saves tell the handlers: the steps that take every file of the save
// under way back to what it was.
extern const SaveHooks signalSafeSaves;

}  // namespace tuilage
