// tuilage-asm render: the level picture, drawn as the editor draws it, as a PNG file.
#include "cli/commands.h"
#include "cli/inputs.h"
#include "level/level_picture.h"
#include "platform/decoders.h"
#include "platform/png_writer.h"
#include "resources/embedded.h"

namespace tuilage {
namespace {

constexpr Option options[] = {outOption, sheetOption};

int run(Invocation& invocation) {
    const std::string& path = invocation.oneOperand("LEVEL");
    if (!invocation.has(outOption)) throw UsageError{"render needs -o OUT.png"};
    const LineList lines = readLevelText(path);
    const Bitmap sheet = loadSheet(invocation.value(sheetOption));
    Bitmap level = decodeBmp(blankLevelBmp());
    forEachCell(lines,
                [&](int column, int row, std::int32_t value) { drawCell(sheet, level, column, row, value); });
    const std::vector<std::uint8_t> png = encodePng(level);
    return invocation.deliver(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()));
}

}  // namespace

const Command renderCommand{
    "render",
    "the level picture of LEVEL drawn with SHEET (default: built-in sheet)",
    "LEVEL [--sheet SHEET] -o OUT.png",
    options,
    run,
};

}  // namespace tuilage
