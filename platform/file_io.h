// Whole-file reads with a size cap and atomic whole-file writes: the two ways
// the program touches a user's file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tuilage {

enum class ReadResult { ok, cannotOpen, tooLarge };

// Reads at most maxBytes bytes of path into out. A path that cannot be opened
// or read (missing, a folder, no permission) gives cannotOpen; a file that
// holds more than maxBytes (also one that never ends) gives tooLarge, after
// reading only maxBytes + 1 bytes. "-" is not special here.
ReadResult readFileCapped(const std::string& path, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// Same for an already open descriptor (standard input).
ReadResult readDescriptorCapped(int fd, std::size_t maxBytes, std::vector<std::uint8_t>& out);

// Replaces path by bytes atomically: a temporary file in the same folder,
// written, flushed and renamed over path. Raises "Impossible de créer le
// fichier %s" when path cannot be created (empty name, missing folder, a
// write-protected or non-regular existing file) and "Erreur d'écriture dans
// le flux" when writing fails; in both cases an existing file is left as it was.
void writeFileAtomic(const std::string& path, std::string_view bytes);

}  // namespace tuilage
