// Enhanced and Windows metafiles: only their headers are checked and the
// picture size they declare is read; the drawing records are never played.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/decoders.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

[[noreturn]] void failMetafile() { throw Error(std::string(msg::badMetafile)); }

// Little-endian fields; every read is checked against the end of the bytes.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::size_t size() const { return bytes_.size(); }
    std::uint16_t u16(std::size_t at) const {
        need(at, 2);
        return static_cast<std::uint16_t>(bytes_[at] | bytes_[at + 1] << 8);
    }
    std::int16_t i16(std::size_t at) const { return static_cast<std::int16_t>(u16(at)); }
    std::uint32_t u32(std::size_t at) const {
        need(at, 4);
        return std::uint32_t{bytes_[at]} | std::uint32_t{bytes_[at + 1]} << 8 |
               std::uint32_t{bytes_[at + 2]} << 16 | std::uint32_t{bytes_[at + 3]} << 24;
    }
    std::int32_t i32(std::size_t at) const { return static_cast<std::int32_t>(u32(at)); }

private:
    void need(std::size_t at, std::size_t n) const {
        if (at > bytes_.size() || bytes_.size() - at < n) failMetafile();
    }
    std::span<const std::uint8_t> bytes_;
};

// numerator / denominator rounded to nearest, cut to 0..maxSide; a negative
// extent (a flipped frame) gives 0.
int pixelsFrom(double numerator, double denominator) {
    const double v = std::round(numerator / denominator);
    if (!(v > 0)) return 0;
    return v >= Bitmap::maxSide ? Bitmap::maxSide : static_cast<int>(v);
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

// The METAHEADER at offset at; returns the number of bytes it says the
// metafile holds from there on.
std::size_t checkMetaHeader(const Reader& r, std::size_t at) {
    if (r.size() < at || r.size() - at < metaHeaderBytes) failMetafile();
    const std::uint16_t type = r.u16(at);
    const std::uint16_t headerWords = r.u16(at + 2);
    const std::uint16_t version = r.u16(at + 4);
    const std::uint64_t sizeBytes = std::uint64_t{r.u32(at + 6)} * 2;
    if (type != 1 && type != 2) failMetafile();
    if (headerWords != metaHeaderBytes / 2) failMetafile();
    if (version != 0x0100 && version != 0x0300) failMetafile();
    if (sizeBytes < metaHeaderBytes || sizeBytes > r.size() - at) failMetafile();
    return static_cast<std::size_t>(sizeBytes);
}

// A metafile without a placeable header declares no size; the first window
// extent its records set stands in for it, in logical units taken as pixels.
MetafileSize windowExtent(const Reader& r, std::size_t begin, std::size_t end) {
    std::size_t at = begin;
    // Each record is at least 6 bytes long, so the walk always ends.
    while (end - at >= minRecordWords * 2) {
        const std::uint64_t recordBytes = std::uint64_t{r.u32(at)} * 2;
        const std::uint16_t function = r.u16(at + 4);
        if (recordBytes < minRecordWords * 2 || recordBytes > end - at || function == metaEof) break;
        if (function == metaSetWindowExt && recordBytes >= 10) {
            const int height = std::abs(int{r.i16(at + 6)});
            const int width = std::abs(int{r.i16(at + 8)});
            return {pixelsFrom(width, 1), pixelsFrom(height, 1)};
        }
        at += static_cast<std::size_t>(recordBytes);
    }
    return {};
}

}  // namespace

MetafileSize decodeEmf(std::span<const std::uint8_t> bytes) {
    const Reader r(bytes);
    if (bytes.size() < emfHeaderBytes) failMetafile();
    const std::uint32_t type = r.u32(0);
    const std::uint32_t headerSize = r.u32(4);
    if (type != emrHeader || r.u32(40) != emfSignature) failMetafile();
    if (headerSize < emfHeaderBytes || headerSize % 4 != 0 || headerSize > bytes.size()) failMetafile();
    const std::uint32_t fileBytes = r.u32(48);
    if (fileBytes < headerSize || fileBytes > bytes.size()) failMetafile();
    const std::uint32_t descriptionChars = r.u32(60);
    const std::uint32_t descriptionAt = r.u32(64);
    if (descriptionChars != 0 &&
        (descriptionAt < emfHeaderBytes ||
         std::uint64_t{descriptionAt} + std::uint64_t{descriptionChars} * 2 > headerSize))
        failMetafile();

    // rclFrame, in hundredths of a millimetre, through the reference device's
    // pixels per millimetre.
    const std::int64_t frameWidth = std::int64_t{r.i32(32)} - r.i32(24);
    const std::int64_t frameHeight = std::int64_t{r.i32(36)} - r.i32(28);
    const std::int32_t devicePixelsX = r.i32(72);
    const std::int32_t devicePixelsY = r.i32(76);
    const std::int32_t deviceMmX = r.i32(80);
    const std::int32_t deviceMmY = r.i32(84);
    if (devicePixelsX <= 0 || devicePixelsY <= 0 || deviceMmX <= 0 || deviceMmY <= 0) failMetafile();
    return {pixelsFrom(static_cast<double>(frameWidth) * devicePixelsX, 100.0 * deviceMmX),
            pixelsFrom(static_cast<double>(frameHeight) * devicePixelsY, 100.0 * deviceMmY)};
}

MetafileSize decodeWmf(std::span<const std::uint8_t> bytes) {
    const Reader r(bytes);
    if (bytes.size() >= 4 && r.u32(0) == placeableKey) {
        if (bytes.size() < placeableBytes) failMetafile();
        std::uint16_t checksum = 0;
        for (std::size_t i = 0; i < 10; ++i) checksum ^= r.u16(i * 2);
        if (checksum != r.u16(20)) failMetafile();
        const std::uint16_t unitsPerInch = r.u16(14);
        if (unitsPerInch == 0) failMetafile();
        checkMetaHeader(r, placeableBytes);
        // The bounding box in logical units, unitsPerInch of them an inch,
        // shown at 96 pixels an inch.
        const int width = int{r.i16(10)} - r.i16(6);
        const int height = int{r.i16(12)} - r.i16(8);
        return {pixelsFrom(width * 96.0, unitsPerInch), pixelsFrom(height * 96.0, unitsPerInch)};
    }
    const std::size_t sizeBytes = checkMetaHeader(r, 0);
    return windowExtent(r, metaHeaderBytes, sizeBytes);
}

}  // namespace tuilage
