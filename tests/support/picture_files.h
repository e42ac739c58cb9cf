// SPDX-License-Identifier: GPL-2.0-or-later
// Picture files written byte by byte for tests that hand a file to the
// program: the bitmap a test built, as the simplest Windows bitmap file, and
// pictures whose headers declare a size their bytes do not hold.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "picture/bitmap.h"

namespace tuilage::test {

// A 24-bit bottom-up Windows bitmap file of the picture, rows padded to four
// bytes, 2835 pixels a metre.
std::string bmpFile(const Bitmap& bitmap);

// The 54 bytes of a 24-bit bitmap file's headers declaring width x height
// (a negative height: top-down), and no pixels.
std::string bmpHeaderOfSize(std::int32_t width, std::int32_t height);

// The bitmap as a PNG file, and the pixels of the PNG file at path.
std::string pngFile(const Bitmap& bitmap);
Bitmap readPng(const std::filesystem::path& path);

// A PNG file of one pixel whose header chunk declares width x height, its CRC right.
std::string pngOfSize(std::uint32_t width, std::uint32_t height);

}  // namespace tuilage::test
