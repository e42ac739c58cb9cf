// SPDX-License-Identifier: GPL-2.0-or-later
// The device-independent bitmap reader shared by the bitmap file and the icon
// decoders: info header, colour table and pixel rows, every length checked.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "picture/bitmap.h"
#include "picture/byte_reader.h"

namespace tuilage::dib {

// The texts a caller raises: one for a picture that is not valid, one for
// data that end too early (an icon uses its one text for both).
struct Texts {
    std::string_view invalid;
    std::string_view truncated;
};

struct Source {
    ByteSource bytes;
    // Offset of the info header within bytes.
    std::size_t infoStart = 0;
    // A bitmap file's bfOffBits; without it the pixels follow the colour table.
    std::optional<std::uint64_t> pixelStart;
    // An icon's height counts its AND mask too; its rows are bottom-up, uncompressed.
    bool icon = false;
};

struct Decoded {
    Bitmap pixels;
    int bitCount = 0;
    // Offset just past the last pixel row (where an icon's AND mask starts).
    std::uint64_t pixelEnd = 0;
    // For an icon whose pixels carry alpha (32 bits a pixel, or an alpha
    // mask): one byte a pixel, rows from the top; else empty.
    std::vector<std::uint8_t> alpha;
};

struct Size {
    int width = 0;
    int height = 0;
    int bitCount = 0;
};

// The info header alone, checked as decode checks it. A size over the pixel
// caps raises PictureTooLarge with the invalid text.
Size readSize(const Source& source, const Texts& texts);

// Unset pixels of a run-length picture are its first colour-table entry,
// black when the table is empty; an index past the table gives black.
Decoded decode(const Source& source, const Texts& texts);

}  // namespace tuilage::dib
