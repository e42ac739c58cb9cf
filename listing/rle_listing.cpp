// The run-length listing, shaped like the level listing: no indent, decimal.
#include "listing/rle_listing.h"

#include "listing/texts.h"

namespace tuilage {

std::string rleListing(std::span<const std::uint8_t> packed, std::size_t decodedSize,
                       const ListingStyle& style) {
    std::string out = style.label.empty() ? std::string() : labelLine(style.syntax, style.label);
    out += commentLine(style.syntax, fillText(text::rleListingHeader,
                                              {std::to_string(packed.size()), std::to_string(decodedSize)}));
    appendByteLines(out, style.syntax, packed, 16, Radix::decimal);
    return out;
}

}  // namespace tuilage
