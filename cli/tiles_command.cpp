// tuilage-asm tiles: the tile listing of a sheet picture or of the built-in sheet.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "level/listings.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption, checkOption, crlfOption};

int run(Invocation& invocation) {
    const std::optional<std::string> path = invocation.optionalOperand("SHEET");
    return invocation.deliver(withLineEnds(tileListing(loadSheet(path)), invocation.lineEnd()));
}

}  // namespace

const Command tilesCommand{
    "tiles",
    "the tile listing of the picture SHEET (bmp, ico, emf, wmf, png),\n"
    "or of the built-in default sheet",
    "[SHEET] [-o OUT | --check FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
