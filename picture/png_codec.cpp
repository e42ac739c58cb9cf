// SPDX-License-Identifier: GPL-2.0-or-later
// PNG pictures in over libspng: any PNG decoded to opaque pixels over white.
// (They are written by png_writer.cpp.)
#include <spng.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "picture/byte_reader.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

// Ancillary chunks (text, ICC profiles) may not take more than this, so a
// small file cannot make the decoder hold much besides the pixels.
constexpr std::size_t maxChunkBytes = std::size_t{1} << 20;
constexpr std::size_t maxChunkCacheBytes = std::size_t{1} << 22;
constexpr std::uint64_t deflateMaxRatio = 1032;

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

[[noreturn]] void failPng() { throw Error(std::string(text::badPng)); }

// Straight alpha over a white background, rounded to nearest.
std::uint8_t overWhite(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((c * a + 255u * (255u - a) + 127u) / 255u);
}

// Grey and palette pictures of at most 8 bits a pixel, not interlaced: the
// ones render, untiles and tmx write (1-bit grey). Their rows are taken as
// stored and each pixel looked up in a table of at most 256 colours, which
// costs a fraction of converting every pixel to RGBA first.
bool decodedAsStored(const spng_ihdr& ihdr) {
    return ihdr.interlace_method == SPNG_INTERLACE_NONE && ihdr.bit_depth <= 8 &&
           (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE || ihdr.color_type == SPNG_COLOR_TYPE_INDEXED);
}

// The colour of each stored value over white, as the RGBA path gives it:
// grey scaled to 8 bits, its tRNS value white; palette entries with their
// tRNS alpha, an index past the entries black. false for a palette picture
// without a palette.
bool storedColours(spng_ctx* ctx, const spng_ihdr& ihdr, std::array<Rgb, 256>& colours) {
    colours.fill(clBlack);
    spng_trns trns{};
    const bool transparency = spng_get_trns(ctx, &trns) == 0;
    if (ihdr.color_type == SPNG_COLOR_TYPE_GRAYSCALE) {
        const unsigned count = 1u << ihdr.bit_depth;
        for (unsigned v = 0; v < count; ++v) {
            const unsigned level = v * 255u / (count - 1);
            colours[v] = transparency && trns.gray == v ? clWhite : rgb(level, level, level);
        }
        return true;
    }
    spng_plte plte{};
    if (spng_get_plte(ctx, &plte) != 0) return false;
    for (unsigned i = 0; i < plte.n_entries; ++i) {
        const unsigned a = transparency && i < trns.n_type3_entries ? trns.type3_alpha[i] : 255u;
        const spng_plte_entry& e = plte.entries[i];
        colours[i] = rgb(overWhite(e.red, a), overWhite(e.green, a), overWhite(e.blue, a));
    }
    return true;
}

}  // namespace

namespace {

// Which chunks the decoder is given: all of them; on a second try the
// critical ones and tRNS; on a third the critical ones alone, so that a
// faulty or excess ancillary chunk cannot stop the picture from showing.
enum class Chunks { all, criticalAndTransparency, critical };

// The file as libspng reads it, chunk by chunk as asked, through one checked
// reader: a file is read a window at a time, never held whole. A read that
// fails (a file cut short meanwhile) is told to libspng as an I/O error and
// remembered, since no exception may cross the library.
class PngStream {
public:
    PngStream(const ByteSource& bytes, Chunks chunks) : bytes_(bytes, text::badPng), chunks_(chunks) {}

    static int read(spng_ctx*, void* user, void* destination, std::size_t length) {
        return static_cast<PngStream*>(user)->fill(static_cast<std::uint8_t*>(destination), length);
    }

    bool failed() const { return failed_; }

private:
    static constexpr std::uint64_t signatureBytes = 8;

    int fill(std::uint8_t* destination, std::size_t length) {
        try {
            while (length > 0) {
                if (passEnd_ == pos_) nextChunk();
                if (pos_ >= bytes_.size()) return SPNG_IO_EOF;
                const std::size_t n = static_cast<std::size_t>(
                    std::min<std::uint64_t>({length, passEnd_ - pos_, ByteReader::maxWindowBytes}));
                const std::span<const std::uint8_t> piece = bytes_.span(pos_, n);
                std::copy(piece.begin(), piece.end(), destination);
                destination += n;
                length -= n;
                pos_ += n;
            }
        } catch (const Error&) {
            failed_ = true;
            return SPNG_IO_ERROR;
        }
        return 0;
    }

    // Moves to the next chunk that passes; a cut header passes as it is, for the decoder to refuse.
    void nextChunk() {
        const std::uint64_t size = bytes_.size();
        if (pos_ == 0) {
            passEnd_ = std::min(signatureBytes, size);
            return;
        }
        while (pos_ < size) {
            if (size - pos_ < 8) {
                passEnd_ = size;
                return;
            }
            const std::uint64_t dataLength = bytes_.be32(pos_);
            const std::span<const std::uint8_t> type = bytes_.span(pos_ + 4, 4);
            const std::uint64_t end = std::min(size, pos_ + 12 + dataLength);
            const bool ancillary = (type[0] & 0x20) != 0;
            const bool transparency = std::equal(type.begin(), type.end(), "tRNS");
            if (chunks_ == Chunks::all || !ancillary ||
                (transparency && chunks_ == Chunks::criticalAndTransparency)) {
                passEnd_ = end;
                return;
            }
            pos_ = end;
        }
        passEnd_ = pos_;
    }

