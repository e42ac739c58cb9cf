// SPDX-License-Identifier: GPL-2.0-or-later
// Reading a Tiled map and the tileset files it names for tuilage-asm's commands.
#include "cli/map_inputs.h"

#include <sys/stat.h>
#include <unistd.h>

#include "files/file_io.h"
#include "formats/tiled/tiled_texts.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {

namespace fs = std::filesystem;

// Reads a Tiled map into memory, and after it the files that the map names. MapTilesets works out
// the map's folder once, and both key and load go through resolved, so a file's identity and its
// bytes are looked up under the same path. A map that cannot be opened or is too large raises
// Error at once, whereas load returns such failures as a status for its caller to act on.
std::vector<std::uint8_t> readMapFile(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    const ReadResult read = path == "-" ? readDescriptorCapped(STDIN_FILENO, tiled::maxMapFileBytes, bytes)
                                        : readFileCapped(path, tiled::maxMapFileBytes, bytes);
    if (read == ReadResult::cannotOpen) throw Error(formatMessage(text::cannotOpenFile, path));
    if (read == ReadResult::tooLarge) {
        throw Error(
            fillText(tiled::text::atFile,
                     {path, fillText(tiled::text::fileTooLarge, {std::to_string(tiled::maxMapFileBytes)})}));
    }
    return bytes;
}

// "maps/one.tmx" gives the folder "maps"; a bare "one.tmx" gives an empty one, which leaves names
// relative to the working directory, as "." does for standard input. The Invocation is held by
// reference and must outlive this object.
MapTilesets::MapTilesets(Invocation& invocation, const std::string& mapPath)
    : invocation_(invocation), folder_(mapPath == "-" ? fs::path(".") : fs::path(mapPath).parent_path()) {}

std::string MapTilesets::resolved(const std::string& source) const {
    // The path is joined but not normalised: "../a.tsx" named by a map in "maps" becomes
    // "maps/../a.tsx".
    return (fs::path(source).is_absolute() ? fs::path(source) : folder_ / source).string();
}

std::optional<tiled::FileKey> MapTilesets::key(const std::string& source) const {
    struct stat st {};
    if (::stat(resolved(source).c_str(), &st) != 0) return std::nullopt;
    // Device and inode together identify the file itself, so two spellings or links that lead to
    // one file give equal keys.
    return tiled::FileKey{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

tiled::TilesetFile MapTilesets::load(const std::string& source) {
    tiled::TilesetFile file;
    file.name = resolved(source);
    const ReadResult read = readRegularFileCapped(file.name, tiled::maxMapFileBytes, file.bytes);
    switch (read) {
        case ReadResult::ok:
            invocation_.noteInput(file.name);
            break;
        case ReadResult::cannotOpen:
            file.status = tiled::TilesetFile::Status::cannotOpen;
            break;
        case ReadResult::notRegular:
            file.status = tiled::TilesetFile::Status::notRegular;
            break;
        case ReadResult::tooLarge: {
            file.status = tiled::TilesetFile::Status::tooLarge;
            struct stat st {};
            // The refused read gives no size, so it is asked for separately; if that fails too,
            // file.size keeps its initial value.
            if (::stat(file.name.c_str(), &st) == 0) file.size = static_cast<std::uint64_t>(st.st_size);
            break;
        }
    }
    return file;
}

}  // namespace tuilage
