// SPDX-License-Identifier: GPL-2.0-or-later
// The listing library's own texts, in the command-line tool's English
// compiler style; each "%s" is filled in order by fillText.
#pragma once

#include <string_view>

#include "platform/fill_text.h"

namespace tuilage::text {

// These constants are the sentence templates for the library's errors, warnings and listing
// headers, kept apart from the code that raises them. The number and order of the "%s" marks is a
// contract with the callers, since values are matched to marks by position: moving a mark in a
// sentence means moving the argument at its call too. Where a text starts with "%s:%s:", the marks
// take the file and then the line, while a single "%s:" takes the file alone. As inline constexpr
// views they can be included anywhere without a second definition.
inline constexpr std::string_view cellNotAByte = "cell (%s, %s) holds %s, which is not a byte (0 to 255)";
// The limit is a mark here, so the caller passes the number it checked against; tooManyTiles and
// tooManyCells have theirs written into the sentence.
inline constexpr std::string_view listingTooLarge = "%s: more than %s bytes, too large for a listing";
inline constexpr std::string_view notANumber = "%s:%s: '%s' is not a number";
inline constexpr std::string_view notANumberOf = "%s:%s: '%s' is not a number %s reads";
// The option is spelled out in the text, so renaming --syntax means changing it here too.
inline constexpr std::string_view numberReadsTwoWays =
    "%s:%s: '%s' reads as %s: give --syntax to read it as that assembler does";
inline constexpr std::string_view cCommentOpen = "%s:%s: comment '%s' never closed";
inline constexpr std::string_view cUnclosed = "%s:%s: '%s' never closed";
inline constexpr std::string_view cUnexpected = "%s:%s: '%s' out of place";
inline constexpr std::string_view cUnfinished = "%s:%s: declaration '%s' not ended by ';'";
inline constexpr std::string_view cNotAnArray = "%s:%s: '%s' is no array of numbers";
inline constexpr std::string_view cDeclaredOnly =
    "%s:%s: '%s' is only declared here, its numbers are not in this file";
// Unlike cDeclaredOnly, this one speaks for the whole file, which is why it can ask for a
// different file.
inline constexpr std::string_view cDeclarationsOnly =
    "%s:%s: '%s' is only declared here and this file holds no array of numbers: give the C file that "
    "defines it";
inline constexpr std::string_view cOneArray = "%s:%s: expected ';' after the array, found '%s'";
inline constexpr std::string_view notATileByte = "%s:%s: '%s' is not a byte (0 to 255)";
inline constexpr std::string_view notALevelNumber = "%s:%s: '%s' cannot be kept in a level file (-99 to 999)";
inline constexpr std::string_view expectedDirective = "%s:%s: expected .db, db, defb or .byte, found '%s'";
inline constexpr std::string_view expectedNumber = "%s:%s: expected a number after '%s'";
inline constexpr std::string_view expectedComma = "%s:%s: expected ',' between numbers, found '%s'";
// The limit is fixed in the words: 256 tiles of 8 bytes make 2048 bytes.
inline constexpr std::string_view tooManyTiles = "%s:%s: more than 256 tiles (2048 bytes)";
inline constexpr std::string_view noTileBytes = "%s: no bytes, not a tile listing";
inline constexpr std::string_view tooManyCells = "%s:%s: more than 2048 numbers (64 x 32 cells)";
// Just the count found is a mark; 2048 is 64 x 32 and must agree with tooManyCells.
inline constexpr std::string_view tooFewCells =
    "%s:%s: found %s of the 2048 numbers a level has (64 x 32 cells)";
inline constexpr std::string_view noLabel = "%s: no label '%s'";
inline constexpr std::string_view noLabelInThatCase =
    "%s: no label '%s'; line %s has '%s', but labels are matched in letter case";
// The line in front is that of the repeat; the line of the first one comes last, after the label.
inline constexpr std::string_view labelAgain =
    "%s:%s: label '%s' again (first on line %s): which one to read?";
inline constexpr std::string_view noTileBytesAfterLabel =
    "%s:%s: no bytes after label '%s', not a tile listing";
inline constexpr std::string_view skippedDirectives = "%s: skipped directives: %s";
inline constexpr std::string_view skippedDirective = "%s (line %s)";
inline constexpr std::string_view moreSkipped = "and %s more";
// With 20 bytes, tiles 0 and 1 are whole and tile 2 has only 4 of its 8.
inline constexpr std::string_view partialTile =
    "%s:%s: tile %s (%s, %s) has only %s of its 8 bytes; the rest is white";

inline constexpr std::string_view rleShortLevel =
    "%s: run-length data decodes to %s bytes, not the 2048 of a level";
inline constexpr std::string_view rleAfterEnd =
    "%s: %s bytes more after the end mark of the run-length data (data byte %s)";
// From here to rleNoCopiedBytes the texts name no file, and those that give a place count in data
// bytes, not in lines.
inline constexpr std::string_view rleTooLarge = "run-length data: more than %s bytes to compress";
inline constexpr std::string_view rleNoEndMark = "run-length data: no end mark at data byte %s";
inline constexpr std::string_view rleCountCut = "run-length data: count cut short at data byte %s";
inline constexpr std::string_view rleBadCount = "run-length data: a count of %s at data byte %s";
inline constexpr std::string_view rleTooLong = "run-length data: more than %s bytes at data byte %s";
inline constexpr std::string_view rleNoRepeatedByte =
    "run-length data: repeated byte missing at data byte %s";
inline constexpr std::string_view rleNoCopiedBytes = "run-length data: bytes to copy missing at data byte %s";
// The first line of a C array: what it holds and where from.
inline constexpr std::string_view tileListingHeader =
    "From %s by tuilage-asm tiles: 256 tiles of 8 bytes, a pixel row a byte, leftmost pixel in bit 7";
inline constexpr std::string_view levelListingHeader =
    "From %s by tuilage-asm level: the 64 x 32 cells row by row, a byte each";
// The size comes before the corner, as in roomSource: width, height, then the position of the
// first cell.
inline constexpr std::string_view windowListingHeader =
    "From %s by tuilage-asm level --window: the %s x %s cells from (%s, %s) row by row, a byte each";
inline constexpr std::string_view roomListingHeader =
    "From %s by tuilage-asm level --rooms: its cells row by row, a byte each";
inline constexpr std::string_view roomSource = "%s, room %s: %s x %s cells from (%s, %s)";
inline constexpr std::string_view rleListingFrame =
    "From %s by tuilage-asm level -f rle: the cells row by row, run-length compressed";
// This and unnamedLevel are worded to fit the "From %s by" of the headers when there is no file
// name to give.
inline constexpr std::string_view builtInSheet = "the built-in sheet";
inline constexpr std::string_view unnamedLevel = "a level";
// rle_decode is a routine's name inside a comment, so it has to follow that routine if it is
// renamed.
inline constexpr std::string_view rleListingHeader =
    "run-length level, %s bytes for %s (rle_decode decodes it)";

inline constexpr std::string_view noLevels = "no level for the table";
inline constexpr std::string_view levelTableTooLarge =
    "%s levels and their table take %s bytes, more than the %s a Z80 addresses";
// Says "at least" where levelTableTooLarge gives an exact size, for a total that was not added up
// to its end.
inline constexpr std::string_view tooManyTableLevels =
    "%s levels and their table take at least %s bytes, more than the %s a Z80 addresses";
inline constexpr std::string_view tableLevelSource = "from %s";
// A piece of a symbol and not a sentence: changing it renames symbols that programs using the
// listing refer to.
inline constexpr std::string_view tableCountSuffix = "_count";
inline constexpr std::string_view cHeaderComment = "The declarations of %s, written with it by tuilage-asm";

inline constexpr std::string_view unnamedMap = "a map";
inline constexpr std::string_view entityListingHeader =
    "From %s by tuilage-asm objects: the count (%s), then a record of %s each";
inline constexpr std::string_view tileFlagListingHeader =
    "From %s by tuilage-asm tileflags: a byte a tile, bit %s";
// 255 is the most a count of one byte can hold.
inline constexpr std::string_view tooManyEntities = "%s entities; a table counts at most 255";
// The two names as given come first, the symbol they share last.
inline constexpr std::string_view sameSymbol = "'%s' and '%s' both become the symbol %s";
inline constexpr std::string_view flagNotSymbol = "flag '%s' makes %s, which is not a symbol %s takes";

}  // namespace tuilage::text
