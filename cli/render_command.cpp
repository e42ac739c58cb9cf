// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm render: the level picture, drawn as the editor draws it, as a PNG file.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "cli/texts.h"
#include "level/level_picture.h"
#include "picture/png_writer.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption, sheetOption, strictOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LEVEL");
    if (!invocation.has(outOption)) throw UsageError{fillText(text::needsOutput, {"render", "OUT.png"})};
    const LineList lines = readLevelText(invocation, path);
    const std::optional<std::string> sheetPath = invocation.value(sheetOption);
    const Bitmap sheet = loadSheet(invocation, sheetPath);
    if (sheetPath) warnAboutDrawnSheetSize(invocation, *sheetPath, sheet);
    const CellDrawer drawer(sheet);
    // One bit a pixel, as the PNG holds it: a 32nd of the memory a bitmap would touch.
    PackedLevel level;
    forEachCell(lines, path,
                [&](int column, int row, std::int32_t value) { drawer.draw(level, column, row, value); });
    const std::vector<std::uint8_t> png = encodeBilevelPng(levelWidthPixels, levelHeightPixels, level.bytes);
    return invocation.deliver(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                              Invocation::Output::binary);
}

}  // namespace

const Command renderCommand{
    "render",
    "the level picture of LEVEL drawn with SHEET (default: built-in sheet)",
    "LEVEL [--sheet SHEET] [--strict] -o OUT.png",
    options,
    run,
};

}  // namespace tuilage
