// SPDX-License-Identifier: GPL-2.0-or-later
// The picture formats a file name's extension chooses, one row each: what
// loadPicture, the header check, the window and tuilage-asm's help read.
//
// To add a format:
//   1. Write its decoder (picture/NAME_decoder.cpp, declared in decoders.h):
//      it checks every length and size and raises its text on a bad file.
//   2. Add its row to pictureFormats below: the extension (lower case, no
//      dot), its kind, its text for a bad file, a function from its bytes to
//      a Picture (defined beside the others in picture.cpp), and the reader
//      of its head (picture_header.h): what its header declares, and
//      whether the decoder would refuse it whatever follows.
//   3. Nothing else: the loader, the preview's size check, the window's
//      --help and the files it opens as pictures, and the formats tuilage-asm
//      tiles and unrender name in their help follow the table. The picture
//      dialog's "Tout" entry offers it too; an entry of its own is a French
//      description added to text::pictureFilters. Add a stored sample under
//      tests/data so the decoders' tests read it.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "picture/picture.h"
#include "picture/picture_header.h"
#include "platform/messages.h"

namespace tuilage {

// Each format's bytes as the picture the window shows.
Picture bmpPicture(const ByteSource& bytes);
Picture icoPicture(const ByteSource& bytes);
Picture emfPicture(const ByteSource& bytes);
Picture wmfPicture(const ByteSource& bytes);
Picture pngPicture(const ByteSource& bytes);

struct PictureFormat {
    std::string_view extension;  // lower case, without the dot
    PictureKind kind;
    std::string_view badText;  // its decoder's text for a bad file
    Picture (*decode)(const ByteSource& bytes);
    // What its header declares, read without decoding; nullopt for a bad header.
    std::optional<PictureHead> (*readHead)(std::span<const std::uint8_t> head, std::uint64_t available);
};

inline constexpr PictureFormat pictureFormats[] = {
    {"bmp", PictureKind::bitmap, text::badBitmap, bmpPicture, bmpHead},
    {"ico", PictureKind::icon, text::badIcon, icoPicture, icoHead},
    {"emf", PictureKind::metafile, text::badMetafile, emfPicture, emfHead},
    {"wmf", PictureKind::metafile, text::badMetafile, wmfPicture, wmfHead},
    {"png", PictureKind::bitmap, text::badPng, pngPicture, pngHead},
};

// The row of extension, in any letter case; nullptr for none.
const PictureFormat* findPictureFormat(std::string_view extension);

// The extensions in the table's order, "bmp, ico, emf, wmf, png"; with
// withPixels only the formats that hold pixels (not the metafiles).
enum class Listed { all, withPixels };
std::string pictureExtensionList(Listed listed = Listed::all);

}  // namespace tuilage
