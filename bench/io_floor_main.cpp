// SPDX-License-Identifier: GPL-2.0-or-later
// The floor of unrender's whole process: linked as tuilage-asm is, it reads the
// picture IN whole and writes a level file's worth of bytes to OUT, as tuilage-asm writes.
#include <cstdio>
#include <string>
#include <vector>

#include "files/file_io.h"
#include "level/level_file.h"
#include "picture/picture.h"

int main(int argc, char** argv) {
    using namespace tuilage;
    if (argc != 3) {
        std::fputs("usage: io-floor-program IN OUT\n", stderr);
        return 2;
    }
    std::vector<std::uint8_t> bytes;
    if (readFileCapped(argv[1], maxPictureStreamBytes, bytes) != ReadResult::ok) return 1;
    const std::string level = levelFileText(CellMap{});
    writeFilesAtomic(std::vector<FileWrite>{{argv[2], level}}, Durability::unsynced);
    return 0;
}