    ByteReader bytes_;
    Chunks chunks_;
    bool failed_ = false;
    std::uint64_t pos_ = 0;
    std::uint64_t passEnd_ = 0;
};

// One decoding pass into bitmap (allocated on the first pass that reaches
// the pixels); false when libspng refuses the file as it is given. A file
// that cannot be read to its end is refused at once.
bool decodeOnce(const ByteSource& bytes, Chunks chunks, Bitmap& bitmap) {
    Context ctx(spng_ctx_new(0));
    if (!ctx) return false;
    // No image limits of libspng's own: the caps are checked below, where the
    // size is known, before anything is allocated.
    if (spng_set_chunk_limits(ctx.get(), maxChunkBytes, maxChunkCacheBytes) != 0 ||
        spng_set_crc_action(ctx.get(), SPNG_CRC_ERROR, SPNG_CRC_DISCARD) != 0) {
        return false;
    }
    // Bytes in memory whole are read fastest from their buffer.
    PngStream stream(bytes, chunks);
    const int source = chunks == Chunks::all && bytes.inMemory()
                           ? spng_set_png_buffer(ctx.get(), bytes.memory().data(), bytes.memory().size())
                           : spng_set_png_stream(ctx.get(), PngStream::read, &stream);
    if (source != 0) return false;
    // Whether libspng's answer came from a file that could not be read.
    auto refused = [&stream] {
        if (stream.failed()) failPng();
        return false;
    };

    spng_ihdr ihdr{};
    if (spng_get_ihdr(ctx.get(), &ihdr) != 0) return refused();
    if (ihdr.width == 0 || ihdr.height == 0) failPng();
    if (overPixelCaps(ihdr.width, ihdr.height)) throw PictureTooLarge(text::badPng, ihdr.width, ihdr.height);
    const std::uint64_t pixelBytes = std::uint64_t{ihdr.width} * ihdr.height * 4;
    std::size_t decodedBytes = 0;
    if (spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &decodedBytes) != 0 || decodedBytes != pixelBytes)
        return false;
    // Deflate packs at most 1032 bytes into one, so a file too small for its
    // rows cannot hold them: refused before the bitmap is allocated.
    const std::uint64_t channels = static_cast<std::uint64_t>(pngChannels(ihdr.color_type));
    const std::uint64_t rowBytes = 1 + (std::uint64_t{ihdr.width} * channels * ihdr.bit_depth + 7) / 8;
    if (bytes.size() < rowBytes * ihdr.height / deflateMaxRatio) failPng();

    if (bitmap.width() != static_cast<int>(ihdr.width) || bitmap.height() != static_cast<int>(ihdr.height)) {
        bitmap = Bitmap(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
    }
    if (decodedAsStored(ihdr)) {
        std::size_t storedBytes = 0;
        if (spng_decoded_image_size(ctx.get(), SPNG_FMT_PNG, &storedBytes) != 0) return false;
        std::vector<std::uint8_t> rows(storedBytes);
        if (spng_decode_image(ctx.get(), rows.data(), rows.size(), SPNG_FMT_PNG, 0) != 0) return refused();
        if (spng_decode_chunks(ctx.get()) != 0) return refused();
        std::array<Rgb, 256> colours{};
        if (!storedColours(ctx.get(), ihdr, colours)) return false;
        const unsigned depth = ihdr.bit_depth, mask = (1u << depth) - 1;
        const std::size_t stride = storedBytes / ihdr.height;
        for (std::uint32_t y = 0; y < ihdr.height; ++y) {
            const std::uint8_t* row = rows.data() + y * stride;
            Rgb* pixels = bitmap.row(static_cast<int>(y));
            for (std::uint32_t x = 0; x < ihdr.width; ++x) {
                const std::size_t bit = std::size_t{x} * depth;
                pixels[x] = colours[(row[bit / 8] >> (8 - depth - bit % 8)) & mask];
            }
        }
        return true;
    }
    // RGBA8 and 0x00RRGGBB are both four bytes a pixel, so the bitmap's own
    // storage receives the decoded bytes and is converted in place.
    auto* out = reinterpret_cast<unsigned char*>(bitmap.row(0));
    if (spng_decode_image(ctx.get(), out, decodedBytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) != 0)
        return refused();
    // The rest of the file up to IEND, so a cut or damaged end is refused too.
    if (spng_decode_chunks(ctx.get()) != 0) return refused();

    const std::size_t count = static_cast<std::size_t>(ihdr.width) * ihdr.height;
    Rgb* pixels = bitmap.row(0);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = out + i * 4;
        const unsigned a = p[3];
        pixels[i] = rgb(overWhite(p[0], a), overWhite(p[1], a), overWhite(p[2], a));
    }
    return true;
}

}  // namespace

Bitmap decodePng(const ByteSource& bytes) {
    // As it is; then without the ancillary chunks but tRNS; then with the
    // critical chunks alone: only a fault of theirs refuses the picture.
    Bitmap bitmap;
    for (const Chunks chunks : {Chunks::all, Chunks::criticalAndTransparency, Chunks::critical}) {
        if (decodeOnce(bytes, chunks, bitmap)) return bitmap;
    }
    failPng();
}

}  // namespace tuilage
