// The Z80 routine that decodes the run-length format, held once and written
// out in the form each assembler takes.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace tuilage {

enum class AsmSyntax { gas, sdas, pasmo, z80asm };

struct AsmSyntaxInfo {
    AsmSyntax syntax;
    std::string_view name;         // as --syntax takes it
    std::string_view assembler;    // the program and its Debian package
    std::string_view decoderFile;  // the shipped decoder's file name
};

std::span<const AsmSyntaxInfo> asmSyntaxes();

// The entry point's name in every form of the routine.
inline constexpr std::string_view rleDecoderLabel = "rle_decode";

// The whole source file of the decoder for one assembler.
std::string rleDecoderSource(AsmSyntax syntax);

}  // namespace tuilage
