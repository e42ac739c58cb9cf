// The Z80 routine that decodes the run-length format, held once and written
// out in the form each assembler takes.
#pragma once

#include <string>
#include <string_view>

#include "listing/syntax.h"

namespace tuilage {

// The shipped decoder's file name for that assembler, in listing/z80/.
std::string_view rleDecoderFile(Syntax syntax);

// The entry point's name in every form of the routine.
inline constexpr std::string_view rleDecoderLabel = "rle_decode";

// The whole source file of the decoder for one assembler.
std::string rleDecoderSource(Syntax syntax);

}  // namespace tuilage
