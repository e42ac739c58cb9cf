// SPDX-License-Identifier: GPL-2.0-or-later
// Windows bitmap files: the 14-byte file header, then the device-independent
// bitmap it holds, read by the shared DIB reader.
#include <string>

#include "picture/byte_reader.h"
#include "picture/decoders.h"
#include "picture/dib.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

Bitmap decodeBmp(const ByteSource& bytes) {
    constexpr std::size_t fileHeaderSize = 14;
    if (bytes.size() == 0) return Bitmap();
    const ByteReader file(bytes, text::streamReadError);
    file.need(0, fileHeaderSize);
    if (file.u8(0) != 'B' || file.u8(1) != 'M') throw Error(std::string(text::badBitmap));
    dib::Source source;
    source.bytes = bytes;
    source.infoStart = fileHeaderSize;
    source.pixelStart = file.u32(10);
    return dib::decode(source, {text::badBitmap, text::streamReadError}).pixels;
}

}  // namespace tuilage
