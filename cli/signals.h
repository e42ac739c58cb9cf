// What tuilage-asm does about signals: a file size limit is a write error
// rather than a death, and a save cut short by SIGINT, SIGTERM or SIGHUP
// leaves no temporary file behind and no file half rewritten.
#pragma once

#include "platform/file_io.h"

namespace tuilage {

// Ignores SIGXFSZ and installs the handlers; a signal already ignored (nohup) stays so.
void installSignalHandling();

// What the saves tell the handlers: the one temporary name they remove, the
// one file rewritten in place whose old bytes they write back.
extern const SaveHooks signalSafeSaves;

}  // namespace tuilage
