// SPDX-License-Identifier: GPL-2.0-or-later
// Choosing a picture's decoder by the file name's extension from the table
// of formats, and the rule that makes any picture usable as a bitmap.
#include "picture/picture.h"

#include <algorithm>
#include <vector>

#include "files/file_io.h"
#include "files/file_name.h"
#include "files/read_errors.h"
#include "picture/decoders.h"
#include "picture/picture_formats.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace {

// A metafile's size, and its records while they are few enough to be kept.
Picture metafilePicture(const ByteSource& bytes, MetafileRecords::Format format) {
    const MetafileSize size = format == MetafileRecords::Format::emf ? decodeEmf(bytes) : decodeWmf(bytes);
    if (bytes.size() > maxKeptMetafileBytes) return Picture::metafile(size.width, size.height);
    auto records = std::make_shared<MetafileRecords>();
    records->format = format;
    records->header = size.header;
    records->bytes.resize(static_cast<std::size_t>(bytes.size()));
    // A file cut short meanwhile keeps no records: it shows blank.
    if (bytes.copy(0, records->bytes.size(), records->bytes.data()) != records->bytes.size())
        return Picture::metafile(size.width, size.height);
    return Picture::metafile(size.width, size.height, std::move(records));
}

const PictureFormat& formatOf(std::string_view extension) {
    const PictureFormat* format = findPictureFormat(extension);
    if (!format) throw Error(formatMessage(text::unknownExtension, extension));
    return *format;
}

}  // namespace

Picture bmpPicture(const ByteSource& bytes) { return Picture(decodeBmp(bytes)); }
Picture icoPicture(const ByteSource& bytes) { return Picture(PictureKind::icon, decodeIco(bytes)); }
Picture emfPicture(const ByteSource& bytes) { return metafilePicture(bytes, MetafileRecords::Format::emf); }
Picture wmfPicture(const ByteSource& bytes) { return metafilePicture(bytes, MetafileRecords::Format::wmf); }
Picture pngPicture(const ByteSource& bytes) { return Picture(decodePng(bytes)); }

const PictureFormat* findPictureFormat(std::string_view extension) {
    const auto sameLetters = [extension](const PictureFormat& format) {
        return std::equal(
            extension.begin(), extension.end(), format.extension.begin(), format.extension.end(),
            [](char given, char lower) {
                return (given >= 'A' && given <= 'Z' ? static_cast<char>(given - 'A' + 'a') : given) == lower;
            });
    };
    const auto* found = std::find_if(std::begin(pictureFormats), std::end(pictureFormats), sameLetters);
    return found == std::end(pictureFormats) ? nullptr : found;
}

std::string pictureExtensionList(Listed listed) {
    std::string list;
    for (const PictureFormat& format : pictureFormats) {
        if (listed == Listed::withPixels && format.kind == PictureKind::metafile) continue;
        list.append(list.empty() ? "" : ", ").append(format.extension);
    }
    return list;
}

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
    return formatOf(extension).decode(bytes);
}

namespace {

// What the head declares, handed to check. A head the decoder refuses
// whatever follows, or one that declares a size over the caps, is refused as
// its decoder refuses it, from the head alone (the decoder checks the header
// before it reads on). Returns the bytes the file holds by its header.
std::uint64_t checkHead(const PictureFormat& format, std::span<const std::uint8_t> head,
                        std::uint64_t available, const DeclaredSizeCheck& check) {
    const std::optional<PictureHead> read = format.readHead(head, available);
    if (!read || (read->size && overPixelCaps(read->size->width, read->size->height))) {
        format.decode(head);
        return PictureHead{}
            .fileBytes;  // the decoder found nothing to refuse after all: the whole picture decides
    }
    if (check && read->size) check(*read->size);
    return read->fileBytes;
}

}  // namespace

Picture loadPicture(const std::string& path, FileKinds kinds, const DeclaredSizeCheck& check) {
    const PictureFormat& format = formatOf(extensionOf(path));
    InputFile file;
    readWhole(openInputFile(path, kinds, file), path);
    // A regular file is decoded as it is read, a window at a time.
    if (file.regular()) {
        const ByteSource bytes(file.fd(), file.size());
        if (check) {
            std::vector<std::uint8_t> head(
                static_cast<std::size_t>(std::min<std::uint64_t>(file.size(), pictureHeadBytes)));
            head.resize(bytes.copy(0, head.size(), head.data()));
            checkHead(format, head, file.size(), check);
        }
        return format.decode(bytes);
    }
    // A stream is read whole before it is decoded, so its head is looked at
    // first: one with a bad or too large a header is refused before the rest
    // is taken, and no more is taken than the header says the file holds.
    std::vector<std::uint8_t> bytes;
    ReadResult read = readDescriptorOnto(file.fd(), pictureHeadBytes, bytes);
    if (read == ReadResult::tooLarge) {
        const std::uint64_t fileBytes = checkHead(format, bytes, maxPictureStreamBytes, check);
        const auto wanted =
            static_cast<std::size_t>(std::min<std::uint64_t>(fileBytes, maxPictureStreamBytes));
        read = readDescriptorOnto(file.fd(), wanted, bytes);
        // The bytes past what the header declares are never looked at.
        if (read == ReadResult::tooLarge && fileBytes <= maxPictureStreamBytes) {
            bytes.resize(wanted);
            read = ReadResult::ok;
        }
    } else if (read == ReadResult::ok) {
        checkHead(format, bytes, bytes.size(), check);
    }
    if (!readWhole(read, path)) throw Error(std::string(format.badText));
    return format.decode(bytes);
}

}  // namespace tuilage
