// SPDX-License-Identifier: GPL-2.0-or-later
// A picture as the window's picture views hold it: a bitmap, an icon or a
// metafile, loaded from a file chosen by its extension.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "files/file_io.h"
#include "picture/bitmap.h"
#include "picture/byte_reader.h"
#include "picture/decoders.h"
#include "picture/picture_header.h"

namespace tuilage {

enum class PictureKind { bitmap, icon, metafile };

// A metafile's records as loaded, kept for a viewer that can play them.
struct MetafileRecords {
    enum class Format { emf, wmf };
    Format format = Format::emf;
    MetafileHeader header;
    std::vector<std::uint8_t> bytes;

    bool operator==(const MetafileRecords& other) const = default;
};

// Largest metafile whose records are kept to be drawn (a sheet's drawing
// takes far less); a larger one is shown as a blank of its size.
inline constexpr std::size_t maxKeptMetafileBytes = std::size_t{1} << 20;

class Picture {
public:
    Picture() = default;
    explicit Picture(Bitmap bitmap) : kind_(PictureKind::bitmap), pixels_(std::move(bitmap)) {}
    Picture(PictureKind kind, Bitmap shown) : kind_(kind), pixels_(std::move(shown)) {}
    // A metafile: its declared size, which needs no pixels, and its records
    // when kept (copies of the picture share them).
    static Picture metafile(int width, int height, std::shared_ptr<const MetafileRecords> records = nullptr);

    PictureKind kind() const { return kind_; }
    // What the view shows: the bitmap itself or the icon's largest image; a
    // metafile has no pixels, only its size.
    const Bitmap& shown() const { return pixels_; }
    // The same, taken out of a picture no longer needed, without a copy.
    Bitmap takeShown() && { return std::move(pixels_); }
    int width() const { return kind_ == PictureKind::metafile ? blankWidth_ : pixels_.width(); }
    int height() const { return kind_ == PictureKind::metafile ? blankHeight_ : pixels_.height(); }
    // A metafile's records; null for any other picture or when not kept.
    const std::shared_ptr<const MetafileRecords>& metafileRecords() const { return records_; }

    // The picture used as a bitmap: an icon or a metafile is first replaced
    // by an empty 0 x 0 bitmap, from then on every pixel reads as not black.
    Bitmap& asBitmap();

    // Equal pictures: the same kind, pixels, size and records (kept or not).
    bool operator==(const Picture& other) const {
        return kind_ == other.kind_ && pixels_ == other.pixels_ && blankWidth_ == other.blankWidth_ &&
               blankHeight_ == other.blankHeight_ &&
               (records_ == other.records_ || (records_ && other.records_ && *records_ == *other.records_));
    }

private:
    PictureKind kind_ = PictureKind::bitmap;
    Bitmap pixels_;
    int blankWidth_ = 0;
    int blankHeight_ = 0;
    std::shared_ptr<const MetafileRecords> records_;
};

// Largest picture read from a FIFO or a device, which is read whole before
// it is decoded: room for the largest bitmap the pixel budget allows and its
// headers. A regular file of any size is decoded as it is read instead.
inline constexpr std::size_t maxPictureStreamBytes = Bitmap::maxPixelBytes + (std::size_t{32} << 20);

// Loads path by its extension, any letter case, as its row of pictureFormats
// (picture_formats.h) says.
// Raises the platform's texts: "Extension de fichier graphique inconnue (.%s)",
// "Impossible d'ouvrir le fichier %s" (also for what kinds does not take),
// and each decoder's own, PictureTooLarge for a picture over the pixel caps.
// A regular file that shrinks while it is read gives its decoder's text for
// a file that ends too early.
//
// check, when given, is handed the size a PNG's or a bitmap's header
// declares before anything is decoded, and raises to refuse the picture (a
// command that takes one size only). A FIFO or a pipe is read whole only once
// its header is known to be good and within the caps.
using DeclaredSizeCheck = std::function<void(const DeclaredSize&)>;
Picture loadPicture(const std::string& path, FileKinds kinds = FileKinds::any,
                    const DeclaredSizeCheck& check = {});

// Decodes bytes as the kind the extension names (any letter case, no dot).
Picture decodePicture(std::string_view extension, const ByteSource& bytes);

}  // namespace tuilage
