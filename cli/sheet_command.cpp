// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm sheet: the built-in sheet as a PNG picture, as it is or as the
// tile listing holds it, to draw levels and sheets from.
#include "cli/commands.h"
#include "cli/texts.h"
#include "picture/decoders.h"
#include "picture/png_writer.h"
#include "resources/embedded.h"

namespace tuilage {
namespace {

constexpr Option asListedOption{"--as-listed", "",
                                "the sheet as its tile listing holds it: pure black pixels black,\n"
                                "every other colour white"};
constexpr Option options[] = {outOption, checkOption, asListedOption};

int run(Invocation& invocation) {
    if (!invocation.operands().empty()) throw UsageError{fillText(text::takesNoOperand, {"sheet"})};
    Bitmap sheet = decodeBmp(defaultSheetBmp());
    if (invocation.has(asListedOption)) {
        for (int y = 0; y < sheet.height(); ++y) {
            for (int x = 0; x < sheet.width(); ++x)
                if (sheet.readPixel(x, y) != clBlack) sheet.setPixel(x, y, clWhite);
        }
    }
    const std::vector<std::uint8_t> png = encodePng(sheet);
    return invocation.deliver(std::string_view(reinterpret_cast<const char*>(png.data()), png.size()),
                              Invocation::Output::binary);
}

}  // namespace

const Command sheetCommand{
    "sheet",
    "the built-in default sheet as a 128 x 128 PNG picture, its colours kept",
    "[--as-listed] [-o SHEET.png | --check FILE]",
    options,
    run,
};

}  // namespace tuilage
