// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm level: the level listing of a level text file, its raw bytes,
// or those bytes run-length compressed.
#include <cstdio>

#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/listing_options.h"
#include "cli/texts.h"
#include "listing/listings.h"
#include "listing/rle.h"
#include "listing/rle_listing.h"

namespace tuilage {
namespace {

constexpr Option statsOption{"--stats", "",
                             "with -f rle or rle-bin: the sizes before and after on standard error"};

constexpr Option options[] = {outOption,    checkOption,  crlfOption,  syntaxOption, labelOption,
                              formatOption, strictOption, statsOption, headerOption};

std::string_view asBytes(const std::vector<std::uint8_t>& bytes) {
    return std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LEVEL");
    const OutputFormat format = outputFormat(invocation, true);
    ListingStyle style = listingStyle(invocation, listingSyntaxes);
    style.source = inputName(path);
    const bool runLength = format == OutputFormat::rle || format == OutputFormat::rleBin;
    // A level's raw and run-length arrays link together under their own names.
    nameAfterFile(style, path, runLength ? "_rle" : "");
    const std::string cName = headerName(invocation, style.syntax, style.label);
    if (invocation.has(statsOption) && !runLength) throw UsageError{std::string(text::statsNeedsRle)};
    CellMap map;
    forEachCell(readLevelText(invocation, path), path,
                [&map](int column, int row, std::int32_t value) { map.set(column, row, value); });
    // A byte cannot hold such a number; a text listing keeps it as stored where its syntax can.
    checkLevelBytes(invocation, map, path, format != OutputFormat::text || syntaxRow(style.syntax).bytesOnly);
    if (format == OutputFormat::text) {
        CHeader header;
        header.addBytes(cName, listingBytes);
        return deliverListing(invocation, levelListing(map, style), std::move(header));
    }
    const std::vector<std::uint8_t> bytes = levelBytes(map);
    if (format == OutputFormat::bin) return invocation.deliver(asBytes(bytes), Invocation::Output::binary);

    const std::vector<std::uint8_t> packed = rleCompress(bytes);
    CHeader header;
    header.addBytes(cName, packed.size());
    const int status =
        format == OutputFormat::rleBin
            ? invocation.deliver(asBytes(packed), Invocation::Output::binary)
            : deliverListing(invocation, rleListing(packed, bytes.size(), style), std::move(header));
    if (invocation.has(statsOption)) {
        char percent[16];
        std::snprintf(percent, sizeof percent, "%.1f%%",
                      100.0 * static_cast<double>(packed.size()) / bytes.size());
        invocation.note(
            fillText(text::rleStats,
                     {inputName(path), std::to_string(bytes.size()), std::to_string(packed.size()), percent,
                      std::to_string(bytes.size() + rleLeastInPlaceMargin(packed, bytes.size()))}));
    }
    return status;
}

}  // namespace

const Command levelCommand{
    "level",
    "the level listing of the level text file LEVEL (\"-\": standard input)",
    "LEVEL [--syntax SYNTAX] [--label NAME] [--header FILE.h] [-f text|bin|rle|rle-bin] [--stats] [--strict] "
    "[-o OUT | --check FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
