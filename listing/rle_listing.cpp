// SPDX-License-Identifier: GPL-2.0-or-later
// The run-length listing, shaped like the level listing: no indent, decimal.
#include "listing/rle_listing.h"

#include "listing/texts.h"

namespace tuilage {

// Builds the listing by appending to one string: the opening, a comment line with the packed and
// decoded sizes, the packed bytes, then the closing.
std::string rleListing(std::span<const std::uint8_t> packed, std::size_t decodedSize,
                       const ListingStyle& style) {
    std::string out;
    const std::string header = fillText(
        text::rleListingFrame, {style.source.empty() ? text::unnamedLevel : std::string_view(style.source)});
    // The array length a C listing declares is packed.size(), not decodedSize, since the lines
    // below hold packed bytes.
    openData(out, style.syntax, {style.label, "level", packed.size(), header});
    out += commentLine(style.syntax, fillText(text::rleListingHeader,
                                              {std::to_string(packed.size()), std::to_string(decodedSize)}));
    appendByteLines(out, style.syntax, packed, 16, Radix::decimal);
    closeData(out, style.syntax);
    return out;
}

}  // namespace tuilage
