// SPDX-License-Identifier: GPL-2.0-or-later
// The pictures stored with the window, embedded in the binaries at build time.
#pragma once

#include <cstdint>
#include <span>

namespace tuilage {

std::span<const std::uint8_t> defaultSheetBmp();  // 128 x 128, 4 bits per pixel
std::span<const std::uint8_t> blankLevelBmp();    // 512 x 256, 1 bit per pixel, all white

}  // namespace tuilage
