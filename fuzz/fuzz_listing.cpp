// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target: the listing readers, over the whole text and from the first
// label it has. Whatever they accept reads back the same from its own listing
// in every syntax; whatever they refuse or warn about names the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "files/line_list.h"
#include "level/level_file.h"
#include "listing/listings.h"
#include "listing/readers.h"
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

void readTiles(std::string_view text, std::string_view label) {
    try {
        const TileListingRead read = readTileListing(text, {"f.s", label});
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

void readLevel(std::string_view text, std::string_view label) {
    try {
        const LevelListingRead read = readLevelListing(text, {"f.s", label});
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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::string_view label = firstLabel(text);
    for (const std::string_view from : {std::string_view(), label}) {
        readTiles(text, from);
        readLevel(text, from);
        if (label.empty()) break;
    }
    return 0;
}
