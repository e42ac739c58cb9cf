// The assembler listings: the tile listing (eight .db bytes of one bit per
// pixel per tile) and the level listing (.db lines of tile numbers).
#pragma once

#include <functional>
#include <string>

#include "level/level_state.h"
#include "platform/bitmap.h"

namespace tuilage {

// The 2304 lines of the tile listing, each ended by "\n", from any source of
// pixels (a pixel is set when it reads exactly 0).
std::string tileListing(const std::function<Rgb(int, int)>& readPixel);
std::string tileListing(const Bitmap& sheet);

// The 160 lines of the level listing, each ended by "\n".
std::string levelListing(const CellMap& map);

// Text whose lines end in "\n" with each "\n" replaced by eol.
std::string withLineEnds(const std::string& text, std::string_view eol);

}  // namespace tuilage
