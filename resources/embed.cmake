# SPDX-License-Identifier: GPL-2.0-or-later
# Writes OUT, a C++ file holding SHEET and BLANK as byte arrays.
function(embed var file result)
  file(READ ${file} hex HEX)
  string(LENGTH "${hex}" len)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  set(${result} "alignas(4) const std::uint8_t ${var}[] = {${bytes}};\n" PARENT_SCOPE)
endfunction()
embed(sheetData ${SHEET} sheet)
embed(blankData ${BLANK} blank)
file(WRITE ${OUT}.tmp "// Generated from resources/*.bmp at build time.
#include \"resources/embedded.h\"

namespace {
${sheet}${blank}}  // namespace

namespace tuilage {
std::span<const std::uint8_t> defaultSheetBmp() { return sheetData; }
std::span<const std::uint8_t> blankLevelBmp() { return blankData; }
}  // namespace tuilage
")
file(RENAME ${OUT}.tmp ${OUT})
