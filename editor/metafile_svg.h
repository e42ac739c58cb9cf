// SPDX-License-Identifier: GPL-2.0-or-later
// A kept metafile's records played into SVG text by Debian's libraries, and
// where that SVG lies in the picture; no Qt here, so a fuzz target can run it.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "picture/picture.h"

namespace tuilage {

struct MetafileSvg {
    std::string text;
    // The SVG's user space from (0, 0) to (width, height) lies over this
    // rectangle of the picture, in picture pixels.
    double width = 0;
    double height = 0;
    double left = 0;
    double top = 0;
    double shownWidth = 0;
    double shownHeight = 0;
};

// Longest SVG text kept; a longer drawing is not shown.
inline constexpr std::size_t maxMetafileSvgBytes = std::size_t{16} << 20;

// The SVG of records for a picture of pictureWidth x pictureHeight pixels;
// nothing when the library refuses the records, when the text would be
// longer than maxMetafileSvgBytes, or when there is nothing to place.
std::optional<MetafileSvg> metafileSvg(const MetafileRecords& records, int pictureWidth, int pictureHeight);

}  // namespace tuilage
