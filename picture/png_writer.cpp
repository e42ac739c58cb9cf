// SPDX-License-Identifier: GPL-2.0-or-later
// The PNG writer over libdeflate: the signature, IHDR, one IDAT of unfiltered
// rows in a zlib stream, IEND, each chunk with its CRC-32.
#include "picture/png_writer.h"

#include <libdeflate.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

// libdeflate's default: on level pictures and sheets the higher levels take
// half as long again for a few percent.
constexpr int compressionLevel = 6;

struct CompressorDeleter {
    void operator()(libdeflate_compressor* compressor) const { libdeflate_free_compressor(compressor); }
};

[[noreturn]] void failPng() { throw Error(std::string(text::badPng)); }

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Ends the chunk whose length field is at start: its length, then the CRC of its type and data.
void endChunk(std::vector<std::uint8_t>& out, std::size_t start) {
    const std::size_t size = out.size() - start - 8;
    if (size > 0x7FFFFFFFu) failPng();
    for (int i = 0; i < 4; ++i) out[start + i] = static_cast<std::uint8_t>(size >> (24 - 8 * i));
    putBe32(out, libdeflate_crc32(0, out.data() + start + 4, size + 4));
}

std::size_t beginChunk(std::vector<std::uint8_t>& out, std::string_view type) {
    const std::size_t start = out.size();
    putBe32(out, 0);
    out.insert(out.end(), type.begin(), type.end());
    return start;
}

// One bit a pixel, first pixel in the high bit, white 1, rows padded to a
// byte; nothing at the first pixel neither black nor white.
std::optional<std::vector<std::uint8_t>> blackAndWhiteBits(const Bitmap& bitmap) {
    const auto width = static_cast<std::size_t>(bitmap.width());
    const std::size_t stride = (width + 7) / 8;
    std::vector<std::uint8_t> bits(stride * static_cast<std::size_t>(bitmap.height()), 0);
    for (int y = 0; y < bitmap.height(); ++y) {
        const Rgb* pixels = bitmap.row(y);
        std::uint8_t* out = bits.data() + static_cast<std::size_t>(y) * stride;
        for (std::size_t x = 0; x < width; ++x) {
            if (pixels[x] == clWhite) {
                out[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            } else if (pixels[x] != clBlack) {
                return std::nullopt;
            }
        }
    }
    return bits;
}

// The file of rows already behind their filter bytes: 1-bit grey or 8-bit RGB.
std::vector<std::uint8_t> writePng(int width, int height, bool bilevel, std::span<const std::uint8_t> rows) {
    const std::unique_ptr<libdeflate_compressor, CompressorDeleter> compressor(
        libdeflate_alloc_compressor(compressionLevel));
    if (!compressor) throw std::bad_alloc();
    const std::size_t bound = libdeflate_zlib_compress_bound(compressor.get(), rows.size());

    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    out.reserve(out.size() + 25 + 12 + bound + 12);
    const std::size_t ihdr = beginChunk(out, "IHDR");
    putBe32(out, static_cast<std::uint32_t>(width));
    putBe32(out, static_cast<std::uint32_t>(height));
    // Bit depth and colour type; deflate, the standard filters, no interlace.
    out.insert(out.end(), {static_cast<std::uint8_t>(bilevel ? 1 : 8),
                           static_cast<std::uint8_t>(bilevel ? 0 : 2), 0, 0, 0});
    endChunk(out, ihdr);

    const std::size_t idat = beginChunk(out, "IDAT");
    const std::size_t streamAt = out.size();
    out.resize(streamAt + bound);
    const std::size_t streamSize =
        libdeflate_zlib_compress(compressor.get(), rows.data(), rows.size(), out.data() + streamAt, bound);
    // Within the bound the compressor always succeeds.
    if (streamSize == 0) failPng();
    out.resize(streamAt + streamSize);
    endChunk(out, idat);

    endChunk(out, beginChunk(out, "IEND"));
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodeBilevelPng(int width, int height, std::span<const std::uint8_t> bits) {
    if (width <= 0 || height <= 0 || width > Bitmap::maxSide || height > Bitmap::maxSide) failPng();
    const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
    if (bits.size() != stride * static_cast<std::size_t>(height)) failPng();
    // Each row behind its filter byte, 0 (none), the bits past the width cleared.
    const auto lastByteMask = static_cast<std::uint8_t>(0xFF00u >> (width % 8 == 0 ? 8 : width % 8));
    std::vector<std::uint8_t> rows;
    rows.reserve((1 + stride) * static_cast<std::size_t>(height));
    for (std::size_t at = 0; at < bits.size(); at += stride) {
        rows.push_back(0);
        rows.insert(rows.end(), bits.begin() + static_cast<std::ptrdiff_t>(at),
                    bits.begin() + static_cast<std::ptrdiff_t>(at + stride));
        rows.back() &= lastByteMask;
    }
    return writePng(width, height, true, rows);
}

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    // A PNG cannot hold a picture without pixels.
    if (bitmap.empty()) failPng();
    if (const auto bits = blackAndWhiteBits(bitmap))
        return encodeBilevelPng(bitmap.width(), bitmap.height(), *bits);
    // Three bytes a pixel, red first, each row behind its filter byte, 0 (none).
    const auto width = static_cast<std::size_t>(bitmap.width());
    std::vector<std::uint8_t> rows;
    rows.reserve((1 + 3 * width) * static_cast<std::size_t>(bitmap.height()));
    for (int y = 0; y < bitmap.height(); ++y) {
        rows.push_back(0);
        const Rgb* pixels = bitmap.row(y);
        for (std::size_t x = 0; x < width; ++x) {
            rows.push_back(static_cast<std::uint8_t>(redOf(pixels[x])));
            rows.push_back(static_cast<std::uint8_t>(greenOf(pixels[x])));
            rows.push_back(static_cast<std::uint8_t>(blueOf(pixels[x])));
        }
    }
    return writePng(bitmap.width(), bitmap.height(), false, rows);
}

}  // namespace tuilage
