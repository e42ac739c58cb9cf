// Reading a listing back: the tile listing to its sheet, the level listing to
// its level file, whatever the syntax it was written in.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "level/level_state.h"
#include "platform/bitmap.h"

namespace tuilage {

// Largest listing read at all: far above any listing of 2048 numbers.
inline constexpr std::size_t maxListingBytes = std::size_t{16} << 20;

// What a reader takes: lines ended by LF, CR LF or a lone CR; on each, any
// number of labels ("name:" or "name::"), then at most one data directive
// (.db, db, defb or .byte in any letter case) with numbers separated by ","
// (decimal, 0x1F, $1F, 1Fh, %101, 0b101 or 101b, "-" before any), then at
// most a comment from ";". Blank and comment-only lines may come anywhere.
// Errors are "NAME:LINE: what is wrong", name being how the caller calls it.

// The 128 x 128 black-and-white sheet of a tile listing: byte i is pixel row
// i % 8 of tile i / 8, the high bit the leftmost pixel, a set bit black.
// Tiles past the last byte stay white. Raises on a line it cannot read, a
// number outside 0..255, no bytes at all and more than 2048.
Bitmap readTileListing(std::string_view text, std::string_view name);

// The map of a level listing: exactly 2048 numbers, the cells row by row,
// each one a level file can hold (-99..999).
CellMap readLevelListing(std::string_view text, std::string_view name);

// The level file of map exactly as the editor saves it: 32 lines, CR LF after each.
std::string levelFileText(const CellMap& map);

}  // namespace tuilage
