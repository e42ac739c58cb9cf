// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm unrender: a level picture back to its level, each cell the tile
// of a sheet that draws it, or the picture's distinct cells made a new sheet.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/texts.h"
#include "files/file_io.h"
#include "level/picture_cells.h"
#include "listing/readers.h"
#include "listing/texts.h"
#include "picture/picture.h"
#include "picture/picture_formats.h"
#include "picture/png_writer.h"
#include "platform/error.h"

namespace tuilage {
namespace {

constexpr Option sheetOutOption{"--sheet-out", "SHEET.png",
                                "write the picture's distinct cells as a new sheet and number\n"
                                "the level's cells by it"};
constexpr Option options[] = {outOption, sheetOption, sheetOutOption, strictOption};

// The picture's own pixels, an icon's largest image included; over the pixel caps refused.
Bitmap readPicture(Invocation& invocation, const std::string& path) {
    Picture picture = loadSheetPicture(invocation, path);
    if (picture.kind() == PictureKind::metafile) throw Error(fillText(text::metafileHasNoPixels, {path}));
    const Bitmap& pixels = picture.shown();
    if (pixels.width() != levelWidthPixels || pixels.height() != levelHeightPixels) {
        throw Error(fillText(text::notLevelPictureSize,
                             {path, std::to_string(pixels.width()), std::to_string(pixels.height())}));
    }
    return pixels;
}

// "cell (12, 5) matches no tile of SHEET", "cell (12, 5) and 37 others match no tile of SHEET".
std::string unmatchedText(const std::string& path, const std::vector<std::pair<int, int>>& unmatched,
                          std::string_view sheet) {
    const std::string column = std::to_string(unmatched.front().first);
    const std::string row = std::to_string(unmatched.front().second);
    if (unmatched.size() == 1) return fillText(text::cellMatchesNoTile, {path, column, row, sheet});
    return fillText(text::cellsMatchNoTile, {path, column, row, std::to_string(unmatched.size() - 1), sheet});
}

std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("PICTURE");
    const std::optional<std::string> out = invocation.value(outOption);
    if (!out) throw UsageError{fillText(text::needsOutput, {"unrender", "LEVEL.txt"})};
    const std::optional<std::string> sheetPath = invocation.value(sheetOption);
    const std::optional<std::string> sheetOut = invocation.value(sheetOutOption);
    if (sheetPath && sheetOut) throw UsageError{std::string(text::sheetAndSheetOut)};
    // Other names of one file are refused when both are written, as any two outputs of one file are.
    if (sheetOut && *sheetOut == *out) throw UsageError{std::string(text::outIsSheetOut)};

    const Bitmap picture = readPicture(invocation, path);
    warnAboutColours(invocation, path, picture, levelWidthPixels, levelHeightPixels);
    const std::vector<CellPattern> cells = levelPictureCells(picture);

    if (!sheetOut) {
        const Bitmap sheet = loadSheet(invocation, sheetPath);
        const MatchedCells matched = matchCells(cells, tileLooks(CellDrawer(sheet)));
        if (!matched.unmatched.empty()) {
            throw Error(unmatchedText(path, matched.unmatched, sheetPath ? *sheetPath : text::builtInSheet));
        }
        return invocation.deliver(levelFileText(matched.map));
    }

    const CollectedCells collected = collectCells(cells);
    if (collected.tiles.size() > 256) {
        const std::size_t distinct = collected.tiles.size() - (collected.blankSeen ? 0 : 1);
        throw Error(fillText(collected.blankSeen ? text::tooManyDistinctCells : text::tooManyCellsWithBlank,
                             {path, std::to_string(distinct)}));
    }
    const std::vector<std::uint8_t> png = encodePng(patternSheet(collected.tiles));
    // Both or neither, the level taking its place last.
    const FileWrite sheetFile{*sheetOut, asText(png)};
    return invocation.deliver(levelFileText(collected.map), Invocation::Output::text, {&sheetFile, 1});
}

// The formats of the table of picture formats that hold pixels.
const std::string summary = fillText(
    "the level text file of the 512 x 256 level picture\n"
    "PICTURE (%s): each cell the first tile that\n"
    "SHEET (default: built-in sheet) draws the same, or with --sheet-out\n"
    "the tile of a new sheet of the picture's distinct cells; only pure\n"
    "black pixels are read as black",
    {pictureExtensionList(Listed::withPixels)});

}  // namespace

const Command unrenderCommand{
    "unrender", summary, "PICTURE [--sheet SHEET | --sheet-out SHEET.png] [--strict] -o LEVEL.txt",
    options,    run,
};

}  // namespace tuilage
