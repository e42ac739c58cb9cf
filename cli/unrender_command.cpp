// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm unrender: level pictures back to their levels, each cell the
// tile of a sheet that draws it, or numbered by a sheet that their new cells join.
#include <filesystem>
#include <set>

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
                                "write the pictures' distinct cells as a new sheet, after the\n"
                                "tiles of --sheet when given, and number the levels' cells by it"};
constexpr Option folderOption{"-d", "DIR",
                              "write each picture's level as DIR/NAME.txt, NAME the picture's\n"
                              "file name less its extension: many pictures, one sheet"};
constexpr Option options[] = {outOption, sheetOption, sheetOutOption, folderOption, strictOption};

void refuseSize(const std::string& path, std::uint64_t width, std::uint64_t height) {
    if (width != levelWidthPixels || height != levelHeightPixels)
        throw Error(
            fillText(text::notLevelPictureSize, {path, std::to_string(width), std::to_string(height)}));
}

// The picture's own pixels, an icon's largest image included; over the pixel
// caps refused, and of another size than a level's from its header already.
Bitmap readPicture(Invocation& invocation, const std::string& path) {
    Picture picture = loadSheetPicture(
        invocation, path, [&path](const DeclaredSize& size) { refuseSize(path, size.width, size.height); });
    if (picture.kind() == PictureKind::metafile) throw Error(fillText(text::metafileHasNoPixels, {path}));
    refuseSize(path, static_cast<std::uint64_t>(picture.width()),
               static_cast<std::uint64_t>(picture.height()));
    return std::move(picture).takeShown();
}

// "cell (12, 5) matches no tile of SHEET", "cell (12, 5) and 37 others match no tile of SHEET".
std::string unmatchedText(const std::string& path, const std::vector<std::pair<int, int>>& unmatched,
                          std::string_view sheet) {
    const std::string column = std::to_string(unmatched.front().first);
    const std::string row = std::to_string(unmatched.front().second);
    if (unmatched.size() == 1) return fillText(text::cellMatchesNoTile, {path, column, row, sheet});
    return fillText(text::cellsMatchNoTile, {path, column, row, std::to_string(unmatched.size() - 1), sheet});
}

// Warns about the colours read as white: those of the cells matched as drawn were not.
void warnAboutReadColours(Invocation& invocation, const std::string& path, const Bitmap& read,
                          const MatchedCells& matched) {
    if (matched.matchedAsDrawn.empty()) {
        warnAboutColours(invocation, path, read, levelWidthPixels, levelHeightPixels);
        return;
    }
    Bitmap picture = read;
    for (const auto& [column, row] : matched.matchedAsDrawn) {
        for (int y = 0; y < tileSize; ++y) {
            for (int x = 0; x < tileSize; ++x) {
                const int px = column * tileSize + x, py = row * tileSize + y;
                picture.setPixel(px, py, reduceToBlackWhite(picture.readPixel(px, py)));
            }
        }
    }
    warnAboutColours(invocation, path, picture, levelWidthPixels, levelHeightPixels);
}

// The looks that say which tiles of start keep their numbers: a tile wholly
// outside a small sheet has no pixels to keep, though it draws a checkerboard.
std::array<CellPattern, 256> keptLooks(std::array<CellPattern, 256> looks, const Bitmap& start) {
    for (int tile = 0; tile < 256; ++tile) {
        if (tile % sheetTiles * tileSize >= start.width() || tile / sheetTiles * tileSize >= start.height())
            looks[static_cast<std::size_t>(tile)] = blankPattern;
    }
    return looks;
}

