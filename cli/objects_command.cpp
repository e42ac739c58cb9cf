// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm objects: one object layer of a Tiled map as a table of
// entities (cell, kind, fields), its kinds as symbols, or its raw bytes.
#include <algorithm>
#include <filesystem>

#include "cli/commands.h"
#include "cli/listing_options.h"
#include "cli/map_inputs.h"
#include "cli/texts.h"
#include "formats/tiled/tiled_objects.h"
#include "listing/game_tables.h"
#include "platform/int_conv.h"

namespace tuilage {
namespace {

// Turns --fields and --default into a list of fields, has tiled::readObjects collect the objects
// of one layer with those fields, and writes them as a table. The options are checked before the
// map is read, so a mistake on the command line is reported first. The order of the field list
// ties the steps together: the reader receives it, and the layout that gives each value its width
// is built from it in the same order. From the records and that layout come the raw bytes, the
// listing and the array size in the C header.
constexpr Option layerOption{"--layer", "NAME", "the object layer to read (default: the first one)"};
constexpr Option fieldsOption{"--fields", "A,B:16,...",
                              "after x, y and kind, each object's integer or boolean property A,\n"
                              "B, ... in that order: a byte each, a little-endian word for B:16"};
constexpr Option defaultOption{"--default", "NAME=VALUE",
                               "the value of field NAME for an object that lacks it (else an\n"
                               "error); given once a field"};
constexpr Option options[] = {outOption,     checkOption,  crlfOption,  syntaxOption,
                              labelOption,   formatOption, layerOption, fieldsOption,
                              defaultOption, strictOption, headerOption};

// Works in two passes, all of --fields and then each --default, because a default can only be
// matched and range-checked once its field and width are known. The place of the options on the
// command line therefore does not matter.
std::vector<tiled::ObjectField> fieldsOf(const Invocation& invocation) {
    std::vector<tiled::ObjectField> fields;
    const std::optional<std::string> given = invocation.value(fieldsOption);
    if (given) {
        for (std::string name : commaItems(*given)) {
            tiled::ObjectField field;
            // "hp,gold:16,mana:8" gives a byte, a word and a byte: ":8" is accepted but only
            // spells out the default width.
            if (name.ends_with(":16")) {
                field.word = true;
                name.resize(name.size() - 3);
            } else if (name.ends_with(":8")) {
                name.resize(name.size() - 2);
            }
            // One width suffix at most has been removed by now, so a colon still present means an
            // unknown width such as "a:32" or a doubled one such as "a:16:8". A bare ":16" leaves
            // an empty name.
            if (name.empty() || name.find(':') != std::string::npos)
                throw UsageError{fillText(text::badField, {*given})};
            // Compared after the suffix is gone, so "hp,hp:16" counts as the same field twice.
            if (std::any_of(fields.begin(), fields.end(), [&](const auto& f) { return f.name == name; }))
                throw UsageError{fillText(text::nameTwice, {"--fields", name})};
            field.name = name;
            fields.push_back(field);
        }
    }
    for (const std::string& fallback : invocation.values(defaultOption)) {
        // Split at the first equals sign. Without one, equals is npos and name becomes the whole
        // text, which is harmless because the next test refuses it before equals + 1 is used.
        const std::size_t equals = fallback.find('=');
        const std::string name = fallback.substr(0, equals);
        const auto field =
            std::find_if(fields.begin(), fields.end(), [&](const auto& f) { return f.name == name; });
        // Without --fields the list is empty, so any --default is refused here.
        if (equals == std::string::npos || field == fields.end())
            throw UsageError{fillText(text::defaultNoField, {fallback})};
        const std::optional<std::int32_t> value = tryTextToInt(fallback.substr(equals + 1));
        // The limits come from the field itself, so its width must already be set. Text that is
        // not a number gets the same message as a number out of range.
        if (!value || *value < tiled::fieldLowest(*field) || *value > tiled::fieldHighest(*field)) {
            throw UsageError{
                fillText(text::defaultRange, {fallback, std::to_string(tiled::fieldLowest(*field)),
                                              std::to_string(tiled::fieldHighest(*field))})};
        }
        field->fallback = *value;
    }
    return fields;
}

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("MAP");
    // Called without runLength, so the run-length formats are unknown to this command.
    const OutputFormat format = outputFormat(invocation);
    ListingStyle style = listingStyle(invocation, listingSyntaxes);
    style.source = inputName(path);
    const std::vector<tiled::ObjectField> fields = fieldsOf(invocation);
    // Empty for standard input, in which case the symbols are built on "objects"; "maps/cave.tmx"
    // gives "cave".
    const std::string stem = path == "-" ? std::string() : std::filesystem::path(path).stem().string();
    // The kinds' symbols are named after the table, or after the map's file when it has no label.
    const std::string prefix = style.label.empty() ? symbolFrom(style.syntax, stem, "objects") : style.label;
    // C's array is named like its symbols when it has no label; an assembler's table then has no name.
    const std::string cName =
        headerName(invocation, style.syntax,
                   style.label.empty() && !syntaxRow(style.syntax).assembler ? prefix : style.label);

