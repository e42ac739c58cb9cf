// SPDX-License-Identifier: GPL-2.0-or-later
// Icon files: the directory of images, the largest one that decodes shown,
// its DIB or PNG pixels with their transparency over white.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "picture/byte_reader.h"
#include "picture/decoders.h"
#include "picture/dib.h"
#include "picture/picture_header.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

constexpr dib::Texts iconTexts{text::badIcon, text::badIcon};
constexpr std::size_t dirHeaderSize = 6;
constexpr std::size_t dirEntrySize = 16;

[[noreturn]] void failIcon() { throw Error(std::string(text::badIcon)); }

Rgb overWhite(Rgb c, unsigned a) {
    auto mix = [a](unsigned v) { return (v * a + 255u * (255u - a) + 127u) / 255u; };
    return rgb(mix(redOf(c)), mix(greenOf(c)), mix(blueOf(c)));
}

// What the choice of the shown image looks at: pixel count, then depth.
struct Candidate {
    std::uint64_t area = 0;
    int bitCount = 0;
};

// The first bytes of an entry: room for a PNG's signature and header chunk.
constexpr std::uint64_t entryHeadBytes = 33;

bool isPng(const ByteReader& image) { return image.holds(0, 8) && hasPngSignature(image.span(0, 8)); }

Candidate describe(const ByteSource& bytes) {
    const ByteReader image(bytes, text::badIcon);
    if (isPng(image)) {
        const std::optional<PngHeader> header =
            readPngHeader(image.span(0, std::min(image.size(), entryHeadBytes)));
        if (!header) failIcon();
        const int channels = pngChannels(header->colourType);
        if (channels == 0) failIcon();
        return {std::uint64_t{header->width} * header->height, header->bitDepth * channels};
    }
    dib::Source source;
    source.bytes = bytes;
    source.icon = true;
    const dib::Size size = dib::readSize(source, iconTexts);
    return {static_cast<std::uint64_t>(size.width) * static_cast<std::uint64_t>(size.height), size.bitCount};
}

}  // namespace

Bitmap decodeIconDib(const ByteSource& bytes) {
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

    const std::uint64_t stride = (static_cast<std::uint64_t>(width) + 31) / 32 * 4;
    const std::uint64_t used = (static_cast<std::uint64_t>(width) + 7) / 8;
    const std::uint64_t start = decoded.pixelEnd;
    const ByteReader image(bytes, text::badIcon);
    if (!image.holds(start, stride * (height - 1) + used)) {
        // Only a 32-bit image can do without its mask: its pixels are then all opaque.
        if (decoded.bitCount == 32) return bitmap;
        failIcon();
    }
    for (int r = 0; r < height; ++r) {
        const std::span<const std::uint8_t> mask = image.span(start + stride * r, used);
        Rgb* row = bitmap.row(height - 1 - r);
        for (int x = 0; x < width; ++x) {
            if ((mask[x / 8] >> (7 - x % 8)) & 1) row[x] = clWhite;
        }
    }
    return bitmap;
}

std::optional<PictureHead> icoHead(std::span<const std::uint8_t> head, std::uint64_t available) {
    const ByteReader r(head, text::badIcon);
    if (!r.holds(0, dirHeaderSize) || r.u16(0) != 0 || r.u16(2) != 1 || r.u16(4) == 0) return std::nullopt;
    const std::uint64_t count = r.u16(4);
    // The head holds any directory whole: one cut short is a file cut short.
    std::uint64_t fileBytes = dirHeaderSize + count * dirEntrySize;
    if (!r.holds(0, fileBytes)) return std::nullopt;
    // The decoder passes over an empty entry and one past the file's end; with nothing else it refuses.
    bool anyEntry = false;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::uint64_t entry = dirHeaderSize + i * dirEntrySize;
        const std::uint64_t end = std::uint64_t{r.u32(entry + 8)} + r.u32(entry + 12);
        if (r.u32(entry + 8) == 0 || end > available) continue;
        anyEntry = true;
        fileBytes = std::max(fileBytes, end);
    }
    if (!anyEntry) return std::nullopt;
    return PictureHead{std::nullopt, fileBytes};
}

Bitmap decodeIco(const ByteSource& bytes) {
    const ByteReader file(bytes, text::badIcon);
    const std::uint32_t reserved = file.u16(0);
    const std::uint32_t type = file.u16(2);
    const std::uint32_t count = file.u16(4);
    if (reserved != 0 || type != 1 || count == 0) failIcon();

    // Every entry that can be described, largest first (then deepest, then first listed).
    struct Entry {
        ByteSource image;
        Candidate candidate;
    };
    std::vector<Entry> entries;
    // The size of the largest entry over the pixel caps, for the error when no other one shows.
    std::optional<PictureTooLarge> tooLarge;
    auto noteTooLarge = [&tooLarge](const PictureTooLarge& e) {
        if (!tooLarge || e.width() * e.height() > tooLarge->width() * tooLarge->height()) {
            tooLarge.emplace(text::badIcon, e.width(), e.height());
        }
    };
    // The directory is read whole first: the entries' own reads go elsewhere in the file.
    const ByteReader directory = file.sub(dirHeaderSize, std::uint64_t{count} * dirEntrySize);
    const std::span<const std::uint8_t> table = directory.span(0, directory.size());
    const ByteReader fields(table, text::badIcon);
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::uint64_t entry = std::uint64_t{i} * dirEntrySize;
        const std::uint64_t length = fields.u32(entry + 8);
        const std::uint64_t offset = fields.u32(entry + 12);
        if (length == 0 || !file.holds(offset, length)) continue;
        const ByteSource image = bytes.window(offset, length);
        try {
            entries.push_back({image, describe(image)});
        } catch (const PictureTooLarge& e) {
            noteTooLarge(e);
        } catch (const Error&) {
            // A broken entry is passed over; another one may still show.
        }
    }
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) {
        if (a.candidate.area != b.candidate.area) return a.candidate.area > b.candidate.area;
        return a.candidate.bitCount > b.candidate.bitCount;
    });
    // Each try may cost a whole bitmap; a directory of thousands cannot make it try them all.
    constexpr std::size_t maxTries = 16;
    std::size_t tries = 0;
    for (const Entry& entry : entries) {
        if (tries++ == maxTries) break;
        try {
            return isPng(ByteReader(entry.image, text::badIcon)) ? decodePng(entry.image)
                                                                 : decodeIconDib(entry.image);
        } catch (const PictureTooLarge& e) {
            noteTooLarge(e);
        } catch (const Error&) {
            // The next largest.
        }
    }
    if (tooLarge) throw *tooLarge;
    failIcon();
}

}  // namespace tuilage
