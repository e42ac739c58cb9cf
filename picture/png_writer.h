// SPDX-License-Identifier: GPL-2.0-or-later
// Writing a bitmap as a PNG file, for level pictures and sheets saved by the
// program.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "picture/bitmap.h"

namespace tuilage {

// The bitmap as a PNG file; a picture of only black and white pixels is
// written with one bit per pixel. Raises "Image PNG incorrecte" for a bitmap
// without pixels.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);

// A black-and-white picture held at one bit a pixel (rows of (width + 7) / 8
// bytes, first pixel in the high bit, white 1), written as encodePng writes
// the same picture. Raises "Image PNG incorrecte" when bits is not that size.
std::vector<std::uint8_t> encodeBilevelPng(int width, int height, std::span<const std::uint8_t> bits);

}  // namespace tuilage