    const std::vector<std::uint8_t> bytes = readMapFile(path);
    // readMapFile does not note its input, unlike readListingFile, so it is done here once the
    // read has succeeded.
    invocation.noteInput(path);
    // Templates and tilesets are named relative to the map, and read as fromtmx reads a tileset.
    MapTilesets named(invocation, path);
    // Both callbacks go through the same MapTilesets: one loads a file by the name the map uses,
    // the other gives its identity without opening it. They capture named by reference, so it has
    // to stay alive during this call.
    const tiled::EntityLayer layer =
        tiled::readObjects(bytes, tiled::mapFormatOf(path, bytes),
                           {path, invocation.value(layerOption), fields,
                            [&](const std::string& source) { return named.load(source); },
                            [&](const std::string& source) { return named.key(source); }});
    // Passed on before anything is delivered, so that where warnings count as errors the command
    // stops without output.
    for (const std::string& warning : layer.warnings) invocation.warn(warning);

    std::vector<EntityRecord> records;
    for (const tiled::MapEntity& entity : layer.entities)
        records.push_back({entity.column, entity.row, entity.type, entity.values});
    // Built in the order of fields, which must not change between here and the reader: a value is
    // given its name and width by its position.
    std::vector<EntityField> layout;
    for (const tiled::ObjectField& field : fields) layout.push_back({field.name, field.word});
    // This path returns before any header is built, which loses nothing because outputFormat has
    // already refused --header, --label, --syntax and --crlf with bin.
    if (format == OutputFormat::bin) {
        const std::vector<std::uint8_t> table = entityBytes(records, layout);
        // The view only points into table, which therefore has to live until deliver returns.
        return invocation.deliver(std::string_view(reinterpret_cast<const char*>(table.data()), table.size()),
                                  Invocation::Output::binary);
    }
    CHeader header;
    if (invocation.has(headerOption)) {
        // The size is that of the bytes the raw format would write. By the layout in the help
        // text, 10 objects with fields A,B:16 take 1 + 10 * (3 + 1 + 2) = 61 bytes.
        header.addBytes(cName, entityBytes(records, layout).size());
        // The kinds are named in C's syntax from cName even when the listing is for an assembler,
        // since the header is read by a C compiler.
        for (const TableSymbol& kind : kindSymbols(Syntax::c, cName, entityKinds(records)))
            header.constants.push_back({kind.name, std::to_string(kind.value)});
    }
    return deliverListing(invocation, entityListing(records, layout, style, prefix), std::move(header));
}

}  // namespace

const Command objectsCommand{
    "objects",
    "the objects of an object layer of the Tiled map MAP (.tmx, .tmj,\n"
    ".json; \"-\": standard input) as a table: the count (a byte), then\n"
    "for each object its cell x and y, its kind (its type numbered from 1\n"
    "in name order, 0 for none; symbols NAME_KIND_type) and its --fields",
    "MAP [--layer NAME] [--label NAME] [--fields A,B:16,...] [--default NAME=VALUE] [--syntax SYNTAX] "
    "[--header FILE.h] "
    "[-f text|bin] [--strict] [-o OUT | --check FILE] [--crlf]",
    options,
    run,
};

}  // namespace tuilage
