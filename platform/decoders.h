// The picture decoders. Each checks every length before it reads and every
// size before it allocates, and raises its platform text on a bad file.
#pragma once

#include <cstdint>
#include <span>

#include "platform/bitmap.h"

namespace tuilage {

// A Windows bitmap file. 0 bytes: an empty 0 x 0 bitmap. 1 to 13 bytes, or a
// file that ends inside its colour table or pixels: "Erreur de lecture du
// flux". Anything else that is not a bitmap: "Image bitmap incorrecte".
Bitmap decodeBmp(std::span<const std::uint8_t> bytes);

// A device-independent bitmap as stored in an icon entry (no file header,
// doubled height holding the AND mask). Raises "Image icône incorrecte".
Bitmap decodeIconDib(std::span<const std::uint8_t> bytes);

// An icon file: its largest image (BMP or PNG entry) that decodes, broken
// entries passed over, transparent pixels shown over white. Raises "Image
// icône incorrecte" when no entry decodes.
Bitmap decodeIco(std::span<const std::uint8_t> bytes);

struct MetafileSize {
    int width = 0;
    int height = 0;
};

// An enhanced metafile (EMF) or a Windows metafile (WMF, placeable or not):
// the header checked, the size it declares. Raises "MetaFichier incorrect".
MetafileSize decodeEmf(std::span<const std::uint8_t> bytes);
MetafileSize decodeWmf(std::span<const std::uint8_t> bytes);

// A PNG file of any colour type and depth, transparency composited over
// white. Raises "Image PNG incorrecte".
Bitmap decodePng(std::span<const std::uint8_t> bytes);

}  // namespace tuilage
