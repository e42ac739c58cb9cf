// SPDX-License-Identifier: GPL-2.0-or-later
// The inputs tuilage-asm's commands share: a level text file (or standard
// input for "-") walked cell by cell, and a tile sheet picture; each noted as
// an input of the invocation, which no output may replace.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>

#include "cli/options.h"
#include "files/line_list.h"
#include "level/level_file.h"
#include "picture/bitmap.h"
#include "picture/picture.h"

namespace tuilage {

// The level text file as the editor's text area holds it after loading it,
// less a UTF-8 byte order mark at its start; "-" reads standard input.
LineList readLevelText(Invocation& invocation, const std::string& path);

// Walks the cells in the editor's load order, stopping at the first bad
// field: "LEVEL:LINE: cell (C, R): " before the editor's text for it, or, for
// a file whose first line holds no level's fields (a map, a listing),
// "LEVEL: not a tuilage level file: line 1 is '...'".
void forEachCell(const LineList& lines, const std::string& path,
                 const std::function<void(int, int, std::int32_t)>& store);
// The cells of the level file at path ("-": standard input), read as forEachCell reads them.
CellMap readLevelMap(Invocation& invocation, const std::string& path);

// Warns about the pixels of picture's top-left width x height that are neither
// pure black nor pure white, which the tile listing reads as white: their count
// and the first of them, row by row.
void warnAboutColours(Invocation& invocation, const std::string& path, const Bitmap& picture, int width,
                      int height);

// Warns about a sheet that is not 128 x 128: what of it is dropped, and what
// reads as white, as the tile listing reads it.
void warnAboutSheetSize(Invocation& invocation, const std::string& path, const Bitmap& sheet);
// The same for a sheet render draws with: the rows past 128 that cells 256
// and up draw, what no cell reaches, and what draws as outside the sheet.
void warnAboutDrawnSheetSize(Invocation& invocation, const std::string& path, const Bitmap& sheet);

// The sheet picture at path (any of pictureFormats) as loadPicture reads
// it: a FIFO or a pipe as cat reads it; a picture over the pixel caps is
// refused as "SHEET: picture of W × H pixels is over the cap of N".
// check as loadPicture takes it.
Picture loadSheetPicture(Invocation& invocation, const std::string& path,
                         const DeclaredSizeCheck& check = {});

// That picture as a bitmap, or the built-in sheet.
Bitmap loadSheet(Invocation& invocation, const std::optional<std::string>& path);

}  // namespace tuilage
