// SPDX-License-Identifier: GPL-2.0-or-later
// The inputs tuilage-asm's commands share.
#include "cli/inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "picture/decoders.h"
#include "picture/picture.h"
#include "platform/error.h"
#include "platform/fill_text.h"
#include "resources/embedded.h"

namespace tuilage {

LineList readLevelText(Invocation& invocation, const std::string& path) {
    LineList lines;
    if (path == "-") {
        lines.loadFromDescriptor(STDIN_FILENO, path);
    } else {
        lines.loadFromFile(path);
    }
    invocation.noteInput(path);
    // An editor's UTF-8 mark is no part of the first field.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    if (lines.size() > 0 && lines.line(0).substr(0, byteOrderMark.size()) == byteOrderMark) {
        std::vector<std::string> all = lines.lines();
        all[0].erase(0, byteOrderMark.size());
        lines.clear();
        for (std::string& line : all) lines.append(std::move(line));
    }
    return lines;
}

namespace {

constexpr std::string_view pictureOverCap = "%s: picture of %s × %s pixels is over the cap of %s";
constexpr std::string_view pictureOverSideCap = "%s: picture of %s × %s pixels is over the cap of %s a side";

std::string overCapText(const std::string& path, const PictureTooLarge& e) {
    const bool side = e.width() > static_cast<std::uint64_t>(Bitmap::maxSide) ||
                      e.height() > static_cast<std::uint64_t>(Bitmap::maxSide);
    return fillText(side ? pictureOverSideCap : pictureOverCap,
                    {path, std::to_string(e.width()), std::to_string(e.height()),
                     std::to_string(side ? static_cast<std::uint64_t>(Bitmap::maxSide) : Bitmap::maxPixels)});
}

}  // namespace

Picture loadSheetPicture(Invocation& invocation, const std::string& path) {
    try {
        Picture picture = loadPicture(path);
        invocation.noteInput(path);
        return picture;
    } catch (const PictureTooLarge& e) {
        throw Error(overCapText(path, e));
    }
}

void warnAboutColours(Invocation& invocation, const std::string& path, const Bitmap& picture, int width,
                      int height) {
    long count = 0;
    int firstX = 0, firstY = 0;
    for (int y = 0; y < std::min(picture.height(), height); ++y) {
        for (int x = 0; x < std::min(picture.width(), width); ++x) {
            const Rgb pixel = picture.readPixel(x, y);
            if (pixel == clBlack || pixel == clWhite) continue;
            if (count++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (count == 0) return;
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(picture.readPixel(firstX, firstY)));
    const std::string at = std::to_string(firstX) + ", " + std::to_string(firstY) + ": " + colour;
    invocation.warn(path + ": " +
                    (count == 1 ? "1 pixel of another colour read as white (at " + at + ")"
                                : std::to_string(count) +
                                      " pixels of other colours read as white (first at " + at + ")"));
}

Bitmap loadSheet(Invocation& invocation, const std::optional<std::string>& path) {
    if (!path) return decodeBmp(defaultSheetBmp());
    Picture picture = loadSheetPicture(invocation, *path);
    return std::move(picture.asBitmap());
}

}  // namespace tuilage
