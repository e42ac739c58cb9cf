// SPDX-License-Identifier: GPL-2.0-or-later
// Enhanced and Windows metafiles: only their headers are checked and the
// picture size they declare is read; the drawing records are never played.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>

#include "picture/byte_reader.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

[[noreturn]] void failMetafile() { throw Error(std::string(text::badMetafile)); }

// numerator / denominator rounded to nearest, cut to 0..maxSide; a negative
// extent (a flipped frame) gives 0.
int pixelsFrom(double numerator, double denominator) {
    const double q = numerator / denominator;
    if (!(q > 0)) return 0;
    return static_cast<int>(std::min(std::round(q), double{Bitmap::maxSide}));
}

constexpr std::uint32_t emrHeader = 1;
constexpr std::uint32_t emfSignature = 0x464D4520;  // " EMF"
constexpr std::size_t emfHeaderBytes = 88;

constexpr std::uint32_t placeableKey = 0x9AC6CDD7;
constexpr std::size_t placeableBytes = 22;
constexpr std::size_t metaHeaderBytes = 18;
constexpr std::uint16_t metaSetWindowExt = 0x020C;
constexpr std::uint16_t metaEof = 0x0000;
// Words in the smallest record: its size and its function.
constexpr std::uint32_t minRecordWords = 3;

// The METAHEADER at offset at, in a file of available bytes; returns the
// number of bytes it says the metafile holds from there on.
std::size_t checkMetaHeader(const ByteReader& r, std::size_t at, std::uint64_t available) {
    r.need(at, metaHeaderBytes);
    const std::uint16_t type = r.u16(at);
    const std::uint16_t headerWords = r.u16(at + 2);
    const std::uint16_t version = r.u16(at + 4);
    const std::uint64_t sizeBytes = std::uint64_t{r.u32(at + 6)} * 2;
    if (type != 1 && type != 2) failMetafile();
    if (headerWords != metaHeaderBytes / 2) failMetafile();
    if (version != 0x0100 && version != 0x0300) failMetafile();
    if (sizeBytes < metaHeaderBytes || sizeBytes > available - at) failMetafile();
    return static_cast<std::size_t>(sizeBytes);
}

// A metafile without a placeable header declares no size; the first window
// extent its records set stands in for it, in logical units taken as pixels.
MetafileSize windowExtent(const ByteReader& r, std::size_t begin, std::size_t end) {
    std::size_t at = begin;
    // Each record is at least 6 bytes long, so the walk always ends.
    while (end - at >= minRecordWords * 2) {
        const std::uint64_t recordBytes = std::uint64_t{r.u32(at)} * 2;
        const std::uint16_t function = r.u16(at + 4);
        if (recordBytes < minRecordWords * 2 || recordBytes > end - at || function == metaEof) break;
        if (function == metaSetWindowExt && recordBytes >= 10) {
            const int height = std::abs(int{r.i16(at + 6)});
            const int width = std::abs(int{r.i16(at + 8)});
            return {pixelsFrom(width, 1), pixelsFrom(height, 1), {}};
        }
        at += static_cast<std::size_t>(recordBytes);
    }
    return {};
}

// The EMF header in a file of available bytes; returns the bytes it says the file holds.
std::uint32_t checkEmfHeader(const ByteReader& r, std::uint64_t available) {
    r.need(0, emfHeaderBytes);
    const std::uint32_t type = r.u32(0);
    const std::uint32_t headerSize = r.u32(4);
    if (type != emrHeader || r.u32(40) != emfSignature) failMetafile();
    if (headerSize < emfHeaderBytes || headerSize % 4 != 0 || headerSize > available) failMetafile();
    const std::uint32_t fileBytes = r.u32(48);
    if (fileBytes < headerSize || fileBytes > available) failMetafile();
    const std::uint32_t descriptionChars = r.u32(60);
    const std::uint32_t descriptionAt = r.u32(64);
    if (descriptionChars != 0 &&
        (descriptionAt < emfHeaderBytes ||
         std::uint64_t{descriptionAt} + std::uint64_t{descriptionChars} * 2 > headerSize))
        failMetafile();
    if (r.i32(72) <= 0 || r.i32(76) <= 0 || r.i32(80) <= 0 || r.i32(84) <= 0) failMetafile();
    return fileBytes;
}

