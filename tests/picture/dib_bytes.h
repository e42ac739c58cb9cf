// SPDX-License-Identifier: GPL-2.0-or-later
// Small bitmap files and icon images written byte by byte for the decoder
// tests, so that each case states the one field it gets wrong.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "picture/bitmap.h"
#include "platform/error.h"
#include "support/errors.h"
#include "support/files.h"

namespace tuilage::test {

inline void put16(Bytes& b, std::uint32_t v) {
    b.push_back(static_cast<std::uint8_t>(v));
    b.push_back(static_cast<std::uint8_t>(v >> 8));
}
inline void put32(Bytes& b, std::uint32_t v) {
    put16(b, v & 0xFFFF);
    put16(b, v >> 16);
}
inline void set32(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void set16(Bytes& b, std::size_t at, std::uint32_t v) {
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}

// An info header with its masks and colour table, as a file or an icon holds it.
struct DibFields {
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint32_t planes = 1;
    std::uint32_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    // Red, green, blue (and alpha) masks: inside a header of 52 bytes or more,
    // else right after it.
    std::vector<std::uint32_t> masks;
    std::vector<Rgb> palette;
    Bytes pixels;
};

inline Bytes dibBytes(const DibFields& s) {
    Bytes b;
    put32(b, s.headerSize);
    if (s.headerSize == 12) {
        put16(b, static_cast<std::uint32_t>(s.width));
        put16(b, static_cast<std::uint32_t>(s.height));
        put16(b, s.planes);
        put16(b, s.bitCount);
    } else {
        put32(b, static_cast<std::uint32_t>(s.width));
        put32(b, static_cast<std::uint32_t>(s.height));
        put16(b, s.planes);
        put16(b, s.bitCount);
        put32(b, s.compression);
        put32(b, static_cast<std::uint32_t>(s.pixels.size()));
        put32(b, 2835);
        put32(b, 2835);
        put32(b, s.colorsUsed);
        put32(b, 0);
        b.resize(s.headerSize, 0);
        if (s.headerSize >= 52) {
            for (std::size_t i = 0; i < s.masks.size() && 40 + 4 * i + 4 <= s.headerSize; ++i) {
                set32(b, 40 + 4 * i, s.masks[i]);
            }
        }
    }
    if (s.headerSize == 40) {
        for (std::uint32_t m : s.masks) put32(b, m);
    }
    for (Rgb c : s.palette) {
        b.push_back(static_cast<std::uint8_t>(blueOf(c)));
        b.push_back(static_cast<std::uint8_t>(greenOf(c)));
        b.push_back(static_cast<std::uint8_t>(redOf(c)));
        if (s.headerSize != 12) b.push_back(0);
    }
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    return b;
}

// A bitmap file: its 14-byte header, then the DIB; bfOffBits points at the
// pixels unless given (gap bytes then fill the space up to it).
inline Bytes bmpBytes(const DibFields& s, std::optional<std::uint32_t> offBits = std::nullopt) {
    Bytes dib = dibBytes(s);
    const std::size_t pixelsAt = 14 + dib.size() - s.pixels.size();
    Bytes b = {'B', 'M'};
    const std::uint32_t off = offBits.value_or(static_cast<std::uint32_t>(pixelsAt));
    put32(b, 0);
    put32(b, 0);
    put32(b, off);
    b.insert(b.end(), dib.begin(), dib.end() - static_cast<std::ptrdiff_t>(s.pixels.size()));
    if (off > pixelsAt) b.resize(off, 0xEE);
    b.insert(b.end(), s.pixels.begin(), s.pixels.end());
    set32(b, 2, static_cast<std::uint32_t>(b.size()));
    return b;
}

// The text a decoder raises, or "" when it decodes.
template <typename Decode>
std::string decodeError(Decode decode, const Bytes& bytes) {
    return errorOf([&] { decode(bytes); });
}

inline std::vector<Rgb> pixelsOf(const Bitmap& b) { return b.pixels(); }

// The pixels a decoder should give.
struct ExpectedPixels {
    int width;
    int height;
    std::vector<Rgb> pixels;  // top row first
};

// Decodes bytes and checks them against expected; a raised text fails the case.
template <typename Decode>
void expectPixels(Decode decode, const Bytes& bytes, const ExpectedPixels& expected) {
    Bitmap decoded;
    try {
        decoded = decode(bytes);
    } catch (const Error& e) {
        ADD_FAILURE() << e.what();
        return;
    }
    EXPECT_EQ(decoded.width(), expected.width);
    EXPECT_EQ(decoded.height(), expected.height);
    EXPECT_EQ(pixelsOf(decoded), expected.pixels);
}

}  // namespace tuilage::test
