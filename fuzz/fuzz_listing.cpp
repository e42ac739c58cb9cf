// Fuzz target: the listing readers. Whatever they accept reads back the same
// from its own listing in every syntax; whatever they refuse is an Error
// naming the file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "level/level_file.h"
#include "listing/listings.h"
#include "listing/readers.h"
#include "platform/error.h"
#include "platform/line_list.h"

namespace {

void expectNamed(const tuilage::Error& e) {
    if (e.message().rfind("f.s", 0) != 0) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tuilage;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        const Bitmap sheet = readTileListing(text, "f.s");
        if (sheet.width() != sheetPixels || sheet.height() != sheetPixels) std::abort();
        for (const Rgb pixel : sheet.pixels()) {
            if (pixel != clBlack && pixel != clWhite) std::abort();
        }
        for (const Syntax syntax : allSyntaxes) {
            if (!(readTileListing(tileListing(sheet, {syntax, "t"}), "g") == sheet)) std::abort();
        }
    } catch (const Error& e) {
        expectNamed(e);
    }
    try {
        const CellMap map = readLevelListing(text, "f.s");
        for (const Syntax syntax : allSyntaxes) {
            if (!(readLevelListing(levelListing(map, {syntax, "l"}), "g") == map)) std::abort();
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
        expectNamed(e);
    }
    return 0;
}
