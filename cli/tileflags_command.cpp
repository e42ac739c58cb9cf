// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm tileflags: the boolean properties of a Tiled tileset's tiles as
// a byte a tile, a bit a flag, with a symbol for each bit.
#include <algorithm>

#include "cli/commands.h"
#include "cli/listing_options.h"
#include "cli/map_inputs.h"
#include "cli/texts.h"
#include "formats/tiled/tiled_objects.h"
#include "listing/game_tables.h"

namespace tuilage {
namespace {

// Turns the boolean properties named in --flags into one byte a tile and delivers them as a
// listing or as raw bytes. The names' order in --flags is the thread through it all: it sets the
// bit numbers, the listing's symbols and the constants of the C header. Options are checked first,
// then the tileset is read and its warnings are passed on, and only then is output built. Raw
// output leaves early, without symbols or header.
constexpr Option flagsOption{"--flags", "A,B,...",
                             "the tiles' boolean properties A, B, ... as bits 0, 1, ... of\n"
                             "their byte (8 at most); symbols NAME_A = 1, NAME_B = 2, ..."};
constexpr Option options[] = {outOption,    checkOption, crlfOption,   syntaxOption, labelOption,
                              formatOption, flagsOption, strictOption, headerOption};

// A name's index in the result is its bit number, so the order given is kept: "solid,water" makes
// solid bit 0 (value 1) and water bit 1 (value 2), and a tile with both holds 3.
std::vector<std::string> flagsOf(const Invocation& invocation) {
    const std::optional<std::string> given = invocation.value(flagsOption);
    if (!given) throw UsageError{std::string(text::flagsNeeded)};
    std::vector<std::string> flags;
    for (const std::string& name : commaItems(*given)) {
        if (name.empty()) throw UsageError{fillText(text::emptyFlag, {*given})};
        // A repeated name would take two bits for one property and define the same symbol twice.
        if (std::find(flags.begin(), flags.end(), name) != flags.end())
            throw UsageError{fillText(text::nameTwice, {"--flags", name})};
        flags.push_back(name);
    }
    // Tested after the loop, so the message gives the full number of names, not just the first one
    // over the limit.
    if (flags.size() > tiled::maxTileFlags)
        throw UsageError{fillText(text::tooManyFlags, {std::to_string(flags.size())})};
    return flags;
}

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("TILESET");
    const OutputFormat format = outputFormat(invocation);
    const std::vector<std::string> flags = flagsOf(invocation);
    ListingStyle style = listingStyle(invocation, listingSyntaxes);
    // The symbols are built from the label, so a text listing needs one; raw bytes carry no
    // symbols and do without.
    if (format == OutputFormat::text && style.label.empty())
        throw UsageError{std::string(text::flagsNeedLabel)};
    style.source = inputName(path);
    if (format == OutputFormat::text)
        flagSymbols(style.syntax, style.label, flags);  // refused before reading
    const std::string cName = headerName(invocation, style.syntax, style.label);

    const std::vector<std::uint8_t> bytes = readMapFile(path);
    invocation.noteInput(path);
    MapTilesets tilesets(invocation, path);
    // The reader calls back into tilesets for a tileset kept in a file of its own; tilesets is
    // captured by reference and so has to outlive this call.
    const tiled::TileFlags read = tiled::readTileFlags(
        bytes, {path, flags, [&](const std::string& source) { return tilesets.load(source); }});
    for (const std::string& warning : read.warnings) invocation.warn(warning);
    if (format == OutputFormat::bin) {
        return invocation.deliver(
            std::string_view(reinterpret_cast<const char*>(read.bytes.data()), read.bytes.size()),
            Invocation::Output::binary);
    }
    CHeader header;
    // The header's constants are named in C syntax from cName, whatever syntax the listing itself
    // uses, but their values come from the same flags in the same order.
    if (invocation.has(headerOption)) {
        header.addBytes(cName, read.bytes.size());
        for (const TableSymbol& flag : flagSymbols(Syntax::c, cName, flags))
            header.constants.push_back({flag.name, std::to_string(flag.value)});
    }
    return deliverListing(invocation, tileFlagListing(read.bytes, flags, style, style.label),
                          std::move(header));
}

}  // namespace

const Command tileflagsCommand{
    "tileflags",
    "the flags of the 256 tiles of the Tiled tileset TILESET (.tsx, .tsj,\n"
    ".json, or a map: its first tileset): a byte a tile, bit k set when\n"
    "the tile's boolean property named k-th in --flags is true",
    "TILESET --flags A,B,... --label NAME [--syntax SYNTAX] [--header FILE.h] [-f text|bin] [--strict] [-o "
    "OUT | --check FILE] "
    "[--crlf]",
    options,
    run,
};

}  // namespace tuilage
