// Picture files written byte by byte for tests that hand a file to the
// program: the bitmap a test built, as the simplest Windows bitmap file.
#pragma once

#include <string>

#include "platform/bitmap.h"

namespace tuilage::test {

// A 24-bit bottom-up Windows bitmap file of the picture, rows padded to four
// bytes, 2835 pixels a metre.
std::string bmpFile(const Bitmap& bitmap);

}  // namespace tuilage::test
