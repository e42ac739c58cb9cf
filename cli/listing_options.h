// SPDX-License-Identifier: GPL-2.0-or-later
// The options of the commands that write a listing (--syntax, --label, -f)
// and of those that read one (--from-label), and the listing files they read.
#pragma once

#include <span>
#include <string>

#include "cli/options.h"
#include "level/level_state.h"
#include "listing/c_header.h"
#include "listing/listings.h"

namespace tuilage {

inline constexpr Option syntaxOption{"--syntax", "SYNTAX",
                                     "write for the assembler SYNTAX: gas (GNU as, the default: the\n"
                                     "editor's text), sdas (SDCC's sdasz80), pasmo or z80asm; or c:\n"
                                     "a C array of the bytes, for sdcc or any C99 compiler; untiles\n"
                                     "and unlevel read numbers as SYNTAX does (default: as the\n"
                                     "source's marks say, refusing a number read two ways)"};
inline constexpr Option labelOption{"--label", "NAME",
                                    "put a line defining the label NAME before the data; NAME must\n"
                                    "be a symbol of that assembler (in C: the array's name, an\n"
                                    "identifier that is not a keyword, reserved (_X..., __...)\n"
                                    "or a name of the C library such as printf)"};
inline constexpr Option formatOption{"-f", "FORMAT",
                                     "text (the default) or bin: the listing's 2048 bytes, raw, in\n"
                                     "listing order, for an assembler's binary include; for level also\n"
                                     "rle and rle-bin: those bytes run-length compressed, as a listing\n"
                                     "or raw, for the decoder in listing/z80; for unlevel what LISTING\n"
                                     "holds: text (the cells), rle or rle-bin (default: as it shows)"};

inline constexpr Option headerOption{"--header", "FILE.h",
                                     "also write FILE.h, C's header for the output: an include guard,\n"
                                     "the extern declarations of its arrays with their sizes, and its\n"
                                     "counts; for --syntax c, and for sdas labels that C reaches (_NAME)"};

inline constexpr Option fromLabelOption{"--from-label", "NAME",
                                        "read only the lines after the label NAME up to the next label\n"
                                        "(local ones such as .name and 1$ do not end them), for a source\n"
                                        "that holds tiles, a font and levels together"};

enum class OutputFormat { text, bin, rle, rleBin };

// -f's value; a usage error for an unknown one (rle and rle-bin only where
// runLength), and for --syntax, --label or --crlf given with a raw format,
// which has no text.
OutputFormat outputFormat(const Invocation& invocation, bool runLength = false);
// --syntax, one of among, and --label, checked: any other syntax or a name
// that is not a symbol of it is a usage error.
ListingStyle listingStyle(const Invocation& invocation, std::span<const Syntax> among = allSyntaxes);
// Raises the usage error for label when it is no symbol of syntax: notSymbol
// (filled with the label and the syntax's name), and the rule it breaks.
void requireSymbol(Syntax syntax, const std::string& label, std::string_view notSymbol);
// Where style has no name and the syntax cannot write data without one, or
// suffix is given (run-length data, named in every syntax), the name of the
// file at path made a symbol ("-", standard input: "level"), then suffix.
void nameAfterFile(ListingStyle& style, const std::string& path, std::string_view suffix = {});

// With --header, the C name of the output's symbol (name, in style's syntax);
// a usage error when the syntax is neither C nor sdas, when C cannot reach
// name (empty: no label), or when the header is the output's file. Empty
// without --header.
std::string headerName(const Invocation& invocation, Syntax syntax, std::string_view name);

// Delivers the listing text with the invocation's line ends and, with
// --header, the header of what it declares beside it: both or neither.
int deliverListing(Invocation& invocation, const std::string& text, CHeader header);

// --syntax for a reader: any row of the table; nothing when not given.
std::optional<Syntax> readerSyntax(const Invocation& invocation);

// --from-label's value without the colons it may be written with, empty when
// not given; a usage error when nothing is left.
std::string fromLabel(const Invocation& invocation);

// The text of a listing file, "-" for standard input, noted as an input of
// the invocation; raises "Impossible d'ouvrir le fichier %s" and the listing
// reader's text for one too large.
std::string readListingFile(Invocation& invocation, const std::string& path);

// The level's cells outside 0..255: an error naming the first when strict
// (or with --strict, through Invocation::warn), else one warning a cell (at
// most 20, then their count).
void checkLevelBytes(Invocation& invocation, const CellMap& map, const std::string& levelPath, bool strict);

}  // namespace tuilage
