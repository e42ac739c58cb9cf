// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm tiles: the tile listing of a sheet picture or of the built-in
// sheet, with a warning for whatever of the picture the listing cannot show.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/listing_options.h"
#include "cli/texts.h"
#include "listing/listings.h"
#include "picture/picture.h"
#include "picture/picture_formats.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption,   checkOption,  crlfOption,   syntaxOption,
                              labelOption, formatOption, strictOption, headerOption};

// The built-in sheet's coloured pixels, named by tile: where a game's tiles
// differ from what the editor and render draw.
void warnAboutBuiltInColours(Invocation& invocation, const Bitmap& sheet) {
    long count = 0;
    std::string tiles;
    for (int tile = 0; tile < sheetTiles * sheetTiles; ++tile) {
        const int left = tile % sheetTiles * tileSize, top = tile / sheetTiles * tileSize;
        long inTile = 0;
        for (int y = top; y < top + tileSize; ++y) {
            for (int x = left; x < left + tileSize; ++x) {
                const Rgb pixel = sheet.readPixel(x, y);
                if (pixel != clBlack && pixel != clWhite) ++inTile;
            }
        }
        if (inTile == 0) continue;
        count += inTile;
        tiles += (tiles.empty() ? "" : ", ") + std::to_string(tile);
    }
    if (count == 0) return;
    invocation.warn(fillText(text::builtInOtherColours, {std::to_string(count), tiles}));
}

Bitmap readSheet(Invocation& invocation, const std::optional<std::string>& path) {
    if (!path) {
        Bitmap sheet = loadSheet(invocation, path);
        warnAboutBuiltInColours(invocation, sheet);
        return sheet;
    }
    Picture picture = loadSheetPicture(invocation, *path);
    if (picture.kind() != PictureKind::bitmap) {
        // Used as a bitmap, such a picture is an empty one.
        invocation.warn(fillText(
            picture.kind() == PictureKind::icon ? text::iconAsEmptySheet : text::metafileAsEmptySheet,
            {*path}));
        return std::move(picture.asBitmap());
    }
    Bitmap sheet = std::move(picture.asBitmap());
    warnAboutSheetSize(invocation, *path, sheet);
    warnAboutColours(invocation, *path, sheet, sheetPixels, sheetPixels);
    return sheet;
}

int run(Invocation& invocation) {
    const std::optional<std::string> path = invocation.optionalOperand("SHEET");
    const OutputFormat format = outputFormat(invocation);
    ListingStyle style = listingStyle(invocation, listingSyntaxes);
    style.source = path.value_or("");
    // C names the array "tiles" when no label does.
    const std::string cName =
        headerName(invocation, style.syntax,
                   style.label.empty() && !syntaxRow(style.syntax).assembler ? std::string_view("tiles")
                                                                             : std::string_view(style.label));
    const Bitmap sheet = readSheet(invocation, path);
    if (format == OutputFormat::bin) {
        const std::vector<std::uint8_t> bytes = tileBytes(sheet);
        return invocation.deliver(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  Invocation::Output::binary);
    }
    CHeader header;
    header.addBytes(cName, listingBytes);
    return deliverListing(invocation, tileListing(sheet, style), std::move(header));
}

// Every format the table of picture formats names.
const std::string summary =
    fillText("the tile listing of the picture SHEET (%s),\nor of the built-in default sheet",
             {pictureExtensionList()});

}  // namespace

const Command tilesCommand{
    "tiles",
    summary,
    "[SHEET] [--syntax SYNTAX] [--label NAME] [--header FILE.h] [-f text|bin] [--strict] [-o OUT | --check "
    "FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
