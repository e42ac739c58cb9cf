// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm levels: many level files in one listing, behind a table of
// their addresses, raw or run-length compressed.
#include <algorithm>

#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/listing_options.h"
#include "cli/texts.h"
#include "listing/level_table.h"
#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {
namespace {

// Checks the command line in full before it opens a level, then reads the files one after another
// into memory and builds a single listing from them. The order of the operands is the order of the
// table: the file at position i gets the label made from NAME and i. Delivery comes last, so a
// level that cannot be read or holds a bad cell stops the command before it hands over any output.
constexpr Option options[] = {outOption,   checkOption,  crlfOption,  syntaxOption,
                              labelOption, formatOption, headerOption};

// Does not go through outputFormat, since a table of levels has no binary form: "bin" and
// "rle-bin" raise the usage error here.
LevelForm levelForm(const Invocation& invocation) {
    const std::string format = invocation.value(formatOption).value_or("text");
    if (format == "text") return LevelForm::raw;
    if (format == "rle") return LevelForm::runLength;
    throw UsageError{fillText(text::levelsFormat, {format})};
}

int run(Invocation& invocation) {
    const std::vector<std::string>& paths = invocation.operands();
    if (paths.empty()) throw UsageError{std::string(text::levelsNeedLevel)};
    if (!invocation.has(labelOption)) throw UsageError{std::string(text::levelsNeedLabel)};
    // Standard input can be read through only once, so a second "-" would find it already at its
    // end.
    if (std::count(paths.begin(), paths.end(), "-") > 1) throw UsageError{std::string(text::levelsStdinOnce)};
    const LevelForm form = levelForm(invocation);
    const ListingStyle style = listingStyle(invocation, listingSyntaxes);
    // Called for its checks alone, the name it returns being dropped: an unusable --header is
    // refused before any level is read.
    headerName(invocation, style.syntax, style.label);
    // The bound is inclusive on purpose: with two files, i = 0 and 1 check the level labels and i
    // = 2 checks the count's label.
    for (std::size_t i = 0; i <= paths.size(); ++i) {
        // Each level's label, then the count's.
        const std::string label =
            i < paths.size() ? tableLevelLabel(style.label, i) : tableCountLabel(style.label);
        requireSymbol(style.syntax, label, text::levelLabelNotASymbol);
    }
    // So many levels cannot fit whatever they hold: refused before any is read.
    const std::size_t least = paths.size() * (2 + leastLevelData(form));
    if (least > z80AddressSpace) {
        throw Error(fillText(text::tooManyTableLevels, {std::to_string(paths.size()), std::to_string(least),
                                                        std::to_string(z80AddressSpace)}));
    }

    std::vector<TableLevel> levels;
    levels.reserve(paths.size());
    for (const std::string& path : paths) {
        const CellMap map = readLevelMap(invocation, path);
        // Strict, so the first cell outside a byte ends the command with an error naming this
        // file.
        checkLevelBytes(invocation, map, path, true);
        levels.push_back({inputName(path), tableLevelData(map, form)});
    }
    CHeader header;
    if (invocation.has(headerOption)) addTableToHeader(header, levels, style);
    return deliverListing(invocation, levelTableListing(levels, form, style), std::move(header));
}

}  // namespace

const Command levelsCommand{
    "levels",
    "the level files LEVEL... in one listing: the label NAME, a table of\n"
    "their addresses (one word each, in order), then each level under\n"
    "NAME_0, NAME_1, ...: its 2048 bytes, or with -f rle its run-length data;\n"
    "NAME_count, how many; in C the arrays, then the table NAME",
    "LEVEL... --label NAME [--syntax SYNTAX] [--header FILE.h] [-f text|rle] [-o OUT | --check FILE] "
    "[--crlf]",
    options,
    run,
};

}  // namespace tuilage
