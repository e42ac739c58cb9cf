// tuilage-asm level: the level listing of a level text file.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/listing_options.h"
#include "level/listings.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption,   checkOption,  crlfOption,  syntaxOption,
                              labelOption, formatOption, strictOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LEVEL");
    const OutputFormat format = outputFormat(invocation);
    const ListingStyle style = listingStyle(invocation);
    CellMap map;
    forEachCell(readLevelText(path),
                [&map](int column, int row, std::int32_t value) { map.set(column, row, value); });
    // A byte cannot hold such a number; a text listing keeps it as stored.
    checkLevelBytes(invocation, map, path, format == OutputFormat::bin || invocation.has(strictOption));
    if (format == OutputFormat::bin) {
        const std::vector<std::uint8_t> bytes = levelBytes(map);
        return invocation.deliver(
            std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
    }
    return invocation.deliver(withLineEnds(levelListing(map, style), invocation.lineEnd()));
}

}  // namespace

const Command levelCommand{
    "level",
    "the level listing of the level text file LEVEL (\"-\": standard input)",
    "LEVEL [--syntax SYNTAX] [--label NAME] [-f text|bin] [--strict] [-o OUT | --check FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
