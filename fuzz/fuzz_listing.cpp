// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the listing readers (assembler and C sources, cells and
// run-length data, raw run-length bytes), over the whole text and from the
// first label it has, with no syntax and with one given. Whatever they accept
// reads back the same from its own listing in every syntax; whatever they
// refuse or warn about names the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "files/line_list.h"
#include "level/level_file.h"
#include "listing/listings.h"
#include "listing/readers.h"
#include "listing/rle.h"
#include "platform/error.h"

namespace {

using namespace tuilage;

void expectNamed(std::string_view text) {
    if (text.rfind("f.s", 0) != 0) std::abort();
}

// The word before the first ":" of the text, if short: a label to read from.
std::string_view firstLabel(std::string_view text) {
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos) return {};
    std::size_t start = colon;
    while (start > 0 && text[start - 1] != '\n' && text[start - 1] != ' ' && colon - start < 16) --start;
    return text.substr(start, colon - start);
}

void readTiles(std::string_view text, std::string_view label, std::optional<Syntax> syntax) {
    try {
        const TileListingRead read = readTileListing(text, {"f.s", label, syntax});
        for (const std::string& warning : read.warnings) expectNamed(warning);
        const Bitmap& sheet = read.sheet;
        if (sheet.width() != sheetPixels || sheet.height() != sheetPixels) std::abort();
        for (const Rgb pixel : sheet.pixels()) {
            if (pixel != clBlack && pixel != clWhite) std::abort();
        }
        for (const Syntax syntax : allSyntaxes) {
            const TileListingRead again = readTileListing(tileListing(sheet, {syntax, "t"}), {"g"});
            if (!(again.sheet == sheet) || !again.warnings.empty()) std::abort();
        }
    } catch (const Error& e) {
        expectNamed(e.message());
    }
}

void readLevel(std::string_view text, std::string_view label, std::optional<Syntax> syntax, LevelData data) {
    try {
        const LevelListingRead read = readLevelListing(text, {"f.s", label, syntax}, data);
        for (const std::string& warning : read.warnings) expectNamed(warning);
        const CellMap& map = read.map;
        for (const Syntax syntax : allSyntaxes) {
            const LevelListingRead again = readLevelListing(levelListing(map, {syntax, "l"}), {"g"});
            if (!(again.map == map) || !again.warnings.empty()) std::abort();
        }
        // The level file written loads back to the same cells.
        LineList lines;
        lines.setText(levelFileText(map));
        CellMap loaded;
        loadLevelCells(
            [&lines](int row) { return lines.line(static_cast<std::size_t>(row)); },
            [&loaded](int column, int row, std::int32_t value) { loaded.set(column, row, value); });
        if (!(loaded == map)) std::abort();
    } catch (const Error& e) {
        expectNamed(e.message());
    }
}

// Raw run-length bytes: a level read from them compresses to bytes that read back to it.
void readRunLength(std::string_view text) {
    try {
        const CellMap map = readRunLengthLevel(
            std::span(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()), "f.s");
        const std::vector<std::uint8_t> bytes = levelBytes(map);
        if (!(readRunLengthLevel(rleCompress(bytes), "g") == map)) std::abort();
    } catch (const Error& e) {
        expectNamed(e.message());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view label = firstLabel(text);
    // The first byte picks a syntax to give, or none.
    std::optional<Syntax> syntax;
    if (size > 0 && data[0] % 8 < std::size(listingSyntaxes)) syntax = listingSyntaxes[data[0] % 8];
    for (const std::string_view from : {std::string_view(), label}) {
        for (const std::optional<Syntax> given : {std::optional<Syntax>(), syntax}) {
            readTiles(text, from, given);
            for (const LevelData form : {LevelData::any, LevelData::cells, LevelData::runLength})
                readLevel(text, from, given, form);
        }
        if (label.empty()) break;
    }
    readRunLength(text);
    return 0;
}
