// The PNG writer over our own deflate: the signature, IHDR, one IDAT of
// unfiltered rows, IEND. Level pictures are written on every render, where
// loading libspng, or setting up zlib's window and trees, would cost more
// than the rest of the command.
#include "platform/png_writer.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/deflate.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

[[noreturn]] void failPng() { throw Error(std::string(msg::badPng)); }

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
              std::size_t size) {
    putBe32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    putBe32(out, crc32(std::span(out).subspan(start)));
}

// One bit a pixel, first pixel in the high bit, white = 1, rows padded to a
// byte behind their filter byte (0, none); false, with image left partly
// filled, at a row with another colour.
// Without branches: c + 1 keeps no bit of 1..23 only for black (0) and
// white (0xFFFFFF), whose lowest bit is then the pixel's bit.
bool packBlackAndWhite(const Bitmap& bitmap, std::vector<std::uint8_t>& image) {
    const auto width = static_cast<std::size_t>(bitmap.width());
    const std::size_t stride = (width + 7) / 8;
    image.assign((1 + stride) * static_cast<std::size_t>(bitmap.height()), 0);
    std::uint32_t other = 0;
    const auto pack = [&other](const Rgb* pixels, std::size_t count) {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Rgb c = pixels[i];
            bits |= (c & 1u) << (7 - i);
            other |= ((c + 1u) & 0x00FFFFFEu) | (c >> 24);
        }
        return static_cast<std::uint8_t>(bits);
    };
    for (int y = 0; y < bitmap.height(); ++y) {
        const Rgb* row = bitmap.row(y);
        std::uint8_t* dst = image.data() + static_cast<std::size_t>(y) * (1 + stride) + 1;
        std::size_t x = 0;
        for (; x + 8 <= width; x += 8) dst[x / 8] = pack(row + x, 8);
        if (x < width) dst[x / 8] = pack(row + x, width - x);
        if (other != 0) return false;
    }
    return true;
}

// rows holds height rows of 1 + stride bytes, each behind its filter byte.
std::vector<std::uint8_t> writePng(std::uint32_t width, std::uint32_t height, bool bilevel,
                                   std::size_t stride, std::span<const std::uint8_t> rows) {
    std::vector<std::uint8_t> out;
    // The chunks around the rows, and what pictures usually deflate to: one allocation.
    out.reserve(64 + std::min(rows.size(), rows.size() / 4 + 1024));
    out.insert(out.end(), {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    std::vector<std::uint8_t> ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    // Bit depth and colour type: 1-bit grey or 8-bit RGB; deflate, the standard filters, no interlace.
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bilevel ? 1 : 8),
                             static_cast<std::uint8_t>(bilevel ? 0 : 2), 0, 0, 0});
    putChunk(out, "IHDR", ihdr.data(), ihdr.size());

    // The IDAT's length is filled in once the rows are deflated behind it.
    const std::size_t idatAt = out.size();
    putBe32(out, 0);
    const std::string_view idat = "IDAT";
    out.insert(out.end(), idat.begin(), idat.end());
    appendZlib(rows, stride + 1, out);
    const std::size_t deflatedSize = out.size() - idatAt - 8;
    if (deflatedSize > 0x7FFFFFFFu) failPng();
    for (int i = 0; i < 4; ++i) out[idatAt + i] = static_cast<std::uint8_t>(deflatedSize >> (24 - 8 * i));
    putBe32(out, crc32(std::span(out).subspan(idatAt + 4, deflatedSize + 4)));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    // A PNG cannot hold a picture without pixels.
    if (bitmap.empty()) failPng();
    const auto width = static_cast<std::size_t>(bitmap.width());
    const auto height = static_cast<std::size_t>(bitmap.height());
    std::vector<std::uint8_t> image;
    if (packBlackAndWhite(bitmap, image)) {
        return writePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), true,
                        (width + 7) / 8, image);
    }
    const std::size_t stride = width * 3;
    image.assign((1 + stride) * height, 0);
    for (std::size_t y = 0; y < height; ++y) {
        const Rgb* row = bitmap.row(static_cast<int>(y));
        std::uint8_t* dst = image.data() + y * (1 + stride) + 1;
        for (std::size_t x = 0; x < width; ++x) {
            const Rgb c = row[x];
            *dst++ = static_cast<std::uint8_t>(redOf(c));
            *dst++ = static_cast<std::uint8_t>(greenOf(c));
            *dst++ = static_cast<std::uint8_t>(blueOf(c));
        }
    }
    return writePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), false, stride,
                    image);
}

std::vector<std::uint8_t> encodeFilteredBilevelPng(int width, int height,
                                                   std::span<const std::uint8_t> rows) {
    if (width <= 0 || height <= 0 || width > Bitmap::maxSide || height > Bitmap::maxSide) failPng();
    const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
    if (rows.size() != (1 + stride) * static_cast<std::size_t>(height)) failPng();
    // Another filter byte would have the rows read as differences.
    for (std::size_t at = 0; at < rows.size(); at += 1 + stride) {
        if (rows[at] != 0) failPng();
    }
    return writePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), true, stride,
                    rows);
}

}  // namespace tuilage