// The placeable header, when there is one, and the METAHEADER; returns the
// bytes the file holds by them.
std::uint64_t checkWmfHeaders(const ByteReader& r, std::uint64_t available) {
    if (r.holds(0, 4) && r.u32(0) == placeableKey) {
        r.need(0, placeableBytes);
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 10; ++i) checksum ^= r.u16(i * 2);
        if (checksum != r.u16(20)) failMetafile();
        if (r.u16(14) == 0) failMetafile();
        return placeableBytes + checkMetaHeader(r, placeableBytes, available);
    }
    return checkMetaHeader(r, 0, available);
}

// What a header checker finds in a head, or nullopt where it refuses.
template <typename Check>
std::optional<PictureHead> metafileHead(std::span<const std::uint8_t> head, std::uint64_t available,
                                        Check check) {
    try {
        return PictureHead{std::nullopt, check(ByteReader(head, text::badMetafile), available)};
    } catch (const Error&) {
        return std::nullopt;
    }
}

}  // namespace

std::optional<PictureHead> emfHead(std::span<const std::uint8_t> head, std::uint64_t available) {
    return metafileHead(head, available, checkEmfHeader);
}

std::optional<PictureHead> wmfHead(std::span<const std::uint8_t> head, std::uint64_t available) {
    return metafileHead(head, available, checkWmfHeaders);
}

MetafileSize decodeEmf(const ByteSource& bytes) {
    const ByteReader r(bytes, text::badMetafile);
    checkEmfHeader(r, r.size());

    // rclFrame, in hundredths of a millimetre, through the reference device's
    // pixels per millimetre.
    const std::int64_t frameWidth = std::int64_t{r.i32(32)} - r.i32(24);
    const std::int64_t frameHeight = std::int64_t{r.i32(36)} - r.i32(28);
    const std::int32_t devicePixelsX = r.i32(72);
    const std::int32_t devicePixelsY = r.i32(76);
    const std::int32_t deviceMmX = r.i32(80);
    const std::int32_t deviceMmY = r.i32(84);
    MetafileSize size{pixelsFrom(static_cast<double>(frameWidth) * devicePixelsX, 100.0 * deviceMmX),
                      pixelsFrom(static_cast<double>(frameHeight) * devicePixelsY, 100.0 * deviceMmY),
                      {}};
    for (std::size_t i = 0; i < 4; ++i) {
        size.header.bounds[i] = r.i32(8 + 4 * i);
        size.header.frame[i] = r.i32(24 + 4 * i);
    }
    size.header.devicePixels = {devicePixelsX, devicePixelsY};
    size.header.deviceMillimetres = {deviceMmX, deviceMmY};
    return size;
}

MetafileSize decodeWmf(const ByteSource& bytes) {
    const ByteReader r(bytes, text::badMetafile);
    const std::uint64_t fileBytes = checkWmfHeaders(r, r.size());
    if (r.holds(0, 4) && r.u32(0) == placeableKey) {
        const std::uint16_t unitsPerInch = r.u16(14);
        // The bounding box in logical units, unitsPerInch of them an inch,
        // shown at 96 pixels an inch.
        const int width = int{r.i16(10)} - r.i16(6);
        const int height = int{r.i16(12)} - r.i16(8);
        MetafileSize size{
            pixelsFrom(width * 96.0, unitsPerInch), pixelsFrom(height * 96.0, unitsPerInch), {}};
        size.header.placeable = true;
        return size;
    }
    return windowExtent(r, metaHeaderBytes, static_cast<std::size_t>(fileBytes));
}

}  // namespace tuilage
