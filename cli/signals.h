// What tuilage-asm does about signals: a file size limit is a write error
// rather than a death, and a save cut short by SIGINT, SIGTERM or SIGHUP
// leaves no temporary file behind.
#pragma once

namespace tuilage {

// Ignores SIGXFSZ and installs the handlers; a signal already ignored (nohup) stays so.
void installSignalHandling();

// The TemporaryNameHook of the saves: the one name the handlers remove.
void noteTemporaryName(int folderFd, const char* name);

}  // namespace tuilage
