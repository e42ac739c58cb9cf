// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm level: the level listing of a level text file, its raw bytes,
// or those bytes run-length compressed.
#include <cstdio>

#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/listing_options.h"
#include "cli/texts.h"
#include "listing/level_table.h"
#include "listing/listings.h"
#include "listing/rle.h"
#include "listing/rle_listing.h"
#include "listing/texts.h"

namespace tuilage {
namespace {

// Turns one level text file into a listing, raw bytes or run-length packed bytes. run hands
// --rooms over to runRooms, which cuts the level into equal windows and lists them behind a table;
// otherwise one window, by default the whole level, is written in the chosen format. Both paths
// settle options, labels and their conflicts before they read the level, so a usage error comes
// first. The cells are then checked for values that a byte cannot hold, and the result goes out
// through deliver or deliverListing.
constexpr Option statsOption{"--stats", "",
                             "with -f rle or rle-bin: the sizes before and after on standard error"};

constexpr Option windowOption{"--window", "X,Y,W,H",
                              "only the W x H cells from column X, row Y, row by row (a screen:\n"
                              "32 x 24 on an MSX or a ZX Spectrum); in every syntax and format"};
constexpr Option roomsOption{"--rooms", "WxH",
                             "the level cut into rooms of W x H cells (W divides 64, H divides\n"
                             "32), row by row of rooms, behind a table of their addresses as\n"
                             "levels writes one: NAME_0, NAME_1, ..., NAME_count; needs --label\n"
                             "NAME; -f text or rle"};

constexpr Option options[] = {outOption,    checkOption,  crlfOption,   syntaxOption,
                              labelOption,  formatOption, strictOption, statsOption,
                              headerOption, windowOption, roomsOption};

// A whole number of the option's value, within lo..hi.
int wholeIn(const std::string& text, int lo, int hi, const std::string& what) {
    const std::optional<std::int32_t> value =
        !text.empty() && text.find_first_not_of("0123456789") == std::string::npos && text.size() <= 6
            ? std::optional<std::int32_t>(std::stoi(text))
            : std::nullopt;
    if (!value || *value < lo || *value > hi) throw UsageError{what};
    return *value;
}

// "X,Y,W,H" or "WxH": the numbers between the separators.
std::vector<std::string> splitAt(const std::string& text, char separator) {
    std::vector<std::string> parts;
    std::size_t at = 0;
    while (true) {
        const std::size_t end = text.find(separator, at);
        // Empty parts are kept, so the callers' count of parts stays exact: "1,,3" gives three,
        // and wholeIn refuses the empty one. After a trailing separator, at equals the length, for
        // which substr gives an empty string rather than throwing.
        parts.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
        if (end == std::string::npos) return parts;
        at = end + 1;
    }
}

CellWindow windowOf(const std::string& given) {
    const std::string wrong = fillText(text::badWindow, {given});
    const std::vector<std::string> parts = splitAt(given, ',');
    if (parts.size() != 4) throw UsageError{wrong};
    CellWindow window{wholeIn(parts[0], 0, levelColumns - 1, wrong),
                      wholeIn(parts[1], 0, levelRows - 1, wrong), wholeIn(parts[2], 1, levelColumns, wrong),
                      wholeIn(parts[3], 1, levelRows, wrong)};
    // Each number can be in range while the window still runs over the edge: 40,0,32,24 ends at
    // column 72 of 64.
    if (window.column + window.width > levelColumns || window.row + window.height > levelRows)
        throw UsageError{fillText(text::windowOutside, {given})};
    return window;
}

// The rooms row by row, each a window of the level.
std::vector<CellWindow> roomsOf(const std::string& given) {
    const std::string wrong = fillText(text::badRooms, {given});
    const std::vector<std::string> parts = splitAt(given, 'x');
    if (parts.size() != 2) throw UsageError{wrong};
    const int width = wholeIn(parts[0], 1, levelColumns, wrong);
    const int height = wholeIn(parts[1], 1, levelRows, wrong);
    // wholeIn has refused 0, so the remainders are defined. A width of 48 fails, since 64 % 48 is
    // 16.
    if (levelColumns % width != 0 || levelRows % height != 0) throw UsageError{wrong};
    std::vector<CellWindow> rooms;
    // 32x16 gives four rooms, with corners (0, 0), (32, 0), (0, 16) and (32, 16); this order sets
    // the numbers in their labels.
    for (int row = 0; row < levelRows; row += height) {
        for (int column = 0; column < levelColumns; column += width)
            rooms.push_back({column, row, width, height});
    }
    return rooms;
}

// The rooms behind their table, as levels writes levels.
int runRooms(Invocation& invocation, const std::string& path) {
    // run calls this only when --rooms is given, so the value is there to dereference.
    const std::vector<CellWindow> rooms = roomsOf(*invocation.value(roomsOption));
    if (invocation.has(windowOption)) throw UsageError{std::string(text::roomsAndWindow)};
    if (invocation.has(statsOption)) throw UsageError{std::string(text::statsAndRooms)};
    if (!invocation.has(labelOption)) throw UsageError{std::string(text::roomsNeedLabel)};
    const std::string format = invocation.value(formatOption).value_or("text");
    // The rooms need a table of labels, which only a listing can carry, so the binary formats are
    // refused.
    if (format != "text" && format != "rle") throw UsageError{fillText(text::roomsFormat, {format})};
    const LevelForm form = format == "rle" ? LevelForm::runLength : LevelForm::raw;
    const ListingStyle style = listingStyle(invocation, listingSyntaxes);
    headerName(invocation, style.syntax, style.label);
    for (const std::string& label :
         {tableLevelLabel(style.label, rooms.size() - 1), tableCountLabel(style.label)})
        requireSymbol(style.syntax, label, text::roomLabelNotASymbol);
    const CellMap map = readLevelMap(invocation, path);
    // The rooms cover the whole level, so the whole map is judged. The flag is true even for text,
    // where run lets some syntaxes keep larger numbers.
    checkLevelBytes(invocation, map, path, true);
    std::vector<TableLevel> levels;
    for (std::size_t i = 0; i < rooms.size(); ++i) {
        const CellWindow& room = rooms[i];
        // The count of cells before packing, 512 for a 32 x 16 room, whichever form the data
        // takes.
        const std::size_t size = static_cast<std::size_t>(room.width) * static_cast<std::size_t>(room.height);
        levels.push_back({fillText(text::roomSource, {inputName(path), std::to_string(i),
                                                      std::to_string(room.width), std::to_string(room.height),
                                                      std::to_string(room.column), std::to_string(room.row)}),
                          tableLevelData(map, form, room), static_cast<std::size_t>(room.width), size});
    }
    CHeader header;
    if (invocation.has(headerOption)) addTableToHeader(header, levels, style);
    return deliverListing(invocation, levelTableListing(levels, form, style), std::move(header));
}

std::string_view asBytes(const std::vector<std::uint8_t>& bytes) {
    // The view owns nothing: the vector must outlive the deliver call that uses it.
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LEVEL");
    // Comes before the other options are looked at, as runRooms has its own rules for --window,
    // --stats, --label and the format.
    if (invocation.has(roomsOption)) return runRooms(invocation, path);
    const std::optional<std::string> windowGiven = invocation.value(windowOption);
    const CellWindow window = windowGiven ? windowOf(*windowGiven) : wholeLevel;
    const OutputFormat format = outputFormat(invocation, true);
    ListingStyle style = listingStyle(invocation, listingSyntaxes);
    style.source = inputName(path);
    const bool runLength = format == OutputFormat::rle || format == OutputFormat::rleBin;
    // A level's raw and run-length arrays link together under their own names.
    nameAfterFile(style, path, runLength ? "_rle" : "");
    const std::string cName = headerName(invocation, style.syntax, style.label);
    if (invocation.has(statsOption) && !runLength) throw UsageError{std::string(text::statsNeedsRle)};
    const CellMap whole = readLevelMap(invocation, path);
    // Only the window's cells are written, so only they are judged.
    CellMap map;
    // Cells keep their place in the level, so the same window still selects them in levelListing
    // and levelBytes.
    for (int row = window.row; row < window.row + window.height; ++row) {
        for (int column = window.column; column < window.column + window.width; ++column)
            map.set(column, row, whole.get(column, row));
    }
    // A byte cannot hold such a number; a text listing keeps it as stored where its syntax can.
    checkLevelBytes(invocation, map, path, format != OutputFormat::text || syntaxRow(style.syntax).bytesOnly);
    if (format == OutputFormat::text) {
        CHeader header;
        header.addBytes(cName,
                        static_cast<std::size_t>(window.width) * static_cast<std::size_t>(window.height));
        return deliverListing(invocation, levelListing(map, style, window), std::move(header));
    }
    const std::vector<std::uint8_t> bytes = levelBytes(map, window);
    if (format == OutputFormat::bin) return invocation.deliver(asBytes(bytes), Invocation::Output::binary);

    const std::vector<std::uint8_t> packed = rleCompress(bytes);
    CHeader header;
    // The header declares the packed length, not the number of cells, since that is the size of
    // the array listed.
    header.addBytes(cName, packed.size());
    // The status is held back so that the sizes are noted only after delivery; an exception there
    // leaves no note.
    const int status =
        format == OutputFormat::rleBin
            ? invocation.deliver(asBytes(packed), Invocation::Output::binary)
            : deliverListing(invocation, rleListing(packed, bytes.size(), style), std::move(header));
    if (invocation.has(statsOption)) {
        char percent[16];
        // A window has at least one cell, so the divisor is not 0. 300 bytes packed from 2048 show
        // as 14.6%.
        std::snprintf(percent, sizeof percent, "%.1f%%",
                      100.0 * static_cast<double>(packed.size()) / bytes.size());
        // The last number is the unpacked size plus the margin that rleLeastInPlaceMargin returns.
        invocation.note(
            fillText(text::rleStats,
                     {inputName(path), std::to_string(bytes.size()), std::to_string(packed.size()), percent,
                      std::to_string(bytes.size() + rleLeastInPlaceMargin(packed, bytes.size()))}));
    }
    return status;
}

}  // namespace

// A const at namespace scope is local to its file by default; the extern declaration in
// cli/commands.h is what lets commandTable refer to this one.
const Command levelCommand{
    "level",
    "the level listing of the level text file LEVEL (\"-\": standard input)",
    "LEVEL [--syntax SYNTAX] [--label NAME] [--header FILE.h] [-f text|bin|rle|rle-bin] [--stats] [--window "
    "X,Y,W,H | --rooms WxH] [--strict] [-o OUT | --check FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
