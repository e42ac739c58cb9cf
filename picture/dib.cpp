// SPDX-License-Identifier: GPL-2.0-or-later
// The device-independent bitmap reader that the bitmap file and icon decoders
// share: every header kind, depth and coding, read through one checked reader.
#include "picture/dib.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string>

#include "picture/byte_reader.h"
#include "picture/decoders.h"
#include "platform/error.h"

namespace tuilage::dib {

namespace {

// One row of palette indices, leftmost pixel in the high bits; the depth is a
// template argument so the inner loop has no division.
template <int bits>
void unpackIndexed(std::span<const std::uint8_t> p, int width, const std::array<Rgb, 256>& palette,
                   Rgb* row) {
    // For 4 bits and a width of 5 this gives 2 pixels a byte, 2 whole bytes and 1 pixel left over
    // in a third.
    constexpr int perByte = 8 / bits;
    constexpr unsigned valueMask = (1u << bits) - 1;
    const int whole = width / perByte;
    for (int i = 0; i < whole; ++i, row += perByte) {
        const unsigned byte = p[i];
        // The shift falls as k grows, so the high bits come out first: at 4 bits it is 4, then 0.
        // The index is at most 255, which the 256-entry palette covers.
        for (int k = 0; k < perByte; ++k) row[k] = palette[(byte >> (8 - bits * (k + 1))) & valueMask];
    }
    const int rest = width % perByte;
    // Without this return, p[whole] would be read one past the span when the width fills its last
    // byte.
    if (rest == 0) return;
    const unsigned byte = p[whole];
    for (int k = 0; k < rest; ++k) row[k] = palette[(byte >> (8 - bits * (k + 1))) & valueMask];
}

// Values of the header's compression field; readHeader rejects those not listed here.
constexpr std::uint32_t biRgb = 0;
constexpr std::uint32_t biRle8 = 1;
constexpr std::uint32_t biRle4 = 2;
constexpr std::uint32_t biBitfields = 3;
constexpr std::uint32_t biAlphaBitfields = 6;

// The header's first field is its own size, and that size alone tells which kind of header it is.
constexpr std::uint32_t coreHeaderSize = 12;
constexpr std::uint32_t infoHeaderSize = 40;
constexpr std::uint32_t os2MinHeaderSize = 16;
constexpr std::uint32_t os2MaxHeaderSize = 64;
constexpr std::uint32_t v2HeaderSize = 52;
constexpr std::uint32_t v3HeaderSize = 56;
constexpr std::uint32_t v4HeaderSize = 108;
constexpr std::uint32_t v5HeaderSize = 124;

// One colour of a bit-field pixel: where its bits lie and how to widen them to 8.
struct Channel {
    std::uint32_t mask = 0;
    int shift = 0;
    std::uint32_t max = 0;

    // Widens a value to 0..255, rounding to the nearest: in a 5-bit channel (max 31), 16 gives
    // (4080 + 15) / 31 = 132. The product is taken in 64 bits because a mask may cover all 32. A
    // colour with no mask has max 0 and reads as 0, which also avoids dividing by zero.
    unsigned scale(std::uint32_t pixel) const {
        if (max == 0) return 0;
        const std::uint64_t v = (pixel & mask) >> shift;
        return static_cast<unsigned>((v * 255 + max / 2) / max);
    }
};

// Decodes one bitmap, then is done with: run or size is called once on a fresh object. Each step
// leaves its results in the fields for the next, so the order in run matters. Malformed contents
// raise the invalid text, while bytes that end too soon raise the truncated text through bytes_.
class Reader {
public:
    Reader(const Source& source, const Texts& texts)
        : src_(source), texts_(texts), bytes_(source.bytes, texts.truncated) {}

    Decoded run();
    Size size();

private:
    [[noreturn]] void invalid() const { throw Error(std::string(texts_.invalid)); }
    [[noreturn]] void truncated() const { bytes_.fail(); }

    std::uint64_t fileSize() const { return bytes_.size(); }

    void readHeader();
    void readMasks();
    void readColourTable();
    Channel channel(std::uint32_t mask) const;
    Rgb paletteColour(unsigned index) const { return palette_[index]; }

    void decodeRows(Decoded& out);
    void decodeRle(Decoded& out);

    // Both are references, so the caller's source and texts must outlive the reader.
    const Source& src_;
    const Texts& texts_;
    const ByteReader bytes_;

