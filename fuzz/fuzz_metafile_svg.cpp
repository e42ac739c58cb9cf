// SPDX-License-Identifier: GPL-2.0-or-later
// Fuzz target for the editor's metafile players: any bytes whose header the
// core accepts go through libemf2svg and libwmf and give SVG within its cap or none.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "editor/metafile_svg.h"
#include "picture/decoders.h"
#include "platform/error.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    using Format = tuilage::MetafileRecords::Format;
    for (const Format format : {Format::emf, Format::wmf}) {
        try {
            const tuilage::MetafileSize declared =
                format == Format::emf ? tuilage::decodeEmf(bytes) : tuilage::decodeWmf(bytes);
            tuilage::MetafileRecords records{format, declared.header, {bytes.begin(), bytes.end()}};
            const auto svg = tuilage::metafileSvg(records, declared.width, declared.height);
            if (svg && svg->text.size() > tuilage::maxMetafileSvgBytes) std::abort();
        } catch (const tuilage::Error&) {
        }
    }
    return 0;
}
