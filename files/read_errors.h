// SPDX-License-Identifier: GPL-2.0-or-later
// What a capped whole-file read that did not succeed tells the user: the one
// place that turns a ReadResult into the platform's text.
#pragma once

#include <string_view>

#include "files/file_io.h"

namespace tuilage {

// Raises "Impossible d'ouvrir le fichier %s" (with name) when the read could
// not open or read the file; otherwise returns whether the file was read
// whole, false when it held more than the cap. Each caller says what an
// over-long file means to it (too big an error, or simply a difference).
bool readWhole(ReadResult result, std::string_view name);

}  // namespace tuilage
