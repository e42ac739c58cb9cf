// PNG pictures in and out over libspng: any PNG decoded to opaque pixels over
// white, and bitmaps written as 1-bit grey when black and white, else 8-bit RGB.
#include <spng.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/decoders.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "platform/png_writer.h"

namespace tuilage {

namespace {

// Ancillary chunks (text, ICC profiles) may not take more than this, so a
// small file cannot make the decoder hold much besides the pixels.
constexpr std::size_t maxChunkBytes = std::size_t{1} << 20;
constexpr std::size_t maxChunkCacheBytes = std::size_t{1} << 22;

struct ContextDeleter {
    void operator()(spng_ctx* ctx) const { spng_ctx_free(ctx); }
};
using Context = std::unique_ptr<spng_ctx, ContextDeleter>;

struct BufferDeleter {
    void operator()(void* buffer) const { std::free(buffer); }
};

[[noreturn]] void failPng() { throw Error(std::string(msg::badPng)); }

void check(int spngResult) {
    if (spngResult != 0) failPng();
}

// Straight alpha over a white background, rounded to nearest.
std::uint8_t overWhite(unsigned c, unsigned a) {
    return static_cast<std::uint8_t>((c * a + 255u * (255u - a) + 127u) / 255u);
}

bool onlyBlackAndWhite(const Bitmap& bitmap) {
    for (Rgb c : bitmap.pixels()) {
        if (c != clBlack && c != clWhite) return false;
    }
    return true;
}

}  // namespace

Bitmap decodePng(std::span<const std::uint8_t> bytes) {
    Context ctx(spng_ctx_new(0));
    if (!ctx) failPng();
    check(spng_set_image_limits(ctx.get(), Bitmap::maxSide, Bitmap::maxSide));
    check(spng_set_chunk_limits(ctx.get(), maxChunkBytes, maxChunkCacheBytes));
    check(spng_set_png_buffer(ctx.get(), bytes.data(), bytes.size()));

    spng_ihdr ihdr{};
    check(spng_get_ihdr(ctx.get(), &ihdr));
    if (ihdr.width == 0 || ihdr.height == 0 || ihdr.width > Bitmap::maxSide || ihdr.height > Bitmap::maxSide)
        failPng();
    const std::uint64_t pixelBytes = std::uint64_t{ihdr.width} * ihdr.height * 4;
    if (pixelBytes > Bitmap::maxPixelBytes) failPng();
    std::size_t decodedBytes = 0;
    check(spng_decoded_image_size(ctx.get(), SPNG_FMT_RGBA8, &decodedBytes));
    if (decodedBytes != pixelBytes) failPng();

    // RGBA8 and 0x00RRGGBB are both four bytes a pixel, so the bitmap's own
    // storage receives the decoded bytes and is converted in place.
    Bitmap bitmap(static_cast<int>(ihdr.width), static_cast<int>(ihdr.height));
    auto* out = reinterpret_cast<unsigned char*>(bitmap.row(0));
    check(spng_decode_image(ctx.get(), out, decodedBytes, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS));
    // The rest of the file up to IEND, so a cut or damaged end is refused too.
    check(spng_decode_chunks(ctx.get()));

    const std::size_t count = static_cast<std::size_t>(ihdr.width) * ihdr.height;
    Rgb* pixels = bitmap.row(0);
    for (std::size_t i = 0; i < count; ++i) {
        const unsigned char* p = out + i * 4;
        const unsigned a = p[3];
        const Rgb c = rgb(overWhite(p[0], a), overWhite(p[1], a), overWhite(p[2], a));
        pixels[i] = c;
    }
    return bitmap;
}

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    // A PNG cannot hold a picture without pixels.
    if (bitmap.empty()) failPng();
    const auto width = static_cast<std::size_t>(bitmap.width());
    const auto height = static_cast<std::size_t>(bitmap.height());
    const bool bilevel = onlyBlackAndWhite(bitmap);

    std::vector<std::uint8_t> image;
    if (bilevel) {
        // One bit a pixel, first pixel in the high bit, white = 1, rows padded to a byte.
        const std::size_t stride = (width + 7) / 8;
        image.assign(stride * height, 0);
        for (std::size_t y = 0; y < height; ++y) {
            const Rgb* row = bitmap.row(static_cast<int>(y));
            std::uint8_t* dst = image.data() + y * stride;
            for (std::size_t x = 0; x < width; ++x) {
                if (row[x] == clWhite) dst[x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
            }
        }
    } else {
        image.resize(width * height * 3);
        std::uint8_t* dst = image.data();
        for (Rgb c : bitmap.pixels()) {
            *dst++ = static_cast<std::uint8_t>(redOf(c));
            *dst++ = static_cast<std::uint8_t>(greenOf(c));
            *dst++ = static_cast<std::uint8_t>(blueOf(c));
        }
    }

    Context ctx(spng_ctx_new(SPNG_CTX_ENCODER));
    if (!ctx) failPng();
    check(spng_set_option(ctx.get(), SPNG_ENCODE_TO_BUFFER, 1));
    spng_ihdr ihdr{};
    ihdr.width = static_cast<std::uint32_t>(width);
    ihdr.height = static_cast<std::uint32_t>(height);
    ihdr.bit_depth = bilevel ? 1 : 8;
    ihdr.color_type = bilevel ? SPNG_COLOR_TYPE_GRAYSCALE : SPNG_COLOR_TYPE_TRUECOLOR;
    check(spng_set_ihdr(ctx.get(), &ihdr));
    check(spng_encode_image(ctx.get(), image.data(), image.size(), SPNG_FMT_PNG, SPNG_ENCODE_FINALIZE));

    std::size_t length = 0;
    int error = 0;
    std::unique_ptr<void, BufferDeleter> buffer(spng_get_png_buffer(ctx.get(), &length, &error));
    if (!buffer || error != 0) failPng();
    const auto* begin = static_cast<const std::uint8_t*>(buffer.get());
    return std::vector<std::uint8_t>(begin, begin + length);
}

}  // namespace tuilage