    std::uint32_t headerSize_ = 0;
    bool core_ = false;
    bool os2_ = false;
    // After readHeader both sides are positive and within the pixel caps, with the sign of the
    // height moved to topDown_; the loops and allocations rely on this.
    int width_ = 0;
    int height_ = 0;
    bool topDown_ = false;
    int bitCount_ = 0;
    std::uint32_t compression_ = biRgb;
    std::uint32_t colorsUsed_ = 0;
    std::uint32_t masks_[4] = {0, 0, 0, 0};
    bool hasAlphaMask_ = false;
    // Starts right after the header and is moved on by readMasks when colour masks lie in between.
    std::uint64_t tableStart_ = 0;
    // Where the pixels begin when the source gives no pixelStart.
    std::uint64_t tableEnd_ = 0;
    unsigned paletteCount_ = 0;
    // Always 256 entries, black past the table, so any index reads a defined colour.
    std::array<Rgb, 256> palette_{};
};

// Fills the fields from the header and rejects what the later steps cannot handle, so that those
// need not check depth, coding or size again.
void Reader::readHeader() {
    const std::uint64_t start = src_.infoStart;
    headerSize_ = bytes_.u32(start);
    core_ = headerSize_ == coreHeaderSize;
    // These sizes win over the OS/2 range below: 40, 52 and 56 are also multiples of 4 from 16 to
    // 64, but are read as Windows headers.
    const bool info = headerSize_ == infoHeaderSize || headerSize_ == v2HeaderSize ||
                      headerSize_ == v3HeaderSize || headerSize_ == v4HeaderSize ||
                      headerSize_ == v5HeaderSize;
    // An OS/2 2.x header may stop after any of its fields past the first four.
    os2_ =
        !info && headerSize_ >= os2MinHeaderSize && headerSize_ <= os2MaxHeaderSize && headerSize_ % 4 == 0;
    if (!core_ && !info && !os2_) invalid();

    // Fields the header is too short to hold read as zero.
    std::array<std::uint8_t, v5HeaderSize> padded{};
    // The size check above keeps headerSize_ at 124 or less, so the copy fits. Copying also frees
    // the fields from the reader's window, which the next read may replace.
    const std::span<const std::uint8_t> stored = bytes_.span(start, headerSize_);
    std::copy(stored.begin(), stored.end(), padded.begin());
    const ByteReader h(padded, texts_.truncated);
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint32_t planes = 0;
    // The 12-byte header has 16-bit sides and no coding or colour count, so those two keep their
    // defaults, uncompressed and 0.
    if (core_) {
        width = h.u16(4);
        height = h.u16(6);
        planes = h.u16(8);
        bitCount_ = h.u16(10);
    } else {
        width = h.i32(4);
        height = h.i32(8);
        planes = h.u16(12);
        bitCount_ = h.u16(14);
        compression_ = h.u32(16);
        colorsUsed_ = h.u32(32);
        if (!os2_) {
            // For a 40-byte header these read as zero from the padding; readMasks then fetches the
            // masks stored behind it.
            for (int i = 0; i < 4; ++i) masks_[i] = h.u32(40 + 4 * i);
            hasAlphaMask_ = headerSize_ >= v3HeaderSize;
        }
    }
    if (planes != 1) invalid();
    switch (bitCount_) {
        case 1:
        case 2:
        case 4:
        case 8:
        case 16:
        case 24:
        case 32:
            break;
        default:
            invalid();
    }
    switch (compression_) {
        case biRgb:
            break;
        case biRle8:
            if (bitCount_ != 8) invalid();
            break;
        case biRle4:
            if (bitCount_ != 4) invalid();
            break;
        case biBitfields:
        case biAlphaBitfields:
            // An OS/2 header's 3 is its Huffman coding, which no one draws any more.
            if (os2_ || (bitCount_ != 16 && bitCount_ != 32)) invalid();
            break;
        default:
            invalid();
    }
    // An icon's height counts the colour rows and the mask rows together: a stored 64 means a
    // picture 32 high. A stored 1 halves to 0 and is rejected below.
    if (src_.icon) {
        if (compression_ == biRle8 || compression_ == biRle4 || height < 0) invalid();
        height /= 2;
    }
    if (height < 0) {
        // A run-length picture cannot be stored top-down.
        if (compression_ == biRle8 || compression_ == biRle4) invalid();
        topDown_ = true;
        // Held in 64 bits, so even the lowest 32-bit height can be negated without overflow.
        height = -height;
    }
    if (width <= 0 || height <= 0) invalid();
    if (overPixelCaps(static_cast<std::uint64_t>(width), static_cast<std::uint64_t>(height))) {
        // Carries the same text as invalid(), with the declared size added for callers that want
        // to name it.
        throw PictureTooLarge(texts_.invalid, static_cast<std::uint64_t>(width),
                              static_cast<std::uint64_t>(height));
    }
    width_ = static_cast<int>(width);
    height_ = static_cast<int>(height);
    tableStart_ = start + headerSize_;
}

// Settles the four channel masks, from fixed values or from the file, and moves tableStart_ past
// masks stored behind the header. It must therefore run before anything uses tableStart_ as the
// start of the colour table.
void Reader::readMasks() {
    // Uncompressed 16-bit pixels have 5 bits a colour with the top bit unused; masks a longer
    // header may hold are overwritten.
    if (compression_ == biRgb && bitCount_ == 16) {
        masks_[0] = 0x7C00;
        masks_[1] = 0x03E0;
        masks_[2] = 0x001F;
    } else if (compression_ == biRgb && bitCount_ == 32) {
        masks_[0] = 0xFF0000;
        masks_[1] = 0x00FF00;
        masks_[2] = 0x0000FF;
    }
    if (compression_ == biRgb) {
        // The fourth byte of a 32-bit pixel counts as alpha here, but decodeRows keeps it just for
        // icons.
        masks_[3] = bitCount_ == 32 ? 0xFF000000u : 0;
        hasAlphaMask_ = bitCount_ == 32;
        return;
    }
    if (compression_ != biBitfields && compression_ != biAlphaBitfields) return;
    if (headerSize_ == infoHeaderSize) {
        // The masks follow a plain info header: three, or four with alpha.
        const int count = compression_ == biAlphaBitfields ? 4 : 3;
        bytes_.need(tableStart_, 4 * count);
        for (int i = 0; i < count; ++i) masks_[i] = bytes_.u32(tableStart_ + 4 * i);
        hasAlphaMask_ = count == 4;
        // In a file with its header at 14, the masks start at 54 and three of them move the table
        // to 66.
        tableStart_ += 4 * count;
    } else if (compression_ == biAlphaBitfields && !hasAlphaMask_) {
        invalid();
    }
    const std::uint32_t depthBits = bitCount_ == 16 ? 0xFFFFu : 0xFFFFFFFFu;
    for (int i = 0; i < (hasAlphaMask_ ? 4 : 3); ++i) {
        const std::uint32_t m = masks_[i];
        if ((m & ~depthBits) != 0) invalid();
        // A mask must be one run of bits.
        if (m != 0) {
            // Shifted down, one run of bits is a power of two less one, so adding 1 shares no bit
            // with it: 0x07E0 gives 0x3F, and 0x3F & 0x40 is 0. A mask of 0x0A gives 5, and 5 & 6
            // is 4, so it is rejected.
            const std::uint32_t run = m >> std::countr_zero(m);
            if ((run & (run + 1)) != 0) invalid();
        }
    }
    if (!hasAlphaMask_) masks_[3] = 0;
}

Channel Reader::channel(std::uint32_t mask) const {
    Channel c;
    // A zero mask keeps max at 0, which scale reads as "no such channel".
    if (mask == 0) return c;
    c.mask = mask;
    c.shift = std::countr_zero(mask);
    c.max = mask >> c.shift;
    return c;
}

// Loads the palette for depths up to 8 bits and works out tableEnd_ for all depths. It needs
// tableStart_ as readMasks left it, and a pixelStart that is not before it.
void Reader::readColourTable() {
    // The old 12-byte header goes with 3-byte colours; the others have a fourth byte, which is not
    // used.
    const std::uint64_t entrySize = core_ ? 3 : 4;
    std::uint64_t declared = 0;
    if (bitCount_ <= 8) {
        const std::uint64_t full = std::uint64_t{1} << bitCount_;
        // A count of 0 stands for a full table, for example 16 colours at 4 bits.
        declared = (core_ || colorsUsed_ == 0) ? full : colorsUsed_;
        // With no pixelStart the table's length decides where the pixels begin, so an impossible
        // count is an error; otherwise the extra entries are just ignored.
        if (!src_.pixelStart && declared > full) invalid();
        std::uint64_t count = std::min(declared, full);
        // A file whose pixels start sooner holds a shorter table.
        if (src_.pixelStart) count = std::min(count, (*src_.pixelStart - tableStart_) / entrySize);
        const std::span<const std::uint8_t> table = bytes_.span(tableStart_, count * entrySize);
        paletteCount_ = static_cast<unsigned>(count);
        for (unsigned i = 0; i < paletteCount_; ++i) {
            const std::size_t at = i * entrySize;
            // Colours are stored blue first.
            palette_[i] = rgb(table[at + 2], table[at + 1], table[at]);
        }
    } else {
        // Deeper pixels carry their colours; a table there only helps old displays.
        declared = colorsUsed_;
        if (!src_.pixelStart && declared > 256) invalid();
    }
    // Uses the declared length, not the number of entries read. With a header of 40 bytes at 0 and
    // 16 colours, the pixels begin at 40 + 16 * 4 = 104.
    tableEnd_ = tableStart_ + declared * entrySize;
}

// Reads uncompressed rows of any depth into the picture, and for icons the alpha values beside it.
void Reader::decodeRows(Decoded& out) {
    const std::uint64_t rowBits = static_cast<std::uint64_t>(width_) * bitCount_;
    // Rows are padded to 4 bytes: 5 pixels of 24 bits are 120 bits, so used is 15 and the stride
    // 16.
    const std::uint64_t stride = (rowBits + 31) / 32 * 4;
    const std::uint64_t used = (rowBits + 7) / 8;
    const std::uint64_t start = src_.pixelStart ? *src_.pixelStart : tableEnd_;
    // The last row's padding may be missing, its pixels may not.
    bytes_.need(start, stride * (height_ - 1) + used);
    // Includes the last row's padding, so it can lie up to 3 bytes past the end of the source.
    out.pixelEnd = start + stride * height_;

    const Channel red = channel(masks_[0]);
    const Channel green = channel(masks_[1]);
    const Channel blue = channel(masks_[2]);
    const Channel alpha = channel(masks_[3]);
    // Plain bitmaps drop their alpha and are drawn opaque.
    const bool keepAlpha = src_.icon && bitCount_ >= 16 && alpha.max != 0;
    Bitmap bitmap(width_, height_, clBlack);
    if (keepAlpha) out.alpha.assign(static_cast<std::size_t>(width_) * height_, 0);

    // Rows in file order, so that a file is read front to back a window at a time.
    for (int r = 0; r < height_; ++r) {
        // Asks for used bytes and not the stride, or a last row without padding would fail. The
        // span is good only until the next read, so each row is finished before the next is
        // fetched.
        const std::span<const std::uint8_t> p = bytes_.span(start + stride * r, used);
        // Rows are normally stored bottom first: in a picture 3 high, the first stored row goes to
        // y = 2.
        const int y = topDown_ ? r : height_ - 1 - r;
        Rgb* row = bitmap.row(y);
        std::uint8_t* alphaRow =
            keepAlpha ? out.alpha.data() + static_cast<std::size_t>(y) * width_ : nullptr;
        switch (bitCount_) {
            case 1:
                unpackIndexed<1>(p, width_, palette_, row);
                break;
            case 2:
                unpackIndexed<2>(p, width_, palette_, row);
                break;
            case 4:
                unpackIndexed<4>(p, width_, palette_, row);
                break;
            case 8:
                unpackIndexed<8>(p, width_, palette_, row);
                break;
            case 24:
                for (int x = 0; x < width_; ++x) row[x] = rgb(p[3 * x + 2], p[3 * x + 1], p[3 * x]);
                break;
            default: {
                // The row was checked whole: its pixels are read straight from it.
                const std::uint8_t* q = p.data();
                const bool wide = bitCount_ == 32;
                for (int x = 0; x < width_; ++x, q += wide ? 4 : 2) {
                    const std::uint32_t v =
                        std::uint32_t{q[0]} | std::uint32_t{q[1]} << 8 |
                        (wide ? std::uint32_t{q[2]} << 16 | std::uint32_t{q[3]} << 24 : 0);
                    row[x] = rgb(red.scale(v), green.scale(v), blue.scale(v));
                    if (alphaRow) alphaRow[x] = static_cast<std::uint8_t>(alpha.scale(v));
                }
                break;
            }
        }
    }
    out.pixels = std::move(bitmap);
}

// Plays the run-length codes as a pen moving right and up from the bottom left. Codes come in byte
// pairs: a count above 0 repeats the second byte, while a count of 0 makes the second byte a
// command or the length of a literal run.
void Reader::decodeRle(Decoded& out) {
    const std::uint64_t start = src_.pixelStart ? *src_.pixelStart : tableEnd_;
    // Makes sure start is not past the end, or the subtraction below would wrap around.
    bytes_.need(start, 0);
    const ByteReader codes = bytes_.sub(start, fileSize() - start);
    const bool four = compression_ == biRle4;
    // Pixels the codes skip or never reach keep palette colour 0.
    Bitmap bitmap(width_, height_, paletteColour(0));

    // Rows count from the bottom; runs are cut at the right edge, and nothing
    // past the top row is drawn.
    std::uint64_t pos = 0;
    std::int64_t x = 0;
    std::int64_t row = 0;
    // Moves on even when the pixel falls outside and is dropped, so the position stays true to the
    // codes.
    auto put = [&](unsigned index) {
        if (x < width_ && row < height_)
            bitmap.row(height_ - 1 - static_cast<int>(row))[x] = paletteColour(index);
        ++x;
    };
    bool ended = false;
    // Stops at the end code or once the rows are full. If the codes run out before either, the
    // read itself raises the truncated text.
    while (!ended && row < height_) {
        const unsigned count = codes.u8(pos);
        const unsigned value = codes.u8(pos + 1);
        pos += 2;
        if (count > 0) {
            // Cuts the run to what still fits: at x = 8 in a width of 10, a run of 5 draws 2. The
            // rest is added below, so x becomes 13 and later runs in the row draw nothing.
            const unsigned n =
                static_cast<unsigned>(std::min<std::int64_t>(count, std::max<std::int64_t>(0, width_ - x)));
            // With 4 bits the two halves of the byte take turns, high half first: 0x3A repeated 5
            // times gives 3, A, 3, A, 3.
            for (unsigned i = 0; i < n; ++i) put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
            x += count - n;
            continue;
        }
        switch (value) {
            case 0:
                x = 0;
                ++row;
                break;
            case 1:
                ended = true;
                break;
            // A jump: the next two bytes move the pen right and up, and what it passes over stays
            // as it was.
            case 2:
                x += codes.u8(pos);
                row += codes.u8(pos + 1);
                pos += 2;
                break;
            default: {
                // A literal run, padded to a 16-bit boundary.
                const std::uint64_t bytes = four ? (value + 1) / 2 : value;
                const std::uint64_t padded = (bytes + 1) / 2 * 2;
                codes.need(pos, padded);
                // Stops drawing at the right edge, while pos below still passes the whole run, so
                // the next code is read from the right place.
                for (unsigned i = 0; i < value && x < width_; ++i) {
                    const std::uint8_t b = codes.u8(pos + (four ? i / 2 : i));
                    put(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
                }
                pos += padded;
                break;
            }
        }
        // Only an end of line brings x back, so holding it at the edge changes nothing that is
        // drawn.
        x = std::min<std::int64_t>(x, width_);
    }
    // pos counts from the start of the codes, so start is added to give an offset in the source.
    out.pixelEnd = start + pos;
    out.pixels = std::move(bitmap);
}

Decoded Reader::run() {
    readHeader();
    readMasks();
    // Has to stand between its neighbours: readMasks may still move tableStart_, and
    // readColourTable subtracts it from pixelStart without a sign, which would wrap if the pixels
    // began sooner.
    if (src_.pixelStart && *src_.pixelStart < tableStart_) invalid();
    readColourTable();
    Decoded out;
    out.bitCount = bitCount_;
    if (compression_ == biRle8 || compression_ == biRle4) {
        decodeRle(out);
    } else {
        decodeRows(out);
    }
    return out;
}

// Reads the header alone, so a picture whose masks, table or pixels are broken still gives its
// size.
Size Reader::size() {
    readHeader();
    return {width_, height_, bitCount_};
}

}  // namespace

// The reader lives only for this call, so its references to source and texts stay valid.
Decoded decode(const Source& source, const Texts& texts) { return Reader(source, texts).run(); }

Size readSize(const Source& source, const Texts& texts) { return Reader(source, texts).size(); }

}  // namespace tuilage::dib
