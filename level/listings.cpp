// The two assembler listings, built as one text each.
#include "level/listings.h"

namespace tuilage {

namespace {

template <typename ReadPixel>
std::string buildTileListing(const ReadPixel& readPixel) {
    std::string out;
    out.reserve(256 * (10 + 8 * 19));
    for (int r = 0; r < sheetTiles; ++r) {
        for (int c = 0; c < sheetTiles; ++c) {
            out.append(";(").append(std::to_string(c)).append(",").append(std::to_string(r)).append(")\n");
            for (int y = 0; y < tileSize; ++y) {
                out.append("     .db %");
                for (int x = 0; x < tileSize; ++x) {
                    out += readPixel(c * tileSize + x, r * tileSize + y) == clBlack ? '1' : '0';
                }
                out += '\n';
            }
        }
    }
    return out;
}

}  // namespace

std::string tileListing(const std::function<Rgb(int, int)>& readPixel) { return buildTileListing(readPixel); }

std::string tileListing(const Bitmap& sheet) {
    return buildTileListing([&sheet](int x, int y) { return sheet.readPixel(x, y); });
}

std::string levelListing(const CellMap& map) {
    std::string out;
    out.reserve(levelRows * (12 + 4 * 70));
    for (int r = 0; r < levelRows; ++r) {
        out.append(";line ").append(std::to_string(r)).append("\n");
        for (int q = 0; q < 4; ++q) {
            out.append(".db ");
            for (int i = 0; i < 16; ++i) {
                if (i != 0) out += ',';
                out.append(std::to_string(map.get(16 * q + i, r)));
            }
            out += '\n';
        }
    }
    return out;
}

std::string withLineEnds(const std::string& text, std::string_view eol) {
    if (eol == "\n") return text;
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    for (const char c : text) {
        if (c == '\n') {
            out.append(eol);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tuilage
