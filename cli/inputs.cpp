// The inputs tuilage-asm's commands share.
#include "cli/inputs.h"

#include <unistd.h>

#include "platform/decoders.h"
#include "platform/picture.h"
#include "resources/embedded.h"

namespace tuilage {

LineList readLevelText(const std::string& path) {
    LineList lines;
    if (path == "-") {
        lines.loadFromDescriptor(STDIN_FILENO, path);
    } else {
        lines.loadFromFile(path);
    }
    return lines;
}

Bitmap loadSheet(const std::optional<std::string>& path) {
    if (!path) return decodeBmp(defaultSheetBmp());
    Picture picture = loadPicture(*path);
    return std::move(picture.asBitmap());
}

}  // namespace tuilage
