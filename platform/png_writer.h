// Writing a bitmap as a PNG file, for level pictures and sheets saved by the
// program.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/bitmap.h"

namespace tuilage {

// The bitmap as a PNG file; a picture of only black and white pixels is
// written with one bit per pixel. Raises "Image PNG incorrecte" for a bitmap
// without pixels.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);

// A black-and-white picture already at one bit a pixel (first pixel in the
// high bit, white 1, rows padded to a byte), each row behind its filter byte,
// 0 (none), as PNG stores it: written as encodePng writes the same picture,
// without a copy of the rows.
std::vector<std::uint8_t> encodeFilteredBilevelPng(int width, int height, std::span<const std::uint8_t> rows);

}  // namespace tuilage
