// tuilage-asm tiles: the tile listing of a sheet picture or of the built-in sheet.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/listing_options.h"
#include "listing/listings.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption, checkOption, crlfOption, syntaxOption, labelOption, formatOption};

int run(Invocation& invocation) {
    const std::optional<std::string> path = invocation.optionalOperand("SHEET");
    const OutputFormat format = outputFormat(invocation);
    const ListingStyle style = listingStyle(invocation);
    const Bitmap sheet = loadSheet(path);
    if (format == OutputFormat::bin) {
        const std::vector<std::uint8_t> bytes = tileBytes(sheet);
        return invocation.deliver(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                                  Invocation::Output::binary);
    }
    return invocation.deliver(withLineEnds(tileListing(sheet, style), invocation.lineEnd()));
}

}  // namespace

const Command tilesCommand{
    "tiles",
    "the tile listing of the picture SHEET (bmp, ico, emf, wmf, png),\n"
    "or of the built-in default sheet",
    "[SHEET] [--syntax SYNTAX] [--label NAME] [-f text|bin] [-o OUT | --check FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