std::string_view asText(const std::vector<std::uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

// Where each picture's level goes: -o for one picture, else DIR/NAME.txt.
std::vector<std::string> levelPaths(const Invocation& invocation) {
    const std::vector<std::string>& pictures = invocation.operands();
    const std::optional<std::string> folder = invocation.value(folderOption);
    if (!folder) {
        if (pictures.size() > 1 && invocation.has(outOption))
            throw UsageError{std::string(text::manyPicturesNeedFolder)};
        invocation.oneOperand("PICTURE");
        const std::optional<std::string> out = invocation.value(outOption);
        if (!out) throw UsageError{fillText(text::needsOutput, {"unrender", "LEVEL.txt"})};
        return {*out};
    }
    if (invocation.has(outOption)) throw UsageError{std::string(text::outAndFolder)};
    if (pictures.empty()) throw UsageError{fillText(text::needsOne, {"unrender", "PICTURE"})};
    std::vector<std::string> paths;
    for (const std::string& picture : pictures) {
        if (picture == "-") throw UsageError{std::string(text::folderNeedsNames)};
        const std::string stem = std::filesystem::path(picture).stem().string();
        paths.push_back((std::filesystem::path(*folder) / (stem + ".txt")).string());
        const auto same = std::find(paths.begin(), paths.end() - 1, paths.back());
        if (same != paths.end() - 1) {
            throw UsageError{
                fillText(text::twoLevelsOneFile,
                         {pictures[static_cast<std::size_t>(same - paths.begin())], picture, paths.back()})};
        }
    }
    return paths;
}

int run(Invocation& invocation) {
    const std::vector<std::string> outputs = levelPaths(invocation);
    const std::vector<std::string>& pictures = invocation.operands();
    const std::optional<std::string> sheetPath = invocation.value(sheetOption);
    const std::optional<std::string> sheetOut = invocation.value(sheetOutOption);
    // Other names of one file are refused when both are written, as any two outputs of one file are.
    if (sheetOut && std::find(outputs.begin(), outputs.end(), *sheetOut) != outputs.end()) {
        throw UsageError{invocation.has(folderOption) ? fillText(text::sheetOutIsLevel, {*sheetOut})
                                                      : std::string(text::outIsSheetOut)};
    }

    // A new sheet starts from --sheet's tiles or from nothing; matching alone, from the built-in sheet.
    const std::optional<Bitmap> start =
        sheetPath || !sheetOut ? std::optional<Bitmap>(loadSheet(invocation, sheetPath)) : std::nullopt;
    const std::array<CellPattern, 256> looks =
        start ? tileLooks(CellDrawer(*start)) : std::array<CellPattern, 256>{};
    SharedSheet shared(looks, sheetPath ? keptTiles(keptLooks(looks, *start)) : 1);

    std::vector<std::string> levels;
    for (const std::string& path : pictures) {
        const Bitmap picture = readPicture(invocation, path);
        const PictureCells read = levelPictureCellsBothWays(picture);
        const std::vector<CellPattern>& cells = read.pureBlack;
        const std::vector<CellPattern>& drawn = read.asDrawn;
        const MatchedCells matched = sheetOut ? shared.add(cells, drawn) : matchCells(cells, drawn, looks);
        if (!matched.unmatched.empty()) {
            throw Error(unmatchedText(path, matched.unmatched, sheetPath ? *sheetPath : text::builtInSheet));
        }
        if (shared.tileCount() > 256) {
            if (!sheetPath && pictures.size() == 1) {
                // One picture's own sheet: its distinct cells counted, as the picture shows them.
                const bool blankSeen = std::find(cells.begin(), cells.end(), blankPattern) != cells.end();
                const std::size_t distinct = shared.added().size() + (blankSeen ? 1 : 0);
                throw Error(fillText(blankSeen ? text::tooManyDistinctCells : text::tooManyCellsWithBlank,
                                     {path, std::to_string(distinct)}));
            }
            throw Error(fillText(text::sheetFull,
                                 {path, std::to_string(shared.tileCount()), std::to_string(shared.kept()),
                                  std::to_string(shared.added().size())}));
        }
        warnAboutReadColours(invocation, path, picture, matched);
        levels.push_back(levelFileText(matched.map));
    }

    std::vector<std::uint8_t> png;
    std::vector<FileWrite> files;
    if (sheetOut) {
        // The kept tiles as --sheet has them, colours and all; the new ones in black and white.
        Bitmap sheet(sheetPixels, sheetPixels, clWhite);
        if (start && sheetPath) sheet.copyRect(*start, Rect{0, 0, sheetPixels, sheetPixels}, 0, 0);
        drawPatterns(sheet, shared.added(), shared.kept());
        png = encodePng(sheet);
        files.push_back({*sheetOut, asText(png)});
    }
    if (!invocation.has(folderOption)) {
        // Both or neither, the level taking its place last.
        return invocation.deliver(levels.front(), Invocation::Output::text, files);
    }
    for (std::size_t i = 0; i < levels.size(); ++i) files.push_back({outputs[i], levels[i]});
    return invocation.deliverFiles(files);
}

// The formats of the table of picture formats that hold pixels.
const std::string summary = fillText(
    "the level text files of the 512 x 256 level pictures PICTURE...\n"
    "(%s): each cell the first tile that SHEET (default:\n"
    "built-in sheet) draws the same, or with --sheet-out numbered by a\n"
    "new sheet, SHEET's tiles and then the pictures' other distinct cells;\n"
    "one picture to -o, many to -d. Only pure black pixels are read as\n"
    "black, save in a cell that is a sheet's tile in its colours",
    {pictureExtensionList(Listed::withPixels)});

}  // namespace

const Command unrenderCommand{
    "unrender",
    summary,
    "PICTURE... [--sheet SHEET] [--sheet-out SHEET.png] [--strict] (-o LEVEL.txt | -d DIR)",
    options,
    run,
};

}  // namespace tuilage
