// tuilage-asm level: the level listing of a level text file.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "level/listings.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption, checkOption, crlfOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LEVEL");
    CellMap map;
    forEachCell(readLevelText(path),
                [&map](int column, int row, std::int32_t value) { map.set(column, row, value); });
    return invocation.deliver(withLineEnds(levelListing(map), invocation.lineEnd()));
}

}  // namespace

const Command levelCommand{
    "level",
    "the level listing of the level text file LEVEL (\"-\": standard input)",
    "LEVEL [-o OUT | --check FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
