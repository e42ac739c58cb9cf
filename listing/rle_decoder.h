// SPDX-License-Identifier: GPL-2.0-or-later
// The Z80 routine that decodes the run-length format, held once and written
// out in the form each assembler takes.
#pragma once

#include <string>
#include <string_view>

#include "listing/syntax.h"

namespace tuilage {

// The shipped decoder's file name for that assembler, in listing/z80/; empty
// for C, which calls the sdas one through rleDecoderHeaderFile.
std::string_view rleDecoderFile(Syntax syntax);

// The entry point's name in every form of the routine.
inline constexpr std::string_view rleDecoderLabel = "rle_decode";

// The whole source file of the decoder for one assembler.
std::string rleDecoderSource(Syntax syntax);

// The C header that declares the sdas decoder for sdcc's programs, beside it in listing/z80/.
inline constexpr std::string_view rleDecoderHeaderFile = "rle_decode.h";
std::string rleDecoderHeader();

}  // namespace tuilage
