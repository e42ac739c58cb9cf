// SPDX-License-Identifier: GPL-2.0-or-later
// Base64 and zlib, gzip and Zstandard decoding with the output capped.
#include "formats/tiled/layer_data.h"

#include <zlib.h>
#include <zstd.h>
#include <zstd_errors.h>

#include <memory>

#include "formats/tiled/tiled_texts.h"

namespace tuilage::tiled {

namespace {

// Turns layer data text into bytes in two steps: decodeBase64 undoes the text form, and decompress
// picks a decoder by compression and returns exactly the size asked for or throws DataError. Both
// decoders write into a buffer one byte larger than that size, so the spare byte tells output that
// is too long from output that just fits. checkDecompressed then judges the result and the spare
// byte is cut off. Messages count cells, which take four bytes each, hence the divisions by 4.
// Nothing is kept between calls.
int base64Value(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '+') return 62;
    if (c == '/') return 63;
    return -1;
}

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string compressionName(Compression compression) {
    switch (compression) {
        case Compression::zlib:
            return "zlib";
        case Compression::gzip:
            return "gzip";
        case Compression::zstd:
            return "Zstandard";
        case Compression::none:
            break;
    }
    return "uncompressed";
}

// Checks what a capped decompression gave: exactly size bytes, then nothing more.
void checkDecompressed(std::size_t produced, std::size_t size, bool ended, bool inputLeft,
                       Compression compression) {
    // The order of the tests picks the message: a wrong size is told before a fault in the
    // stream's end.
    if (produced > size) throw DataError(fillText(text::dataTooLong, {std::to_string(size / 4)}));
    if (produced < size && (ended || !inputLeft)) {
        throw DataError(
            fillText(text::dataTruncated, {std::to_string(produced / 4), std::to_string(size / 4)}));
    }
    // From here the size is right. With no input left, the data is complete but the stream's
    // closing part is missing.
    if (!ended && !inputLeft) throw DataError(fillText(text::compressedCut, {compressionName(compression)}));
    if (!ended) throw DataError(fillText(text::badCompressed, {compressionName(compression)}));
    // The stream closed properly, yet bytes follow it, such as a second gzip member.
    if (inputLeft) throw DataError(fillText(text::afterCompressed, {compressionName(compression)}));
}

std::vector<std::uint8_t> inflateCapped(const std::vector<std::uint8_t>& data, std::size_t size, bool gzip) {
    const Compression kind = gzip ? Compression::gzip : Compression::zlib;
    z_stream stream{};
    // 15 asks for the largest window, so streams written with a smaller one decode too. Adding 16
    // makes zlib expect a gzip header and trailer instead of its own.
    if (inflateInit2(&stream, gzip ? 15 + 16 : 15) != Z_OK) throw std::bad_alloc();
    // Owns no memory: it runs inflateEnd on the local stream at each way out, throws included. It
    // comes after the init, so a stream that failed to start is not ended.
    const std::unique_ptr<z_stream, int (*)(z_stream*)> end(&stream, inflateEnd);
    std::vector<std::uint8_t> out(size + 1);
    // zlib declares its input pointer without const by default, but inflate does not write through
    // it.
    stream.next_in = const_cast<Bytef*>(data.data());
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    bool ended = false;
    for (;;) {
        const int result = inflate(&stream, Z_NO_FLUSH);
        if (result == Z_STREAM_END) {
            ended = true;
            break;
        }
        // This cannot spin: once the input is used up, the next call makes no progress and returns
        // Z_BUF_ERROR, which leaves the loop.
        if (result == Z_OK && stream.avail_out > 0) continue;
        if (result == Z_OK || result == Z_BUF_ERROR) break;  // output full, or input used up
        // A stream that wants a preset dictionary also ends here, since none is supplied.
        throw DataError(fillText(text::badCompressed, {compressionName(kind)}));
    }
    const std::size_t produced = out.size() - stream.avail_out;
    checkDecompressed(produced, size, ended, stream.avail_in > 0, kind);
    out.resize(size);
    return out;
}

std::vector<std::uint8_t> unzstdCapped(const std::vector<std::uint8_t>& data, std::size_t size) {
    // A frame that tells its size is judged by it before anything is decoded.
    const unsigned long long declared = ZSTD_getFrameContentSize(data.data(), data.size());
    // A frame without a size, or data with no readable frame header, goes on to the decoder, whose
    // result decides.
    if (declared != ZSTD_CONTENTSIZE_UNKNOWN && declared != ZSTD_CONTENTSIZE_ERROR) {
        if (declared > size) throw DataError(fillText(text::dataTooLong, {std::to_string(size / 4)}));
        if (declared < size) {
            throw DataError(
                fillText(text::dataTruncated, {std::to_string(declared / 4), std::to_string(size / 4)}));
        }
    }
    const std::unique_ptr<ZSTD_DCtx, std::size_t (*)(ZSTD_DCtx*)> context(ZSTD_createDCtx(), ZSTD_freeDCtx);
    if (!context) throw std::bad_alloc();
    // Decoded in one go into size + 1 bytes: the output is the window, so a
    // frame's window size allocates nothing and a bigger output stops there.
    std::vector<std::uint8_t> out(size + 1);
    const std::size_t produced =
        ZSTD_decompressDCtx(context.get(), out.data(), out.size(), data.data(), data.size());
    if (ZSTD_isError(produced)) {
        const ZSTD_ErrorCode code = ZSTD_getErrorCode(produced);
        // Output beyond size + 1 bytes is caught here; output of exactly size + 1 bytes fits the
        // buffer and is refused by checkDecompressed.
        if (code == ZSTD_error_dstSize_tooSmall)
            throw DataError(fillText(text::dataTooLong, {std::to_string(size / 4)}));
        if (code == ZSTD_error_srcSize_wrong) throw DataError(fillText(text::compressedCut, {"Zstandard"}));
        throw DataError(fillText(text::badCompressed, {"Zstandard"}));
    }
    // A successful call has consumed the whole input, so only the size tests can still fail.
    checkDecompressed(produced, size, true, false, Compression::zstd);
    out.resize(size);
    return out;
}

}  // namespace

