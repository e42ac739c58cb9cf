// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a listing back: the tile listing to its sheet, the level listing to
// its level file, whatever the syntax or the assembler it was written for.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "level/level_state.h"
#include "listing/syntax.h"
#include "picture/bitmap.h"

namespace tuilage {

// Largest listing read at all: far above any listing of 2048 numbers.
inline constexpr std::size_t maxListingBytes = std::size_t{16} << 20;

// What a reader takes: a UTF-8 byte order mark at the start is skipped;
// lines end by LF, CR LF or a lone CR. A line is blank, a comment from ";"
// or a "*" in its first column, or: any number of labels ("name:",
// "name::", or a plain name in the first column that is no instruction or
// directive), then one of
// - a data directive (.db, db, defb or .byte in any letter case) with
//   numbers separated by "," (decimal, 0x1F, $1F, #1F, &1F, 1Fh, %101,
//   0b101 or 101b, "-" before any; in an sdas source, one with .area,
//   .module, .optsdcc, "name::" or "1$:", "#" is the immediate mark before
//   any of these and #10 is decimal);
// - a directive that gives no data bytes (org, include, .area, .globl,
//   section, public, a definition "NAME equ 5", "NAME = 5", ...): skipped;
// - end or .end, after which nothing is read, as the assemblers do;
// then at most a ";" comment. A C source (one that --syntax c writes, or
// any with arrays of numbers) gives the elements of its arrays, or of the
// array fromLabel names. Errors are "NAME:LINE: what is wrong", NAME
// being how the caller calls the file.
struct ListingSource {
    std::string_view name = {};
    // When not empty, only the lines after this label (matched in letter
    // case, written with or without colons) up to the next label are read;
    // local labels (.name, 1$, 1) and definitions do not end them.
    std::string_view fromLabel = {};
    // The syntax the numbers are written in: each read as that assembler (or
    // C) reads it, a form it does not take refused. None: as the source's
    // marks say (sdas's, or C's), else as every assembler that takes the form
    // when they agree, a form they read differently ("010") refused.
    std::optional<Syntax> syntax = {};
};

// The 128 x 128 black-and-white sheet of a tile listing: byte i is pixel row
// i % 8 of tile i / 8, the high bit the leftmost pixel, a set bit black.
// Tiles past the last byte stay white. Raises on a line it cannot read, a
// number outside 0..255, no bytes at all and more than 2048. The warnings
// name the skipped directives and a last tile cut short.
struct TileListingRead {
    Bitmap sheet;
    std::vector<std::string> warnings;
};
TileListingRead readTileListing(std::string_view text, const ListingSource& source);

// The map of a level listing: exactly 2048 numbers, the cells row by row,
// each one a level file can hold (-99..999); or the run-length data of the
// 2048 bytes (level -f rle), bytes decoding to exactly 2048 with nothing
// after the end mark. The warnings name the skipped directives.
struct LevelListingRead {
    CellMap map;
    std::vector<std::string> warnings;
};
// What the block holds. any: run-length data when it carries the comment
// rle listings start with, or when its count is not 2048 and it decodes.
enum class LevelData { any, cells, runLength };
LevelListingRead readLevelListing(std::string_view text, const ListingSource& source,
                                  LevelData data = LevelData::any);
// The level of raw run-length bytes (level -f rle-bin); name is the file's, for messages.
CellMap readRunLengthLevel(std::span<const std::uint8_t> bytes, std::string_view name);

}  // namespace tuilage
