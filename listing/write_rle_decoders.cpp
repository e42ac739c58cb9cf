// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the decoder's source for every assembler into the folder given
// (listing/z80 in the source tree), one file each, and the C header.
#include <cstdio>
#include <fstream>
#include <string>

#include "listing/rle_decoder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write-rle-decoders FOLDER\n", stderr);
        return 2;
    }
    const auto write = [&argv](std::string_view name, const std::string& text) {
        const std::string path = std::string(argv[1]) + "/" + std::string(name);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            std::fprintf(stderr, "write-rle-decoders: cannot write %s\n", path.c_str());
            return false;
        }
        return true;
    };
    for (const tuilage::Syntax syntax : tuilage::allSyntaxes) {
        if (tuilage::rleDecoderFile(syntax).empty()) continue;
        if (!write(tuilage::rleDecoderFile(syntax), tuilage::rleDecoderSource(syntax))) return 1;
    }
    if (!write(tuilage::rleDecoderHeaderFile, tuilage::rleDecoderHeader())) return 1;
    return 0;
}
