// SPDX-License-Identifier: GPL-2.0-or-later
// What a picture file's header declares, read without decoding its pixels:
// the PNG header chunk, a bitmap's size, and whether a picture is small
// enough to decode at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace tuilage {

// Whether bytes start with the eight-byte PNG signature.
bool hasPngSignature(std::span<const std::uint8_t> bytes);

struct PngHeader {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = 0;
};

// The signature and the IHDR chunk that must follow it; nullopt when the
// bytes do not start with both. The values are as stored, not checked.
std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> bytes);

struct DeclaredSize {
    std::uint64_t width = 0;
    std::uint64_t height = 0;
};

// A PNG's size as its header chunk declares it; nullopt without one.
std::optional<DeclaredSize> declaredPngSize(std::span<const std::uint8_t> bytes);

// A bitmap file's size as its info header declares it, checked as the
// decoder checks that header; nullopt when the decoder would refuse it.
std::optional<DeclaredSize> declaredBmpSize(std::span<const std::uint8_t> bytes);

// Whether a picture of the kind the extension names (any letter case) declares
// at most maxPixels pixels: by its header where its format reads one, false
// when the header is missing or bad; any other kind, whose size shows only
// once decoded, true.
bool declaresAtMostPixels(std::string_view extension, std::span<const std::uint8_t> bytes,
                          std::uint64_t maxPixels);

}  // namespace tuilage