std::vector<std::uint8_t> decodeBase64(std::string_view text) {
    std::vector<std::uint8_t> out;
    // Four characters give three bytes, and the extra 3 covers a group left open: 10 characters
    // reserve 9 bytes and need 7. Blanks only make the estimate larger.
    out.reserve(text.size() / 4 * 3 + 3);
    std::uint32_t bits = 0;
    int held = 0;
    std::size_t padding = 0;
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (isBlank(c)) continue;
        if (c == '=') {
            ++padding;
            continue;
        }
        const int value = base64Value(c);
        // Once a '=' was seen, any further character except blanks and '=' is refused.
        if (value < 0 || padding > 0) throw DataError(std::string(text::badBase64));
        // The first character of a group ends up highest. "TWFu" is 19, 22, 5, 46, which makes
        // 0x4D616E and so the bytes 77, 97, 110.
        bits = (bits << 6) | static_cast<std::uint32_t>(value);
        if (++held == 4) {
            out.push_back(static_cast<std::uint8_t>(bits >> 16));
            out.push_back(static_cast<std::uint8_t>(bits >> 8));
            out.push_back(static_cast<std::uint8_t>(bits));
            bits = 0;
            held = 0;
        }
    }
    // What is left: 2 characters give a byte, 3 give two; padding only fills the group.
    if (held == 1 || (padding > 0 && (held < 2 || static_cast<std::size_t>(held) + padding != 4))) {
        throw DataError(std::string(text::badBase64));
    }
    // 12 bits are held and the low 4 are dropped unchecked: "TQ" is 1232, and 1232 >> 4 is 77.
    if (held == 2) out.push_back(static_cast<std::uint8_t>(bits >> 4));
    // 18 bits are held and the low 2 are dropped: "TWE" gives 77 and 97.
    if (held == 3) {
        out.push_back(static_cast<std::uint8_t>(bits >> 10));
        out.push_back(static_cast<std::uint8_t>(bits >> 2));
    }
    return out;
}

std::vector<std::uint8_t> decompress(Compression compression, const std::vector<std::uint8_t>& data,
                                     std::size_t size) {
    switch (compression) {
        case Compression::zlib:
            return inflateCapped(data, size, false);
        case Compression::gzip:
            return inflateCapped(data, size, true);
        case Compression::zstd:
            return unzstdCapped(data, size);
        case Compression::none:
            break;
    }
    // Uncompressed bytes must fit the size exactly too, so callers can rely on the length whatever
    // the compression.
    if (data.size() > size) throw DataError(fillText(text::dataTooLong, {std::to_string(size / 4)}));
    if (data.size() < size) {
        throw DataError(
            fillText(text::dataTruncated, {std::to_string(data.size() / 4), std::to_string(size / 4)}));
    }
    return data;
}

}  // namespace tuilage::tiled
