// SPDX-License-Identifier: GPL-2.0-or-later
// Picture headers read without decoding: the PNG signature and IHDR chunk, a
// bitmap file's info header through the DIB reader.
#include "picture/picture_header.h"

#include <algorithm>
#include <array>

#include "picture/byte_reader.h"
#include "picture/dib.h"
#include "picture/picture_formats.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The four type letters as one big-endian number, first letter highest, to match what be32 reads
// at offset 12, after the 8 signature bytes and the 4 of the chunk's length.
constexpr std::uint32_t ihdrType = 0x49484452;  // "IHDR"
// Signature, IHDR length and type, width, height, depth, colour type.
constexpr std::size_t pngHeaderBytes = 26;
constexpr std::size_t bmpFileHeaderBytes = 14;

}  // namespace

// The length is tested first, since std::equal would read past the end of a shorter span.
bool hasPngSignature(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= pngSignature.size() &&
           std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin());
}

std::optional<PngHeader> readPngHeader(std::span<const std::uint8_t> bytes) {
    const ByteReader r(bytes, text::badPng);
    // The order matters: holds must pass before be32(12) and the reads below, the last of which
    // takes byte 25, the final one of the 26.
    if (!hasPngSignature(bytes) || !r.holds(0, pngHeaderBytes) || r.be32(12) != ihdrType) return std::nullopt;
    return PngHeader{r.be32(16), r.be32(20), r.u8(24), r.u8(25)};
}

// The size is passed on as stored, so a zero or huge width still comes back as a size; limits are
// left to the caller.
std::optional<DeclaredSize> declaredPngSize(std::span<const std::uint8_t> bytes) {
    const std::optional<PngHeader> header = readPngHeader(bytes);
    if (!header) return std::nullopt;
    return DeclaredSize{header->width, header->height};
}

std::optional<DeclaredSize> declaredBmpSize(std::span<const std::uint8_t> bytes) {
    const ByteReader r(bytes, text::streamReadError);
    if (!r.holds(0, bmpFileHeaderBytes) || r.u8(0) != 'B' || r.u8(1) != 'M') return std::nullopt;
    dib::Source source;
    source.bytes = bytes;
    source.infoStart = bmpFileHeaderBytes;
    try {
        // readSize reports a header it refuses by raising Error, which becomes nullopt below; any
        // other exception goes on to the caller.
        const dib::Size size = dib::readSize(source, {text::badBitmap, text::streamReadError});
        return DeclaredSize{static_cast<std::uint64_t>(size.width), static_cast<std::uint64_t>(size.height)};
    } catch (const Error&) {
        return std::nullopt;
    }
}

namespace {

// A head whose only news is its size; the file's own length is not in its header.
std::optional<PictureHead> sizedHead(std::optional<DeclaredSize> size) {
    if (!size) return std::nullopt;
    // fileBytes keeps its default, the largest 64-bit value, so it sets no limit on how far a
    // stream is read.
    return PictureHead{size, PictureHead{}.fileBytes};
}

}  // namespace

std::optional<PictureHead> bmpHead(std::span<const std::uint8_t> head, std::uint64_t) {
    return sizedHead(declaredBmpSize(head));
}

std::optional<PictureHead> pngHead(std::span<const std::uint8_t> head, std::uint64_t) {
    return sizedHead(declaredPngSize(head));
}

bool declaresAtMostPixels(std::string_view extension, std::span<const std::uint8_t> bytes,
                          std::uint64_t maxPixels) {
    const PictureFormat* format = findPictureFormat(extension);
    if (!format) return true;
    const std::optional<PictureHead> head = format->readHead(bytes, bytes.size());
    // This test comes before the one on size: a refused header answers false, while a good one
    // without a size answers true.
    if (!head) return false;
    // Two 32-bit PNG sides cannot overflow the 64-bit product; 300 x 200 gives 60000, which passes
    // when maxPixels is 60000.
    return !head->size || head->size->width * head->size->height <= maxPixels;
}

}  // namespace tuilage
