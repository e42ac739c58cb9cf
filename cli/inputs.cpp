// SPDX-License-Identifier: GPL-2.0-or-later
// The inputs tuilage-asm's commands share.
#include "cli/inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/texts.h"
#include "picture/decoders.h"
#include "picture/picture.h"
#include "platform/error.h"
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

std::string overCapText(const std::string& path, const PictureTooLarge& e) {
    const bool side = e.width() > static_cast<std::uint64_t>(Bitmap::maxSide) ||
                      e.height() > static_cast<std::uint64_t>(Bitmap::maxSide);
    return fillText(side ? text::pictureOverSideCap : text::pictureOverCap,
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
    const std::string x = std::to_string(firstX), y = std::to_string(firstY);
    invocation.warn(count == 1 ? fillText(text::oneOtherColour, {path, x, y, colour})
                               : fillText(text::otherColours, {path, std::to_string(count), x, y, colour}));
}

Bitmap loadSheet(Invocation& invocation, const std::optional<std::string>& path) {
    if (!path) return decodeBmp(defaultSheetBmp());
    Picture picture = loadSheetPicture(invocation, *path);
    return std::move(picture.asBitmap());
}

}  // namespace tuilage
