// Picture files written byte by byte for tests.
#include "support/picture_files.h"

#include <cstdint>

namespace tuilage::test {

std::string bmpFile(const Bitmap& bitmap) {
    const int stride = (bitmap.width() * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride) * bitmap.height();
    std::string out;
    auto put = [&out](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    out += "BM";
    put(54 + pixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(bitmap.width()), 4);
    put(static_cast<std::uint32_t>(bitmap.height()), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixelBytes, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    for (int y = bitmap.height() - 1; y >= 0; --y) {
        for (int x = 0; x < bitmap.width(); ++x) {
            const Rgb c = bitmap.readPixel(x, y);
            out += static_cast<char>(blueOf(c));
            out += static_cast<char>(greenOf(c));
            out += static_cast<char>(redOf(c));
        }
        out.append(static_cast<std::size_t>(stride - bitmap.width() * 3), '\0');
    }
    return out;
}

}  // namespace tuilage::test
