// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm untiles: the sheet picture back from a tile listing.
#include "cli/commands.h"
#include "cli/listing_options.h"
#include "listing/readers.h"
#include "picture/png_writer.h"

namespace tuilage {
namespace {

// Turns a tile listing back into a PNG sheet: run takes the operand and options, parses the
// listing, passes on the reader's warnings, then encodes the sheet in memory and delivers it.
constexpr Option options[] = {outOption, checkOption, fromLabelOption, syntaxOption, strictOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LISTING");
    const std::string label = fromLabel(invocation);
    const std::optional<Syntax> syntax = readerSyntax(invocation);
    const TileListingRead read =
        readTileListing(readListingFile(invocation, path), {inputName(path), label, syntax});
    // Handed over before encoding and delivery, so a failure in either comes after the warnings.
    for (const std::string& warning : read.warnings) invocation.warn(warning);
    const std::vector<std::uint8_t> png = encodePng(read.sheet);
    // The view borrows png's bytes, so png must outlive this call; the size is explicit because
    // PNG data contains zero bytes.
    return invocation.deliver(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                              Invocation::Output::binary);
}

}  // namespace

const Command untilesCommand{
    "untiles",
    "the 128 x 128 black-and-white PNG sheet of the tile listing LISTING\n"
    "(\"-\": standard input), in any syntax or C; a set bit is black",
    "LISTING [--from-label NAME] [--syntax SYNTAX] [--strict] [-o SHEET.png | --check FILE]",
    options,
    run,
};

}  // namespace tuilage
