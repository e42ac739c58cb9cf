// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm unlevel: the level file back from a level listing.
#include "cli/commands.h"
#include "cli/listing_options.h"
#include "level/level_file.h"
#include "listing/readers.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption, checkOption, fromLabelOption, strictOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LISTING");
    const std::string label = fromLabel(invocation);
    const LevelListingRead read =
        readLevelListing(readListingFile(invocation, path), {inputName(path), label});
    for (const std::string& warning : read.warnings) invocation.warn(warning);
    return invocation.deliver(levelFileText(read.map));
}

}  // namespace

const Command unlevelCommand{
    "unlevel",
    "the level text file, as the editor saves it, of the level listing\n"
    "LISTING (\"-\": standard input), in any syntax",
    "LISTING [--from-label NAME] [--strict] [-o LEVEL.txt | --check FILE]",
    options,
    run,
};

}  // namespace tuilage
