// SPDX-License-Identifier: GPL-2.0-or-later
// The run-length data of a level as a listing in any assembler's syntax: the
// label, a comment with the sizes, and data lines of sixteen decimal bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "listing/listings.h"

namespace tuilage {

// packed is rleCompress's data for decodedSize bytes.
std::string rleListing(std::span<const std::uint8_t> packed, std::size_t decodedSize,
                       const ListingStyle& style);

}  // namespace tuilage
