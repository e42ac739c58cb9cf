// SPDX-License-Identifier: GPL-2.0-or-later
// Picture files written byte by byte for tests.
#include "support/picture_files.h"

#include <cstdint>
#include <span>
#include <vector>

#include "picture/decoders.h"
#include "picture/png_writer.h"
#include "support/files.h"

namespace tuilage::test {

namespace {

// Builds BMP and PNG files in memory as byte strings, with known pixels or with a claimed size
// that the data does not back. BMP files are assembled here field by field, low byte first. PNG
// files come from encodePng, and pngOfSize then patches the header of one.
void putLittle(std::string& out, std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// Headers of an uncompressed 24-bit BMP: 14 bytes of file header and 40 of info header, hence
// pixels at 54. The fields are positional, so the order of the puts is the format.
std::string bmpHeaders(std::int32_t width, std::int32_t height, std::uint32_t pixelBytes) {
    std::string out = "BM";
    auto put = [&out](std::uint32_t value, int bytes) { putLittle(out, value, bytes); };
    put(54 + pixelBytes, 4);
    put(0, 4);
    put(54, 4);
    put(40, 4);
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2);
    put(24, 2);
    put(0, 4);
    put(pixelBytes, 4);
    put(2835, 4);
    put(2835, 4);
    put(0, 4);
    put(0, 4);
    return out;
}

// The CRC-32 that ends a PNG chunk, bit by bit.
std::uint32_t chunkCrc(std::span<const std::uint8_t> bytes) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const std::uint8_t b : bytes) {
        crc ^= b;
        // 0u - 1 is all ones and 0u - 0 is zero, so the polynomial is applied only when the bit
        // shifted out is set.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

}  // namespace

std::string bmpHeaderOfSize(std::int32_t width, std::int32_t height) { return bmpHeaders(width, height, 0); }

std::string pngFile(const Bitmap& bitmap) {
    const std::vector<std::uint8_t> bytes = encodePng(bitmap);
    return std::string(bytes.begin(), bytes.end());
}

Bitmap readPng(const std::filesystem::path& path) { return decodePng(readByteVector(path)); }

std::string pngOfSize(std::uint32_t width, std::uint32_t height) {
    const std::vector<std::uint8_t> one = encodePng(Bitmap(1, 1, clRed));
    std::string png(one.begin(), one.end());
    auto putBig = [&png](std::size_t at, std::uint32_t value) {
        for (int i = 0; i < 4; ++i) png[at + i] = static_cast<char>((value >> (24 - 8 * i)) & 0xFF);
    };
    // The signature takes 8 bytes, the chunk length and type 4 each, so the width starts at 16.
    putBig(16, width);
    putBig(20, height);
    // The CRC covers the type and the 13 data bytes, 17 from offset 12, and must be computed after
    // both sizes are patched.
    const std::span<const std::uint8_t> header(reinterpret_cast<const std::uint8_t*>(png.data()) + 12, 17);
    putBig(29, chunkCrc(header));
    return png;
}

std::string bmpFile(const Bitmap& bitmap) {
    // Rows are padded to a multiple of 4 bytes: width 5 needs 15, so the stride is 16 with one
    // byte of padding.
    const int stride = (bitmap.width() * 3 + 3) / 4 * 4;
    const std::uint32_t pixelBytes = static_cast<std::uint32_t>(stride) * bitmap.height();
    std::string out = bmpHeaders(bitmap.width(), bitmap.height(), pixelBytes);
    // A positive height means the bottom row is stored first.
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
