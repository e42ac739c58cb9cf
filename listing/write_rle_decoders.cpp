// Writes the decoder's source for every assembler into the folder given
// (listing/z80 in the source tree), one file each.
#include <cstdio>
#include <fstream>
#include <string>

#include "listing/rle_decoder.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: write-rle-decoders FOLDER\n", stderr);
        return 2;
    }
    for (const tuilage::Syntax syntax : tuilage::allSyntaxes) {
        const std::string path = std::string(argv[1]) + "/" + std::string(tuilage::rleDecoderFile(syntax));
        const std::string text = tuilage::rleDecoderSource(syntax);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        if (!out.write(text.data(), static_cast<std::streamsize>(text.size())) || !out.flush()) {
            std::fprintf(stderr, "write-rle-decoders: cannot write %s\n", path.c_str());
            return 1;
        }
    }
    return 0;
}
