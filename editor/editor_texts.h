// SPDX-License-Identifier: GPL-2.0-or-later
// The window's own texts beyond the platform's: the tips under the pointer
// and what the program prints for --help and --version.
#pragma once

namespace tuilage::text {

// %1 the tile number, %2 and %3 its sheet column and row.
inline constexpr const char* sheetTip = "tuile %1 (%2,%3)";
// %1 and %2 the cell's column and row, %3 the tile number it holds.
inline constexpr const char* levelTip = "case %1,%2 : tuile %3";

// %s the extensions opened as pictures, "bmp, ico, ...".
inline constexpr const char* usage =
    "Usage: tuilage [FILE...]\n"
    "       tuilage --help | --version\n"
    "\n"
    "Opens the tile and level editor. Each FILE is opened in order once the\n"
    "window is shown: a picture (%s) as the tile\n"
    "sheet, any other file as a level file. Files dropped on the window are\n"
    "opened the same way. Use -- before names that start with '-'.\n";

}  // namespace tuilage::text
