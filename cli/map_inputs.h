// SPDX-License-Identifier: GPL-2.0-or-later
// The Tiled files tuilage-asm's commands read: a map (or standard input), and
// the tilesets it names, each noted as an input of the invocation.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/options.h"
#include "formats/tiled/tiled_map.h"

namespace tuilage {

// The map at path ("-": standard input), at most tiled::maxMapFileBytes;
// raises "Impossible d'ouvrir le fichier %s" or "MAP: larger than N bytes".
std::vector<std::uint8_t> readMapFile(const std::string& path);

// The tilesets a map names, relative to the map's folder: only read, and only
// when they are regular files, since a map can name any path; each one read
// is an input of the invocation.
class MapTilesets {
public:
    MapTilesets(Invocation& invocation, const std::string& mapPath);

    std::string resolved(const std::string& source) const;
    // Stat does not open, so a FIFO or a device named here never blocks.
    std::optional<tiled::FileKey> key(const std::string& source) const;
    tiled::TilesetFile load(const std::string& source);

private:
    Invocation& invocation_;
    std::filesystem::path folder_;
};

}  // namespace tuilage
