// Icon files: the directory of images, the largest one picked, and its DIB or
// PNG pixels with their transparency shown over white.
#include <algorithm>
#include <array>
#include <string>

#include "platform/decoders.h"
#include "platform/dib.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

constexpr dib::Texts iconTexts{msg::badIcon, msg::badIcon};
constexpr std::size_t dirHeaderSize = 6;
constexpr std::size_t dirEntrySize = 16;
constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

[[noreturn]] void failIcon() { throw Error(std::string(msg::badIcon)); }

std::uint32_t le16(const std::uint8_t* p) { return p[0] | (std::uint32_t{p[1]} << 8); }
std::uint32_t le32(const std::uint8_t* p) {
    return p[0] | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) | (std::uint32_t{p[3]} << 24);
}
std::uint32_t be32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Each channel is weighted by a, the rest being white; adding 127 before dividing by 255 rounds to
// nearest. Alpha 255 gives the colour back and 0 gives pure white; black at 128 gives (0 + 32385 +
// 127) / 255 = 127. a must not exceed 255, or 255u - a wraps round.
Rgb overWhite(Rgb c, unsigned a) {
    auto mix = [a](unsigned v) { return (v * a + 255u * (255u - a) + 127u) / 255u; };
    return rgb(mix(redOf(c)), mix(greenOf(c)), mix(blueOf(c)));
}

bool isPng(std::span<const std::uint8_t> bytes) {
    return bytes.size() >= pngSignature.size() &&
           std::equal(pngSignature.begin(), pngSignature.end(), bytes.begin());
}

// What the choice of the shown image looks at: pixel count, then depth.
struct Candidate {
    std::uint64_t area = 0;
    int bitCount = 0;
};

// Measures an image from its headers alone, so that decodeIco can compare all of them and decode
// just one.
Candidate describe(std::span<const std::uint8_t> image) {
    if (isPng(image)) {
        // Signature, IHDR length and type, width, height, depth, colour type.
        if (image.size() < 26 || be32(image.data() + 12) != 0x49484452u) failIcon();
        const std::uint64_t width = be32(image.data() + 16);
        const std::uint64_t height = be32(image.data() + 20);
        // Samples per pixel, indexed by colour type; 0 marks a type that does not exist. Colour
        // type 6 at depth 8 gives 4 * 8 = 32 bits, comparable with a DIB's bit count.
        constexpr std::array<int, 7> channels = {1, 0, 3, 1, 2, 0, 4};
        const unsigned colourType = image[25];
        if (colourType >= channels.size() || channels[colourType] == 0) failIcon();
        return {width * height, image[24] * channels[colourType]};
    }
    dib::Source source;
    source.bytes = image;
    source.icon = true;
    const dib::Size size = dib::readSize(source, iconTexts);
    return {static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height), size.bitCount};
}

}  // namespace

// Transparency comes from one source only: the alpha values if at least one is set, otherwise the
// one-bit mask that follows the pixels.
Bitmap decodeIconDib(std::span<const std::uint8_t> bytes) {
    dib::Source source;
    source.bytes = bytes;
    source.icon = true;
    dib::Decoded decoded = dib::decode(source, iconTexts);
    Bitmap& bitmap = decoded.pixels;
    const int width = bitmap.width();
    const int height = bitmap.height();

    // 32-bit icons drawn with alpha have some alpha set; older ones leave it
    // zero and rely on the AND mask alone.
    if (std::any_of(decoded.alpha.begin(), decoded.alpha.end(), [](std::uint8_t a) { return a != 0; })) {
        for (int y = 0; y < height; ++y) {
            const std::uint8_t* alpha = decoded.alpha.data() + static_cast<std::size_t>(y) * width;
            Rgb* row = bitmap.row(y);
            for (int x = 0; x < width; ++x) row[x] = overWhite(row[x], alpha[x]);
        }
        return bitmap;
    }

    // Mask rows are padded to 32 bits, but the last one needs only its used bytes. At width 48 the
    // stride is 79 / 32 * 4 = 8 and 6 bytes are used, so 48 rows need 8 * 47 + 6 = 382 bytes.
    const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    const std::uint64_t used = (static_cast<std::uint64_t>(width) + 7) / 8;
    const std::uint64_t start = decoded.pixelEnd;
    // start is compared first because the unsigned subtraction after it would wrap if the pixels
    // ended past the data.
    if (start > bytes.size() || bytes.size() - start < stride * (height - 1) + used) {
        // Only a 32-bit image can do without its mask: its pixels are then all opaque.
        if (decoded.bitCount == 32) return bitmap;
        failIcon();
    }
    for (int r = 0; r < height; ++r) {
        const std::uint8_t* mask = bytes.data() + start + stride * r;
        // The mask is stored bottom row first, so its row 0 belongs to the bitmap's last row.
        Rgb* row = bitmap.row(height - 1 - r);
        for (int x = 0; x < width; ++x) {
            // The leftmost pixel is the highest bit: x = 10 reads byte 1 shifted right by 5. A set
            // bit means transparent, hence white, as overWhite gives for alpha 0.
            if ((mask[x / 8] >> (7 - x % 8)) & 1) row[x] = clWhite;
        }
    }
    return bitmap;
}

Bitmap decodeIco(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < dirHeaderSize) failIcon();
    const std::uint32_t reserved = le16(bytes.data());
    const std::uint32_t type = le16(bytes.data() + 2);
    const std::uint32_t count = le16(bytes.data() + 4);
    if (reserved != 0 || type != 1 || count == 0) failIcon();
    if (dirHeaderSize + std::uint64_t{count} * dirEntrySize > bytes.size()) failIcon();

    std::span<const std::uint8_t> best;
    Candidate bestCandidate;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint8_t* entry = bytes.data() + dirHeaderSize + i * dirEntrySize;
        const std::uint64_t length = le32(entry + 8);
        const std::uint64_t offset = le32(entry + 12);
        // One bad entry rejects the whole file, even if another image would have been chosen.
        // Testing offset first keeps the subtraction from wrapping.
        if (length == 0 || offset > bytes.size() || bytes.size() - offset < length) failIcon();
        const auto image = bytes.subspan(offset, length);
        const Candidate candidate = describe(image);
        // The first image is taken whatever its area; lengths are nonzero, so best is not empty
        // afterwards. 48x48 at 4 bits (2304 pixels) beats 32x32 at 32 bits (1024); on a full tie
        // the earlier entry stays.
        if (best.empty() || candidate.area > bestCandidate.area ||
            (candidate.area == bestCandidate.area && candidate.bitCount > bestCandidate.bitCount)) {
            best = image;
            bestCandidate = candidate;
        }
    }
    if (!isPng(best)) return decodeIconDib(best);
    // A PNG failure is reported with the icon text, since the user opened an icon; exceptions
    // other than Error pass through.
    try {
        return decodePng(best);
    } catch (const Error&) {
        failIcon();
    }
}

}  // namespace tuilage
