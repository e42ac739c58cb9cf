// The PNG writer over zlib alone: the signature, IHDR, one IDAT of unfiltered
// rows deflated at zlib's fastest level, IEND. Level pictures are written on
// every render, and libspng would have to be loaded for them.
#include "platform/png_writer.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

[[noreturn]] void failPng() { throw Error(std::string(msg::badPng)); }

void putBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void putChunk(std::vector<std::uint8_t>& out, std::string_view type, const std::uint8_t* data,
              std::size_t size) {
    putBe32(out, static_cast<std::uint32_t>(size));
    const std::size_t start = out.size();
    out.insert(out.end(), type.begin(), type.end());
    out.insert(out.end(), data, data + size);
    putBe32(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + start, out.size() - start)));
}

// One bit a pixel, first pixel in the high bit, white = 1, rows padded to a
// byte; false, with image left partly filled, at a row with another colour.
// Without branches: c + 1 keeps no bit of 1..23 only for black (0) and
// white (0xFFFFFF), whose lowest bit is then the pixel's bit.
bool packBlackAndWhite(const Bitmap& bitmap, std::vector<std::uint8_t>& image) {
    const auto width = static_cast<std::size_t>(bitmap.width());
    const std::size_t stride = (width + 7) / 8;
    image.assign(stride * static_cast<std::size_t>(bitmap.height()), 0);
    std::uint32_t other = 0;
    const auto pack = [&other](const Rgb* pixels, std::size_t count) {
        std::uint32_t bits = 0;
        for (std::size_t i = 0; i < count; ++i) {
            const Rgb c = pixels[i];
            bits |= (c & 1u) << (7 - i);
            other |= ((c + 1u) & 0x00FFFFFEu) | (c >> 24);
        }
        return static_cast<std::uint8_t>(bits);
    };
    for (int y = 0; y < bitmap.height(); ++y) {
        const Rgb* row = bitmap.row(y);
        std::uint8_t* dst = image.data() + static_cast<std::size_t>(y) * stride;
        std::size_t x = 0;
        for (; x + 8 <= width; x += 8) dst[x / 8] = pack(row + x, 8);
        if (x < width) dst[x / 8] = pack(row + x, width - x);
        if (other != 0) return false;
    }
    return true;
}

struct Deflater {
    z_stream stream{};
    bool open = false;
    ~Deflater() {
        if (open) deflateEnd(&stream);
    }
};

// rows holds height rows of stride bytes each, without their filter byte.
std::vector<std::uint8_t> writePng(std::uint32_t width, std::uint32_t height, bool bilevel,
                                   std::size_t stride, const std::uint8_t* rows) {
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<std::uint8_t> ihdr;
    putBe32(ihdr, width);
    putBe32(ihdr, height);
    // Bit depth and colour type: 1-bit grey or 8-bit RGB; deflate, the standard filters, no interlace.
    ihdr.insert(ihdr.end(), {static_cast<std::uint8_t>(bilevel ? 1 : 8),
                             static_cast<std::uint8_t>(bilevel ? 0 : 2), 0, 0, 0});
    putChunk(out, "IHDR", ihdr.data(), ihdr.size());

    // zlib's fastest level: on level pictures a sixth of the default level's
    // time and a smaller file than run-length matching; memory level 6 as fast
    // as the default, with a quarter of its hash table's pages to touch.
    Deflater z;
    if (deflateInit2(&z.stream, Z_BEST_SPEED, Z_DEFLATED, 15, 6, Z_DEFAULT_STRATEGY) != Z_OK) failPng();
    z.open = true;
    // The IDAT's length and type are filled in at the end; the deflated data
    // goes through a small buffer, so that only the pages it fills are touched.
    const std::size_t idatAt = out.size();
    out.resize(idatAt + 8);
    constexpr std::size_t stageBytes = std::size_t{16} << 10;
    const std::unique_ptr<Bytef[]> stage(new Bytef[stageBytes]);
    const auto run = [&](int flush) {
        int result = Z_OK;
        do {
            z.stream.next_out = stage.get();
            z.stream.avail_out = stageBytes;
            result = deflate(&z.stream, flush);
            if (result != Z_OK && result != Z_BUF_ERROR && !(flush == Z_FINISH && result == Z_STREAM_END))
                failPng();
            out.insert(out.end(), stage.get(), stage.get() + (stageBytes - z.stream.avail_out));
        } while (flush == Z_FINISH ? result != Z_STREAM_END : z.stream.avail_out == 0);
        if (z.stream.avail_in != 0) failPng();
    };
    // Rows behind their filter byte (0, none), as many as 64 KiB hold, deflated
    // in one call: fed row by row, zlib spends a fifth more on its calls than on
    // the rows (a level picture is one call).
    const std::size_t rowsAtOnce = std::max<std::size_t>(1, (std::size_t{64} << 10) / (stride + 1));
    std::vector<std::uint8_t> block;
    for (std::size_t first = 0; first < height; first += rowsAtOnce) {
        const std::size_t count = std::min<std::size_t>(rowsAtOnce, height - first);
        block.resize(count * (stride + 1));
        for (std::size_t y = 0; y < count; ++y) {
            std::uint8_t* row = block.data() + y * (stride + 1);
            row[0] = 0;
            std::copy_n(rows + (first + y) * stride, stride, row + 1);
        }
        z.stream.next_in = block.data();
        z.stream.avail_in = static_cast<uInt>(block.size());
        run(Z_NO_FLUSH);
    }
    run(Z_FINISH);
    const std::size_t deflatedSize = out.size() - idatAt - 8;
    if (deflatedSize > 0x7FFFFFFFu) failPng();
    std::vector<std::uint8_t> length;
    putBe32(length, static_cast<std::uint32_t>(deflatedSize));
    std::copy(length.begin(), length.end(), out.begin() + static_cast<std::ptrdiff_t>(idatAt));
    const std::string_view idat = "IDAT";
    std::copy(idat.begin(), idat.end(), out.begin() + static_cast<std::ptrdiff_t>(idatAt + 4));
    putBe32(out, static_cast<std::uint32_t>(crc32_z(0, out.data() + idatAt + 4, deflatedSize + 4)));
    putChunk(out, "IEND", nullptr, 0);
    return out;
}

}  // namespace

std::vector<std::uint8_t> encodePng(const Bitmap& bitmap) {
    // A PNG cannot hold a picture without pixels.
    if (bitmap.empty()) failPng();
    const auto width = static_cast<std::size_t>(bitmap.width());
    const auto height = static_cast<std::size_t>(bitmap.height());
    std::vector<std::uint8_t> image;
    if (packBlackAndWhite(bitmap, image)) {
        return writePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), true,
                        (width + 7) / 8, image.data());
    }
    image.resize(width * height * 3);
    std::uint8_t* dst = image.data();
    for (Rgb c : bitmap.pixels()) {
        *dst++ = static_cast<std::uint8_t>(redOf(c));
        *dst++ = static_cast<std::uint8_t>(greenOf(c));
        *dst++ = static_cast<std::uint8_t>(blueOf(c));
    }
    return writePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), false, width * 3,
                    image.data());
}

std::vector<std::uint8_t> encodeBilevelPng(int width, int height, std::span<const std::uint8_t> rows) {
    if (width <= 0 || height <= 0 || width > Bitmap::maxSide || height > Bitmap::maxSide) failPng();
    const std::size_t stride = (static_cast<std::size_t>(width) + 7) / 8;
    if (rows.size() != stride * static_cast<std::size_t>(height)) failPng();
    return writePng(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), true, stride,
                    rows.data());
}

}  // namespace tuilage
