// SPDX-License-Identifier: GPL-2.0-or-later
// The inputs tuilage-asm's commands share.
#include "cli/inputs.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

#include "cli/texts.h"
#include "level/level_file.h"
#include "picture/decoders.h"
#include "picture/picture.h"
#include "platform/error.h"
#include "platform/fill_text.h"
#include "platform/int_conv.h"
#include "resources/embedded.h"

namespace tuilage {

namespace {

// Whether at least half the fields of a level's first line read as numbers:
// a level with a slip of the pen does, a map, a listing or a picture does not.
bool mostlyFields(std::string_view line) {
    int numbers = 0;
    for (int column = 0; column < levelColumns; ++column) {
        try {
            // Only whether the conversion throws matters here; the number itself is dropped.
            static_cast<void>(textToInt(readField(line, column)));
            ++numbers;
        } catch (const Error&) {
        }
    }
    // Doubling avoids rounding: of 64 columns, 32 numbers pass and 31 do not.
    return 2 * numbers >= levelColumns;
}

// The start of a line as a message shows it: at most 40 characters.
std::string shownStart(std::string_view line) {
    constexpr std::size_t shown = 40;
    return std::string(line.substr(0, shown)) + (line.size() > shown ? "..." : "");
}

}  // namespace

LineList readLevelText(Invocation& invocation, const std::string& path) {
    LineList lines;
    if (path == "-") {
        lines.loadFromDescriptor(STDIN_FILENO, path);
    } else {
        lines.loadFromFile(path);
    }
    // Noted here so that callers need not do it, and before any output is delivered.
    invocation.noteInput(path);
    // An editor's UTF-8 mark is no part of the first field.
    constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";
    // The size test guards line(0) on empty input. A first line shorter than the mark gives a
    // shorter substr, which does not match.
    if (lines.size() > 0 && lines.line(0).substr(0, byteOrderMark.size()) == byteOrderMark) {
        // The list is rebuilt through a vector of its own, which clear() leaves intact.
        std::vector<std::string> all = lines.lines();
        all[0].erase(0, byteOrderMark.size());
        lines.clear();
        for (std::string& line : all) lines.append(std::move(line));
    }
    return lines;
}

namespace {

std::string overCapText(const std::string& path, const PictureTooLarge& e) {
    // A picture over both caps is reported as over the side cap, since the side is tested first;
    // the same flag picks the limit quoted in the message.
    const bool side = e.width() > static_cast<std::uint64_t>(Bitmap::maxSide) ||
                      e.height() > static_cast<std::uint64_t>(Bitmap::maxSide);
    return fillText(side ? text::pictureOverSideCap : text::pictureOverCap,
                    {path, std::to_string(e.width()), std::to_string(e.height()),
                     std::to_string(side ? static_cast<std::uint64_t>(Bitmap::maxSide) : Bitmap::maxPixels)});
}

}  // namespace

Picture loadSheetPicture(Invocation& invocation, const std::string& path, const DeclaredSizeCheck& check) {
    // Only PictureTooLarge is reworded here; other exceptions pass through unchanged. The path is
    // noted only once the picture has loaded.
    try {
        Picture picture = loadPicture(path, FileKinds::any, check);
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
    // Both bounds are clipped to the picture, so a smaller one is never read past its edge; its
    // missing part is left to the size warnings.
    const int shownWidth = std::min(picture.width(), width);
    for (int y = 0; y < std::min(picture.height(), height); ++y) {
        const Rgb* row = picture.row(y);
        for (int x = 0; x < shownWidth; ++x) {
            const Rgb pixel = row[x];
            if (pixel == clBlack || pixel == clWhite) continue;
            // Only the first hit stores its place. The scan goes row by row, so that is the
            // leftmost such pixel of the topmost row that has one.
            if (count++ == 0) {
                firstX = x;
                firstY = y;
            }
        }
    }
    if (count == 0) return;
    // Room for "#", six hex digits and the closing null.
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%06X", static_cast<unsigned>(picture.readPixel(firstX, firstY)));
    const std::string x = std::to_string(firstX), y = std::to_string(firstY);
    invocation.warn(count == 1 ? fillText(text::oneOtherColour, {path, x, y, colour})
                               : fillText(text::otherColours, {path, std::to_string(count), x, y, colour}));
}

Bitmap loadSheet(Invocation& invocation, const std::optional<std::string>& path) {
    if (!path) return decodeBmp(defaultSheetBmp());
    Picture picture = loadSheetPicture(invocation, *path);
    // picture is local and about to go, so its bitmap can be moved out instead of copied.
    return std::move(picture.asBitmap());
}

void forEachCell(const LineList& lines, const std::string& path,
                 const std::function<void(int, int, std::int32_t)>& store) {
    // Goes up only after store returns, so when an Error arrives it is the index of the cell that
    // failed. With 64 columns, 130 means column 2, row 2.
    int next = 0;  // the cell being read, row by row
    // Tells an Error of the caller's store from one raised while reading a field: it stays true
    // when store throws, and that Error is passed on without a cell's place added.
    bool storing = false;
    try {
        loadLevelCells([&lines](int row) { return lines.line(static_cast<std::size_t>(row)); },
                       [&](int column, int row, std::int32_t value) {
                           storing = true;
                           store(column, row, value);
                           storing = false;
                           ++next;
                       });
    } catch (const Error& e) {
        if (storing) throw;
        const int column = next % levelColumns, row = next / levelColumns;
        // Only a failure in the first row questions the kind of file; once that row has been read
        // in full, the file counts as a level and the fault is a single cell's.
        if (row == 0 && !mostlyFields(lines.line(0))) {
            throw Error(fillText(text::notALevelFile, {inputName(path), shownStart(lines.line(0))}));
        }
        throw Error(
            fillText(text::cellAtLine,
                     {inputName(path), std::to_string(row + 1),
                      fillText(text::cellAt, {std::to_string(column), std::to_string(row)}) + e.message()}));
    }
}

CellMap readLevelMap(Invocation& invocation, const std::string& path) {
    CellMap map;
    // An Error leaves before the return, so a caller never gets a half-filled map. The temporary
    // LineList lives until the whole call ends.
    forEachCell(readLevelText(invocation, path), path,
                [&map](int column, int row, std::int32_t value) { map.set(column, row, value); });
    return map;
}

namespace {

// "columns 128 to 199", "row 90".
std::string span(std::string_view what, int first, int last) {
    if (first == last) return fillText(text::oneSheetLine, {what, std::to_string(first)});
    return fillText(text::sheetLines, {what, std::to_string(first), std::to_string(last)});
}

}  // namespace

namespace {

// "columns ... and rows ..." put into pattern; empty when there are none.
std::string joinedParts(std::string_view pattern, const std::vector<std::string>& parts) {
    if (parts.empty()) return std::string();
    // Expects at most two parts, one for columns and one for rows; of a longer list only the first
    // would be shown.
    return fillText(pattern, {parts.size() == 2 ? fillText(text::twoParts, {parts[0], parts[1]}) : parts[0]});
}

// "SHEET: sheet of W x H pixels, not 128 x 128: " and the nonempty statements, "; " between them.
void warnSheetSize(Invocation& invocation, const std::string& path, const Bitmap& sheet,
                   const std::vector<std::string>& statements) {
    std::string said;
    for (const std::string& statement : statements) {
        if (statement.empty()) continue;
        // Joins from the left: three statements become the first two joined, then that text joined
        // with the third.
        said = said.empty() ? statement : fillText(text::droppedAndWhite, {said, statement});
    }
    invocation.warn(fillText(text::sheetNotSheetSize,
                             {path, std::to_string(sheet.width()), std::to_string(sheet.height()), said}));
}

}  // namespace

void warnAboutSheetSize(Invocation& invocation, const std::string& path, const Bitmap& sheet) {
    const int width = sheet.width(), height = sheet.height();
    if (width == sheetPixels && height == sheetPixels) return;
    // Handled before the spans: an empty sheet would otherwise be described by ranges that start
    // at 0.
    if (sheet.empty()) {
        warnSheetSize(invocation, path, sheet, {std::string(text::everyTileWhite)});
        return;
    }
    std::vector<std::string> dropped, white;
    // The two directions are judged apart, so a sheet can both lose and lack pixels: 200 x 100
    // drops columns 128 to 199 and reads rows 100 to 127 as white.
    if (width > sheetPixels) dropped.push_back(span("column", sheetPixels, width - 1));
    if (height > sheetPixels) dropped.push_back(span("row", sheetPixels, height - 1));
    if (width < sheetPixels) white.push_back(span("column", width, sheetPixels - 1));
    if (height < sheetPixels) white.push_back(span("row", height, sheetPixels - 1));
    warnSheetSize(invocation, path, sheet,
                  {joinedParts(text::partsDropped, dropped), joinedParts(text::partsWhite, white)});
}

void warnAboutDrawnSheetSize(Invocation& invocation, const std::string& path, const Bitmap& sheet) {
    const int width = sheet.width(), height = sheet.height();
    if (width == sheetPixels && height == sheetPixels) return;
    if (sheet.empty()) {
        warnSheetSize(invocation, path, sheet, {std::string(text::everyCellOutsideSheet)});
        return;
    }
    // A cell's tile is (value / 16, value % 16) in tiles: no value reaches a
    // column past 128, and the highest, 999, reaches row 62's pixels alone.
    constexpr int highestCell = 999;
    // 999 / 16 is 62, so 63 rows of tiles, 8 pixels each, can be reached: 504 pixel rows.
    constexpr int reachedRows = (highestCell / sheetTiles + 1) * tileSize;
    std::vector<std::string> unused, high, outside;
    if (width > sheetPixels) unused.push_back(span("column", sheetPixels, width - 1));
    // Rows past 128 are split at reachedRows. A height of 600 gives 128 to 503 for high cells and
    // 504 to 599 as never drawn; a height of 300 gives 128 to 299 and nothing unused.
    if (height > sheetPixels) high.push_back(span("row", sheetPixels, std::min(height, reachedRows) - 1));
    if (height > reachedRows) unused.push_back(span("row", reachedRows, height - 1));
    if (width < sheetPixels) outside.push_back(span("column", width, sheetPixels - 1));
    if (height < sheetPixels) outside.push_back(span("row", height, sheetPixels - 1));
    warnSheetSize(
        invocation, path, sheet,
        {joinedParts(text::partsDrawnForHighTiles, high), joinedParts(text::partsNeverDrawn, unused),
         joinedParts(text::partsDrawnOutside, outside)});
}

}  // namespace tuilage
