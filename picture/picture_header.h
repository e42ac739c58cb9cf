// SPDX-License-Identifier: GPL-2.0-or-later
// What a picture file's header declares, read without decoding its pixels:
// the PNG header chunk, a bitmap's size, an icon's directory, a metafile's
// length, and whether a picture is small enough to decode at once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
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

// The samples of a pixel of a PNG colour type (grey 1, RGB 3, palette 1,
// grey and alpha 2, RGBA 4); 0 for a colour type PNG does not have.
constexpr int pngChannels(int colourType) {
    constexpr int channels[] = {1, 0, 3, 1, 2, 0, 4};
    return colourType >= 0 && colourType < 7 ? channels[colourType] : 0;
}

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

// The first bytes of a picture file hold its whole header in every format:
// an icon's directory of 65535 entries is the longest.
inline constexpr std::size_t pictureHeadBytes = (std::size_t{1} << 20) + (std::size_t{64} << 10);

// What a picture's head tells before the rest is read.
struct PictureHead {
    // The pixels it declares; nullopt where they show only once decoded.
    std::optional<DeclaredSize> size;
    // The bytes the file holds by its header: a stream is read no further.
    std::uint64_t fileBytes = std::numeric_limits<std::uint64_t>::max();
};

// Each format's head reader: head is the file's first pictureHeadBytes (all of
// it when shorter), available the most bytes the file can hold. nullopt when
// the format's decoder refuses that header whatever follows it.
std::optional<PictureHead> bmpHead(std::span<const std::uint8_t> head, std::uint64_t available);
std::optional<PictureHead> pngHead(std::span<const std::uint8_t> head, std::uint64_t available);
std::optional<PictureHead> icoHead(std::span<const std::uint8_t> head, std::uint64_t available);
std::optional<PictureHead> emfHead(std::span<const std::uint8_t> head, std::uint64_t available);
std::optional<PictureHead> wmfHead(std::span<const std::uint8_t> head, std::uint64_t available);

// Whether a picture of the kind the extension names (any letter case), its
// bytes whole, declares at most maxPixels pixels: false when the header is
// missing or bad; true for a good header of a kind whose size shows only once
// decoded, and for an unknown extension.
bool declaresAtMostPixels(std::string_view extension, std::span<const std::uint8_t> bytes,
                          std::uint64_t maxPixels);

}  // namespace tuilage
