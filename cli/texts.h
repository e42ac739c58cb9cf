// SPDX-License-Identifier: GPL-2.0-or-later
// The command-line tool's own texts: usage errors, errors, warnings and notes;
// each "%s" is filled in order by fillText.
#pragma once

#include <string_view>

#include "platform/fill_text.h"

namespace tuilage::text {

// The help's last lines.
inline constexpr std::string_view helpClosing =
    "\nErrors go to standard error with exit status 1; usage errors exit with 2.\n"
    "tuilage-asm COMMAND --help (or -h, or tuilage-asm help COMMAND) prints the\n"
    "usage and options of one command.\n";
// The usage's last line, after "tuilage-asm ".
inline constexpr std::string_view helpUsage = "help [COMMAND] | COMMAND --help | --help | --version";
// One command's help lists these after its own options.
inline constexpr std::string_view helpOptionHead = "-h, --help";
// Printed by appendEntry beside a head of 10 characters, so 7 spaces bring it to the column of the
// command's own options.
inline constexpr std::string_view helpOptionText = "print this help and exit";
// Starts with a line feed because the option list above already ends its last line: the result is
// one blank line between them.
inline constexpr std::string_view commandHelpClosing =
    "\nSee tuilage-asm(1) for the whole reference: man tuilage-asm\n";

// Usage errors (exit status 2, the usage after them).
inline constexpr std::string_view missingCommand = "missing command";
inline constexpr std::string_view unknownCommand = "unknown command %s";
inline constexpr std::string_view helpTakesOne = "help takes one COMMAND at most";
inline constexpr std::string_view unknownOption = "unknown option %s";
// Command first, then option: "render has no --check". parse raises it only when some command in
// the table declares the option; otherwise the text above is used.
inline constexpr std::string_view optionOfAnother = "%s has no %s";
// Raised when a value option is the last argument, as in "render level.txt -o".
inline constexpr std::string_view needsValue = "%s needs a value";
inline constexpr std::string_view outAndCheck = "-o and --check exclude each other";
inline constexpr std::string_view outIsDash =
    "-o -: without -o the output goes to standard output; give -o a file";
// Filled with the command and the operand's name, "render needs one LEVEL", for too few operands
// and too many alike.
inline constexpr std::string_view needsOne = "%s needs one %s";
inline constexpr std::string_view takesNoOperand = "%s takes no operand";
inline constexpr std::string_view takesOneAtMost = "%s takes one %s at most";
// The second slot is a file name to suggest: "render needs -o OUT.png".
inline constexpr std::string_view needsOutput = "%s needs -o %s";
// deliver raises it for binary output when neither -o nor --check is given and standard output is
// a terminal, as for a bare "tuilage-asm sheet".
inline constexpr std::string_view binaryToTerminal =
    "%s writes binary output, not to a terminal: give -o FILE or redirect it";
// This text and the next two spell out the formats they accept, so a change to a set of formats
// has to be made in its text too.
inline constexpr std::string_view unknownFormat = "unknown format %s (text or bin)";
inline constexpr std::string_view unknownLevelFormat = "unknown format %s (text, bin, rle or rle-bin)";
inline constexpr std::string_view unknownReadFormat = "unknown format %s (text, rle or rle-bin)";
inline constexpr std::string_view noEffectOnBinary = "%s has no effect on -f %s";
// Here the part in parentheses is a slot for the caller to fill, unlike the fixed lists of formats
// above.
inline constexpr std::string_view unknownSyntax = "unknown syntax %s (%s)";
// The quotes keep an empty label, or one with spaces, visible in the message.
inline constexpr std::string_view labelNotASymbol = "--label '%s' is not a symbol %s takes";
inline constexpr std::string_view fromLabelEmpty = "--from-label needs a label's name";
inline constexpr std::string_view statsNeedsRle = "--stats needs -f rle or -f rle-bin";
inline constexpr std::string_view levelsFormat = "levels writes -f text or -f rle, not %s";
inline constexpr std::string_view levelsNeedLevel = "levels needs one LEVEL at least";
inline constexpr std::string_view levelsNeedLabel = "levels needs --label NAME, the table's label";
// Standard input is one stream: a second reading would find it already at its end.
inline constexpr std::string_view levelsStdinOnce = "levels reads standard input (\"-\") once at most";
inline constexpr std::string_view levelLabelNotASymbol = "level label '%s' is not a symbol %s takes";
// The rule such a label breaks, after what was said of it.
inline constexpr std::string_view reservedNameRule =
    "%s: C reserves the names that start with __ or with _ and a capital letter";
// The first slot takes the message already made about the label, the second the name itself, such
// as printf.
inline constexpr std::string_view libraryNameRule = "%s: %s is an external name of the C standard library";
inline constexpr std::string_view headerNeedsC = "--header needs --syntax c, or sdas, whose labels C reaches";
inline constexpr std::string_view headerIsOutput = "the output and --header name one file";
// The counterpart of outIsDash: "-" is not accepted as a file to write.
inline constexpr std::string_view headerIsDash =
    "--header -: the header goes to a file of its own; give --header a file";
// The slot stands right before NAME, so it takes a prefix: "_" gives "--label _NAME" and an empty
// one "--label NAME".
inline constexpr std::string_view headerNeedsLabel = "--header needs --label %sNAME, a label that C reaches";
inline constexpr std::string_view headerLabelUnreached = "--header: C reaches no label '%s'; name it %sNAME";
inline constexpr std::string_view outIsSheetOut = "-o and --sheet-out name one file";
inline constexpr std::string_view outAndFolder = "-o and -d exclude each other";
inline constexpr std::string_view manyPicturesNeedFolder = "unrender writes many levels with -d DIR, not -o";
// A level's file name is derived from its picture's, and standard input brings no name to derive
// it from.
inline constexpr std::string_view folderNeedsNames =
    "-d names each level after its picture: standard input has none";
// Two sources, then the one path they share; writing both would leave only the later level.
inline constexpr std::string_view twoLevelsOneFile = "%s and %s would both be written as %s";
inline constexpr std::string_view sheetOutIsLevel = "--sheet-out names the level %s";

// A part of the level, its rooms, its entities and its tiles' flags.
inline constexpr std::string_view badWindow =
    "--window %s: X,Y,W,H, whole numbers, the window inside the 64 x 32 level";
// The size counts as well as the corner: 60,0,8,4 starts inside but covers columns 60 to 67.
inline constexpr std::string_view windowOutside =
    "--window %s reaches outside the level: columns 0 to 63, rows 0 to 31";
// Rooms have to tile the level exactly: 16x8 gives 4 across and 4 down, 16 rooms, while 10x8 would
// leave 4 columns over.
inline constexpr std::string_view badRooms = "--rooms %s: WxH, W dividing 64 and H dividing 32";
inline constexpr std::string_view roomsAndWindow = "--rooms and --window do not go together";
inline constexpr std::string_view statsAndRooms = "--stats does not go with --rooms";
inline constexpr std::string_view roomsNeedLabel = "--rooms needs --label NAME, the table's label";
// Addresses are settled only when the listing is assembled, so a binary file written here could
// not hold them.
inline constexpr std::string_view roomsFormat =
    "--rooms writes -f text or -f rle, not %s: its table of addresses needs the assembler";
inline constexpr std::string_view roomLabelNotASymbol = "room label '%s' is not a symbol %s takes";
inline constexpr std::string_view badField = "--fields '%s': each field is NAME, NAME:8 or NAME:16";
// The option is a slot as well, so the text is not tied to one list of names.
inline constexpr std::string_view nameTwice = "%s names %s twice";
inline constexpr std::string_view defaultNoField = "--default %s: NAME=VALUE for a field that --fields names";
// The limits are slots because fields can be 8 or 16 bits wide, and the range follows the width.
inline constexpr std::string_view defaultRange =
    "--default %s: the value is not a whole number from %s to %s";
inline constexpr std::string_view flagsNeeded =
    "tileflags needs --flags A,B,..., the tiles' properties to read";
// Quoted because the fault is easy to overlook: "A,,B" and "A,B," each hold an empty name.
inline constexpr std::string_view emptyFlag = "--flags '%s' has an empty name";
// Each flag takes one bit of a tile's byte, so a ninth has no place.
inline constexpr std::string_view tooManyFlags = "--flags names %s flags; a byte holds 8";
inline constexpr std::string_view flagsNeedLabel =
    "tileflags needs --label NAME, the table's label and its symbols' prefix";

// Where the output goes.
inline constexpr std::string_view outOfDate = "%s is out of date";
// Used by deliver when --check finds no file at the path. Like a difference it gives exit status 1
// and is not raised as an error.
inline constexpr std::string_view checkedFileMissing = "%s is out of date: it does not exist";
// Both names are given because they can differ: through a link, out.txt may be the same file as
// level.txt.
inline constexpr std::string_view outputIsInput = "%s is the input file %s; nothing written";
// Only the input is named, since a redirected standard output has no name that the program was
// given.
inline constexpr std::string_view inputIsOutput = "%s: input file is output file";
// inputName returns it for "-", so messages can begin with it where a file name would stand.
inline constexpr std::string_view standardInput = "<stdin>";
inline constexpr std::string_view standardOutput = "standard output";  // what a header declares, -o not given
// printDiagnostic puts the program's name before it: "tuilage-asm: warning: TEXT". Under --strict
// this prefix is not used.
inline constexpr std::string_view warningPrefix = "warning: %s";

// Reading level files.
// A bad field, placed before the editor's text for it.
inline constexpr std::string_view cellAt = "cell (%s, %s): ";
inline constexpr std::string_view notALevelFile =
    "%s: not a tuilage level file: line 1 is '%s', not the 64 numbers of a level's first row";

// Reading pictures.
inline constexpr std::string_view pictureOverCap = "%s: picture of %s × %s pixels is over the cap of %s";
// A long, thin picture can have few pixels in all and still be too long on one side. The × is two
// bytes in UTF-8, C3 97, which escapeControls lets through.
inline constexpr std::string_view pictureOverSideCap =
    "%s: picture of %s × %s pixels is over the cap of %s a side";
inline constexpr std::string_view oneOtherColour =
    "%s: 1 pixel of another colour read as white (at %s, %s: %s)";
// The plural of the text above: it gives the count, and the place and colour of the first such
// pixel only.
inline constexpr std::string_view otherColours =
    "%s: %s pixels of other colours read as white (first at %s, %s: %s)";
inline constexpr std::string_view builtInOtherColours =
    "built-in sheet: %s pixels of other colours read as white, in tiles %s";
// The last slot says what becomes of the sheet, in words built from the texts below: for 200 x 128
// pixels, "columns 128 to 199 dropped".
inline constexpr std::string_view sheetNotSheetSize = "%s: sheet of %s x %s pixels, not 128 x 128: %s";
inline constexpr std::string_view everyTileWhite = "every tile is white";
inline constexpr std::string_view oneSheetLine = "%s %s";       // "row 90"
// The plural s belongs to the text, so the first slot takes the singular, "column" or "row".
inline constexpr std::string_view sheetLines = "%ss %s to %s";  // "columns 128 to 199"
inline constexpr std::string_view twoParts = "%s and %s";       // "columns ... and rows ..."
inline constexpr std::string_view partsDropped = "%s dropped";
// For a sheet that is too small: one of 128 x 90 pixels lacks rows 90 to 127.
inline constexpr std::string_view partsWhite = "%s read as white";
// Joins the two outcomes when one side is too long and the other too short: 200 x 90 pixels has
// columns dropped and rows read as white.
inline constexpr std::string_view droppedAndWhite = "%s; %s";
// The same for render, which draws a cell's tile wherever on the sheet its number puts it.
inline constexpr std::string_view partsDrawnForHighTiles = "%s drawn for tiles 256 and up";
inline constexpr std::string_view partsNeverDrawn = "%s never drawn";
inline constexpr std::string_view partsDrawnOutside = "%s drawn as the pattern of cells outside the sheet";
inline constexpr std::string_view everyCellOutsideSheet =
    "every cell drawn as the pattern of cells outside the sheet";
inline constexpr std::string_view iconAsEmptySheet =
    "%s: an icon is read as an empty sheet, as the editor reads it: every tile is white";
inline constexpr std::string_view metafileAsEmptySheet =
    "%s: a metafile is read as an empty sheet, as the editor reads it: every tile is white";
// A metafile stores drawing commands instead of an array of pixels.
inline constexpr std::string_view metafileHasNoPixels = "%s: a metafile has no pixels to read";
// The level is 64 x 32 cells of 8 x 8 pixels, hence 512 x 256.
inline constexpr std::string_view notLevelPictureSize = "%s: picture of %s x %s pixels, not 512 x 256";
inline constexpr std::string_view cellMatchesNoTile = "%s: cell (%s, %s) matches no tile of %s";
// The count leaves out the cell that is named: with 5 unmatched cells it is 4.
inline constexpr std::string_view cellsMatchNoTile = "%s: cell (%s, %s) and %s others match no tile of %s";
// A sheet of 128 x 128 pixels has 16 x 16 tiles of 8 pixels a side, which makes 256.
inline constexpr std::string_view tooManyDistinctCells =
    "%s: %s distinct cells, more than the 256 tiles of a sheet";
// The total is the sum of the two parts: 250 kept and 10 new make 260, over the limit.
inline constexpr std::string_view sheetFull =
    "%s: its new cells take the sheet to %s tiles (%s kept, %s new), more than 256";
// The blank tile takes one place itself: 256 distinct cells that do not include it would need 257
// tiles.
inline constexpr std::string_view tooManyCellsWithBlank =
    "%s: %s distinct cells and the blank tile 0, more than the 256 tiles of a sheet";

// Levels.
inline constexpr std::string_view cellAtLine = "%s:%s: %s";
// A cell is a tile number that fits one byte, hence 0 to 255.
inline constexpr std::string_view moreCellsOutside = "%s: %s more cells outside 0 to 255";
// The buffer has a figure of its own because unpacking in place can need more room than the
// unpacked data: bytes not yet read must not be overwritten.
inline constexpr std::string_view rleStats = "%s: %s bytes, run-length %s (%s), in place in a buffer of %s";

}  // namespace tuilage::text
