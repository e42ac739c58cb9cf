// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing a picture's decoder by the file name's extension, and the rule
// that makes any picture usable as a bitmap.
#include "picture/picture.h"

#include <algorithm>
#include <cctype>
#include <vector>

#include "files/file_io.h"
#include "files/file_name.h"
#include "files/read_errors.h"
#include "picture/decoders.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

enum class Format { bmp, ico, emf, wmf, png, unknown };

Format formatOf(std::string_view lowerExtension) {
    if (lowerExtension == "bmp") return Format::bmp;
    if (lowerExtension == "ico") return Format::ico;
    if (lowerExtension == "emf") return Format::emf;
    if (lowerExtension == "wmf") return Format::wmf;
    if (lowerExtension == "png") return Format::png;
    return Format::unknown;
}

std::string_view badText(Format format) {
    switch (format) {
        case Format::ico:
            return text::badIcon;
        case Format::emf:
        case Format::wmf:
            return text::badMetafile;
        case Format::png:
            return text::badPng;
        default:
            return text::badBitmap;
    }
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

Picture decode(Format format, const ByteSource& bytes) {
    switch (format) {
        case Format::bmp:
            return Picture(decodeBmp(bytes));
        case Format::png:
            return Picture(decodePng(bytes));
        case Format::ico:
            return Picture(PictureKind::icon, decodeIco(bytes));
        case Format::emf:
        case Format::wmf: {
            const MetafileSize size = format == Format::emf ? decodeEmf(bytes) : decodeWmf(bytes);
            if (bytes.size() > maxKeptMetafileBytes) return Picture::metafile(size.width, size.height);
            auto records = std::make_shared<MetafileRecords>();
            records->format =
                format == Format::emf ? MetafileRecords::Format::emf : MetafileRecords::Format::wmf;
            records->header = size.header;
            records->bytes.resize(static_cast<std::size_t>(bytes.size()));
            // A file cut short meanwhile keeps no records: it shows blank.
            if (bytes.copy(0, records->bytes.size(), records->bytes.data()) != records->bytes.size())
                return Picture::metafile(size.width, size.height);
            return Picture::metafile(size.width, size.height, std::move(records));
        }
        case Format::unknown:
            break;
    }
    throw Error(formatMessage(text::unknownExtension, ""));
}

}  // namespace

Picture Picture::metafile(int width, int height, std::shared_ptr<const MetafileRecords> records) {
    Picture picture;
    picture.kind_ = PictureKind::metafile;
    picture.records_ = std::move(records);
    picture.blankWidth_ = std::clamp(width, 0, Bitmap::maxSide);
    picture.blankHeight_ = std::clamp(height, 0, Bitmap::maxSide);
    return picture;
}

Bitmap& Picture::asBitmap() {
    if (kind_ != PictureKind::bitmap) {
        kind_ = PictureKind::bitmap;
        pixels_ = Bitmap();
        blankWidth_ = blankHeight_ = 0;
        records_.reset();
    }
    return pixels_;
}

Picture decodePicture(std::string_view extension, const ByteSource& bytes) {
    const Format format = formatOf(lower(extension));
    if (format == Format::unknown) throw Error(formatMessage(text::unknownExtension, extension));
    return decode(format, bytes);
}

Picture loadPicture(const std::string& path, FileKinds kinds) {
    const Format format = formatOf(lowerExtension(path));
    if (format == Format::unknown) throw Error(formatMessage(text::unknownExtension, extensionOf(path)));
    InputFile file;
    readWhole(openInputFile(path, kinds, file), path);
    // A regular file is decoded as it is read, a window at a time.
    if (file.regular()) return decode(format, ByteSource(file.fd(), file.size()));
    std::vector<std::uint8_t> bytes;
    if (!readWhole(readDescriptorCapped(file.fd(), maxPictureStreamBytes, bytes), path)) {
        throw Error(std::string(badText(format)));
    }
    return decode(format, bytes);
}

}  // namespace tuilage
