// SPDX-License-Identifier: GPL-2.0-or-later
// A file name's extension: only the last component's last dot counts.
#include "files/file_name.h"

#include <gtest/gtest.h>

namespace tuilage {
namespace {

TEST(FileName, TheExtensionIsAfterTheLastDotOfTheLastComponent) {
    const struct {
        std::string_view path, written, lower;
    } cases[] = {
        {"sheet.png", "png", "png"},
        {"dir/Sheet.PNG", "PNG", "png"},
        {"a.b/level", "", ""},
        {"map.tileset.PnG", "PnG", "png"},
        {".tmx", "tmx", "tmx"},
        {"name.", "", ""},
        {"", "", ""},
        {"dir.v2/pic.Bmp", "Bmp", "bmp"},
        {"caf\xC3\xA9.\xC3\x89MF", "\xC3\x89MF", "\xC3\x89mf"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(extensionOf(c.path), c.written) << c.path;
        EXPECT_EQ(lowerExtension(c.path), c.lower) << c.path;
    }
}

}  // namespace
}  // namespace tuilage
