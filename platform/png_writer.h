// Writing a bitmap as a PNG file, for level pictures and sheets saved by the
// program.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/bitmap.h"

namespace tuilage {

// The bitmap as a PNG file; a picture of only black and white pixels is
// written with one bit per pixel. Raises "Image PNG incorrecte" for a bitmap
// without pixels.
std::vector<std::uint8_t> encodePng(const Bitmap& bitmap);

}  // namespace tuilage
