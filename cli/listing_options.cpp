// SPDX-License-Identifier: GPL-2.0-or-later
// The listing commands' shared options and the listing files the readers take.
#include "cli/listing_options.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "cli/texts.h"
#include "files/read_errors.h"
#include "listing/readers.h"
#include "listing/texts.h"
#include "platform/error.h"

namespace tuilage {

// Turns the options shared by the listing commands into checked values, and reads and delivers
// their text. A command that writes takes its style from listingStyle, can fill in a missing name
// with nameAfterFile, has that name checked for C by headerName, and ends in deliverListing. One
// that reads uses readerSyntax, fromLabel and readListingFile instead. Bad options raise
// UsageError, while a listing that is too large or a refused cell raises Error. Input files and
// warnings are recorded on the Invocation that each function is given.
OutputFormat outputFormat(const Invocation& invocation, bool runLength) {
    const std::string format = invocation.value(formatOption).value_or("text");
    OutputFormat chosen = OutputFormat::text;
    if (format == "bin") {
        // Accepted whatever runLength says; the two run-length names are not, and without
        // runLength they fall through to the unknown format error.
        chosen = OutputFormat::bin;
    } else if (runLength && format == "rle") {
        chosen = OutputFormat::rle;
    } else if (runLength && format == "rle-bin") {
        chosen = OutputFormat::rleBin;
    } else if (format != "text") {
        throw UsageError{fillText(runLength ? text::unknownLevelFormat : text::unknownFormat, {format})};
    }
    if (chosen == OutputFormat::bin || chosen == OutputFormat::rleBin) {
        // The loop stops at the first of these options that was given, so the error names just one
        // of them even when several are present.
        for (const Option* textOnly : {&syntaxOption, &labelOption, &crlfOption, &headerOption}) {
            if (invocation.has(*textOnly))
                throw UsageError{fillText(text::noEffectOnBinary, {textOnly->name, format})};
        }
    }
    return chosen;
}

void requireSymbol(Syntax syntax, const std::string& label, std::string_view notSymbol) {
    const SymbolFault fault = symbolFault(syntax, label);
    if (fault == SymbolFault::none) return;
    // The plain message is built first because the two special cases wrap it in a longer one that
    // also states the rule broken; other faults raise it as it is.
    const std::string said = fillText(notSymbol, {label, syntaxName(syntax)});
    switch (fault) {
        case SymbolFault::reservedStart:
            throw UsageError{fillText(text::reservedNameRule, {said})};
        case SymbolFault::libraryName:
            throw UsageError{fillText(text::libraryNameRule, {said, label})};
        default:
            throw UsageError{said};
    }
}

ListingStyle listingStyle(const Invocation& invocation, std::span<const Syntax> among) {
    ListingStyle style;
    // The syntax has to be settled before the label, which is checked against style.syntax;
    // without --syntax that is the value ListingStyle starts with.
    if (const auto name = invocation.value(syntaxOption)) {
        const auto syntax = parseSyntax(*name);
        // A name that parses but is not in among gets the same error as an unknown one, and the
        // message lists only the choices this command takes.
        if (!syntax || std::find(among.begin(), among.end(), *syntax) == among.end()) {
            throw UsageError{fillText(text::unknownSyntax, {*name, syntaxChoices(among)})};
        }
        style.syntax = *syntax;
    }
    if (const auto label = invocation.value(labelOption)) {
        requireSymbol(style.syntax, *label, text::labelNotASymbol);
        style.label = *label;
    }
    return style;
}

std::optional<Syntax> readerSyntax(const Invocation& invocation) {
    const std::optional<std::string> name = invocation.value(syntaxOption);
    if (!name) return std::nullopt;
    const std::optional<Syntax> syntax = parseSyntax(*name);
    if (!syntax) throw UsageError{fillText(text::unknownSyntax, {*name, syntaxChoices(listingSyntaxes)})};
    return syntax;
}

std::string fromLabel(const Invocation& invocation) {
    const std::optional<std::string> given = invocation.value(fromLabelOption);
    if (!given) return {};
    // Only colons at the end are dropped: for "tiles::" the last other character is at 4, so the
    // first 5 characters, "tiles", are kept. A value that is empty or all colons has no such
    // character and is refused.
    const std::size_t end = given->find_last_not_of(':');
    if (end == std::string::npos) throw UsageError{std::string(text::fromLabelEmpty)};
    return given->substr(0, end + 1);
}

void nameAfterFile(ListingStyle& style, const std::string& path, std::string_view suffix) {
    // A label the user gave is kept as it stands, without the suffix.
    if (!style.label.empty() || (suffix.empty() && !syntaxRow(style.syntax).needsName)) return;
    // "maps/cave.txt" gives the stem "cave"; standard input has no file name, so its empty stem
    // leaves symbolFrom to use "level".
    const std::string stem = path == "-" ? std::string() : std::filesystem::path(path).stem().string();
    style.label = symbolFrom(style.syntax, stem, "level") + std::string(suffix);
}

std::string headerName(const Invocation& invocation, Syntax syntax, std::string_view name) {
    const std::optional<std::string> path = invocation.value(headerOption);
    if (!path) return {};
    if (*path == "-") throw UsageError{std::string(text::headerIsDash)};
    const SyntaxRow& row = syntaxRow(syntax);
    // C itself passes because its row is not an assembler; an assembler passes only if it has a
    // prefix under which C can see its labels.
    if (row.assembler && row.cNamePrefix.empty()) {
        throw UsageError{std::string(text::headerNeedsC)};
    }
    // An option that was not given compares unequal to any path, so no separate test for its
    // presence is needed.
    if (*path == invocation.value(outOption) || *path == invocation.value(checkOption)) {
        throw UsageError{std::string(text::headerIsOutput)};
    }
    std::string cName = cNameOf(syntax, name);
    if (cName.empty()) {
        // Two messages for one failure: an empty name asks for a label, while a name that C cannot
        // reach is quoted with the prefix it would need.
        throw UsageError{name.empty() ? fillText(text::headerNeedsLabel, {row.cNamePrefix})
                                      : fillText(text::headerLabelUnreached, {name, row.cNamePrefix})};
    }
    return cName;
}

int deliverListing(Invocation& invocation, const std::string& text, CHeader header) {
    const std::string listing = withLineEnds(text, invocation.lineEnd());
    const std::optional<std::string> path = invocation.value(headerOption);
    // Without --header the header argument is ignored, so callers can pass an empty one.
    if (!path) return invocation.deliver(listing);
    // The header names the file it goes with: the one from -o, else the one from --check, else
    // standard output.
    header.source = invocation.value(outOption).value_or(
        invocation.value(checkOption).value_or(std::string(text::standardOutput)));
    const std::string headerText = withLineEnds(cHeaderText(header, *path), invocation.lineEnd());
    // The header goes into the same deliver call as the listing, not a second one, so that the two
    // are handled together. Both file and headerText must live until that call returns.
    const FileWrite file{*path, headerText};
    return invocation.deliver(listing, Invocation::Output::text, {&file, 1});
}

std::string readListingFile(Invocation& invocation, const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const ReadResult result = path == "-" ? readDescriptorCapped(STDIN_FILENO, maxListingBytes, bytes)
                                          : readFileCapped(path, maxListingBytes, bytes);
    if (!readWhole(result, path)) {
        throw Error(fillText(text::listingTooLarge, {inputName(path), std::to_string(maxListingBytes)}));
    }
    // Reached only after the whole file was read, so a failed read is not noted as an input.
    invocation.noteInput(path);
    return std::string(bytes.begin(), bytes.end());
}

void checkLevelBytes(Invocation& invocation, const CellMap& map, const std::string& levelPath, bool strict) {
    const std::vector<CellValue> outside = cellsOutsideBytes(map);
    // The level file's line of a cell is its row, counted from 1.
    const auto located = [&levelPath](const CellValue& cell) {
        return fillText(text::cellAtLine,
                        {inputName(levelPath), std::to_string(cell.row + 1), cellNotAByteText(cell)});
    };
    if (outside.empty()) return;
    if (strict) throw Error(located(outside.front()));
    constexpr std::size_t shown = 20;
    // With 25 such cells this gives 20 warnings, then one more that counts the remaining 5; with
    // exactly 20 the last one is left out.
    for (std::size_t i = 0; i < outside.size() && i < shown; ++i) invocation.warn(located(outside[i]));
    if (outside.size() > shown) {
        invocation.warn(
            fillText(text::moreCellsOutside, {inputName(levelPath), std::to_string(outside.size() - shown)}));
    }
}

}  // namespace tuilage
