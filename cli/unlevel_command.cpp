// tuilage-asm unlevel: the level file back from a level listing.
#include "cli/commands.h"
#include "cli/listing_options.h"
#include "listing/readers.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption, checkOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LISTING");
    const CellMap map = readLevelListing(readListingFile(path), inputName(path));
    return invocation.deliver(levelFileText(map));
}

}  // namespace

const Command unlevelCommand{
    "unlevel",
    "the level text file, as the editor saves it, of the level listing\n"
    "LISTING (\"-\": standard input), in any syntax",
    "LISTING [-o LEVEL.txt | --check FILE]",
    options,
    run,
};

}  // namespace tuilage
