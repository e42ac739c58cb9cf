// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm unlevel: the level file back from a level listing, its
// run-length listing, or the run-length bytes themselves.
#include "cli/commands.h"
#include "cli/listing_options.h"
#include "cli/texts.h"
#include "level/level_file.h"
#include "listing/readers.h"

namespace tuilage {
namespace {

// Reads a level back from a listing or from raw run-length bytes and delivers it as level text.
// The -f value picks the path: raw bytes go to their own reader and return at once, while the
// listing formats only narrow which data the shared listing reader accepts. Both paths end in the
// same level text writer.
constexpr Option options[] = {outOption,    checkOption,  fromLabelOption,
                              syntaxOption, formatOption, strictOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LISTING");
    const std::string label = fromLabel(invocation);
    const std::optional<Syntax> syntax = readerSyntax(invocation);
    const std::string format = invocation.value(formatOption).value_or("");
    // Stays at any when -f is not given, which leaves the kind of data open to the reader.
    LevelData data = LevelData::any;
    if (format == "text") {
        data = LevelData::cells;
    } else if (format == "rle") {
        data = LevelData::runLength;
    } else if (format == "rle-bin") {
        // Raw bytes have neither label nor syntax, so either option is refused before the input is
        // read; when both are given, the message names --syntax.
        if (syntax || !label.empty()) {
            throw UsageError{fillText(text::noEffectOnBinary,
                                      {syntax ? syntaxOption.name : fromLabelOption.name, format})};
        }
        const std::string bytes = readListingFile(invocation, path);
        const CellMap map = readRunLengthLevel(
            std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()), inputName(path));
        return invocation.deliver(levelFileText(map));
    } else if (!format.empty()) {
        // Reached only by a value that none of the branches above knows.
        throw UsageError{fillText(text::unknownReadFormat, {format})};
    }
    const LevelListingRead read =
        readLevelListing(readListingFile(invocation, path), {inputName(path), label, syntax}, data);
    // The listing reader hands its warnings back with the map, and they are passed on before the
    // level is delivered.
    for (const std::string& warning : read.warnings) invocation.warn(warning);
    return invocation.deliver(levelFileText(read.map));
}

}  // namespace

const Command unlevelCommand{
    "unlevel",
    "the level text file, as the editor saves it, of the level listing\n"
    "LISTING (\"-\": standard input), in any syntax or C, its cells or their\n"
    "run-length data (level -f rle); with -f rle-bin, of the raw bytes",
    "LISTING [--from-label NAME] [--syntax SYNTAX] [-f text|rle|rle-bin] [--strict] [-o LEVEL.txt | --check "
    "FILE]",
    options,
    run,
};

}  // namespace tuilage
