// SPDX-License-Identifier: GPL-2.0-or-later
// Small picture files written byte by byte for the command-line tests (24-bit
// BMP, an icon with a BMP entry, EMF and WMF headers), and the tile listing
// expected from a sheet's pixels.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "picture/bitmap.h"
#include "support/picture_files.h"

namespace tuilage::test {

using PixelAt = std::function<Rgb(int x, int y)>;

inline void putLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

// BITMAPINFOHEADER of an uncompressed picture.
inline std::string infoHeader(int width, int height, int bitCount, std::uint32_t imageSize) {
    std::string h;
    putLe(h, 40, 4);
    putLe(h, static_cast<std::uint32_t>(width), 4);
    putLe(h, static_cast<std::uint32_t>(height), 4);
    putLe(h, 1, 2);
    putLe(h, static_cast<std::uint32_t>(bitCount), 2);
    putLe(h, 0, 4);  // BI_RGB
    putLe(h, imageSize, 4);
    putLe(h, 2835, 4);
    putLe(h, 2835, 4);
    putLe(h, 0, 4);
    putLe(h, 0, 4);
    return h;
}

inline Bitmap bitmapFrom(int width, int height, const PixelAt& pixel) {
    Bitmap bitmap(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) bitmap.setPixel(x, y, pixel(x, y));
    }
    return bitmap;
}

// A bottom-up 24-bit bitmap file of the given pixels.
inline std::string bmp24(int width, int height, const PixelAt& pixel) {
    return bmpFile(bitmapFrom(width, height, pixel));
}

// An icon file with one 16 x 16 32-bit BMP entry, every pixel opaque black: if
// the icon were listed as it shows, every digit would be "1".
inline std::string blackIcon() {
    std::string dib = infoHeader(16, 32, 32, 16 * 16 * 4);
    for (int i = 0; i < 16 * 16; ++i) dib += std::string("\0\0\0\xFF", 4);
    dib.append(16 * 4, '\0');  // AND mask: every pixel shown
    std::string file;
    putLe(file, 0, 2);
    putLe(file, 1, 2);  // icon
    putLe(file, 1, 2);  // one image
    file += static_cast<char>(16);
    file += static_cast<char>(16);
    file += '\0';  // no palette
    file += '\0';
    putLe(file, 1, 2);
    putLe(file, 32, 2);
    putLe(file, dib.size(), 4);
    putLe(file, 6 + 16, 4);
    return file + dib;
}

// An enhanced metafile of a 128 x 128 device rectangle: its header and its end record.
inline std::string emf128() {
    std::string header;
    putLe(header, 1, 4);                                                                     // EMR_HEADER
    putLe(header, 88, 4);                                                                    // record size
    for (const int v : {0, 0, 127, 127}) putLe(header, static_cast<std::uint32_t>(v), 4);    // bounds
    for (const int v : {0, 0, 3386, 3386}) putLe(header, static_cast<std::uint32_t>(v), 4);  // frame, 0.01 mm
    putLe(header, 0x464D4520, 4);                                                            // " EMF"
    putLe(header, 0x10000, 4);
    putLe(header, 88 + 20, 4);  // whole file
    putLe(header, 2, 4);        // records
    putLe(header, 1, 2);        // handles
    putLe(header, 0, 2);
    putLe(header, 0, 4);  // description
    putLe(header, 0, 4);
    putLe(header, 0, 4);  // palette entries
    putLe(header, 1024, 4);
    putLe(header, 768, 4);
    putLe(header, 320, 4);
    putLe(header, 240, 4);
    std::string eof;
    putLe(eof, 14, 4);  // EMR_EOF
    putLe(eof, 20, 4);
    putLe(eof, 0, 4);
    putLe(eof, 16, 4);
    putLe(eof, 20, 4);
    return header + eof;
}

// A placeable Windows metafile of 128 x 128 units at 1440 units an inch, with no records but its end.
inline std::string wmf128() {
    std::string placeable;
    putLe(placeable, 0x9AC6CDD7, 4);
    putLe(placeable, 0, 2);
    for (const int v : {0, 0, 128, 128}) putLe(placeable, static_cast<std::uint32_t>(v), 2);
    putLe(placeable, 1440, 2);
    putLe(placeable, 0, 4);
    std::uint16_t checksum = 0;
    for (std::size_t i = 0; i < placeable.size(); i += 2) {
        checksum ^= static_cast<std::uint16_t>(static_cast<unsigned char>(placeable[i]) |
                                               (static_cast<unsigned char>(placeable[i + 1]) << 8));
    }
    putLe(placeable, checksum, 2);
    std::string meta;
    putLe(meta, 1, 2);      // in memory
    putLe(meta, 9, 2);      // header words
    putLe(meta, 0x300, 2);  // version
    putLe(meta, 9 + 3, 4);  // file size in words
    putLe(meta, 0, 2);      // objects
    putLe(meta, 3, 4);      // largest record in words
    putLe(meta, 0, 2);
    putLe(meta, 3, 4);  // META_EOF
    putLe(meta, 0, 2);
    return placeable + meta;
}

// The tile listing a sheet of the given pixels must give, LF line ends: the
// tiles row by row, a pixel "1" when it is exactly black.
inline std::string expectedTileListing(const PixelAt& pixel) {
    std::string out;
    for (int r = 0; r < 16; ++r) {
        for (int c = 0; c < 16; ++c) {
            out += ";(" + std::to_string(c) + "," + std::to_string(r) + ")\n";
            for (int y = 0; y < 8; ++y) {
                out += "     .db %";
                for (int x = 0; x < 8; ++x) out += pixel(c * 8 + x, r * 8 + y) == 0 ? '1' : '0';
                out += '\n';
            }
        }
    }
    return out;
}

}  // namespace tuilage::test
