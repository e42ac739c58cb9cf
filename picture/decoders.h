// SPDX-License-Identifier: GPL-2.0-or-later
// The picture decoders. Each checks every length before it reads and every
// size before it allocates, and raises its platform text on a bad file. Each
// reads its bytes from a ByteSource: the same code over memory and over a file.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "picture/bitmap.h"
#include "picture/byte_reader.h"
#include "platform/error.h"

namespace tuilage {

// A picture whose declared size is over the decoders' caps (Bitmap::maxSide
// a side, Bitmap::maxPixels in all): its text is the decoder's own for a bad
// picture, its size lets a caller say what is over which cap.
class PictureTooLarge : public Error {
public:
    PictureTooLarge(std::string_view text, std::uint64_t width, std::uint64_t height)
        : Error(std::string(text)), width_(width), height_(height) {}
    std::uint64_t width() const { return width_; }
    std::uint64_t height() const { return height_; }

private:
    std::uint64_t width_;
    std::uint64_t height_;
};

// Whether a picture of width x height pixels (each below 2^32) is over the caps.
inline bool overPixelCaps(std::uint64_t width, std::uint64_t height) {
    return width > static_cast<std::uint64_t>(Bitmap::maxSide) ||
           height > static_cast<std::uint64_t>(Bitmap::maxSide) || width * height > Bitmap::maxPixels;
}

// A Windows bitmap file. 0 bytes: an empty 0 x 0 bitmap. 1 to 13 bytes, or a
// file that ends inside its colour table or pixels: "Erreur de lecture du
// flux". Anything else that is not a bitmap: "Image bitmap incorrecte".
Bitmap decodeBmp(const ByteSource& bytes);

// A device-independent bitmap as stored in an icon entry (no file header,
// doubled height holding the AND mask). Raises "Image icône incorrecte".
Bitmap decodeIconDib(const ByteSource& bytes);

// An icon file: its largest image (BMP or PNG entry) that decodes, broken
// entries passed over, transparent pixels shown over white. Raises "Image
// icône incorrecte" when no entry decodes.
Bitmap decodeIco(const ByteSource& bytes);

// What a metafile's header says about where its records draw, for a player.
struct MetafileHeader {
    // EMF: rclBounds in device pixels and rclFrame in hundredths of a
    // millimetre (left, top, right, bottom, both inclusive), and the
    // reference device's size in pixels and in millimetres.
    std::array<std::int32_t, 4> bounds{};
    std::array<std::int32_t, 4> frame{};
    std::array<std::int32_t, 2> devicePixels{};
    std::array<std::int32_t, 2> deviceMillimetres{};
    // WMF: the size comes from a placeable header (its units an inch, shown
    // at 96 pixels an inch), else from the first window extent.
    bool placeable = false;

    bool operator==(const MetafileHeader& other) const = default;
};

struct MetafileSize {
    int width = 0;
    int height = 0;
    MetafileHeader header;
};

// An enhanced metafile (EMF) or a Windows metafile (WMF, placeable or not):
// the header checked, the size it declares. Raises "MetaFichier incorrect".
MetafileSize decodeEmf(const ByteSource& bytes);
MetafileSize decodeWmf(const ByteSource& bytes);

// A PNG file of any colour type and depth, transparency composited over
// white. Raises "Image PNG incorrecte", also when a file being read is cut short.
Bitmap decodePng(const ByteSource& bytes);

}  // namespace tuilage
