// The two assembler listings, built as one text each.
#include "level/listings.h"

namespace tuilage {

namespace {

// The listing's frame; fillDigits(x0, y, digits) writes the 8 characters of
// the tile row whose leftmost pixel is (x0, y).
template <typename FillDigits>
std::string buildTileListing(const FillDigits& fillDigits) {
    std::string out;
    // 256 tiles, each a header of at most 9 characters, ";(15,15)\n", and eight lines of 19, so
    // the text never outgrows this space.
    out.reserve(256 * (10 + 8 * 19));
    // One buffer serves every data line. The digits start at index 10, after five spaces, ".db", a
    // space and "%".
    char line[] = "     .db %00000000\n";
    constexpr std::size_t digitsAt = 10;
    for (int r = 0; r < sheetTiles; ++r) {
        for (int c = 0; c < sheetTiles; ++c) {
            out.append(";(").append(std::to_string(c)).append(",").append(std::to_string(r)).append(")\n");
            for (int y = 0; y < tileSize; ++y) {
                // fillDigits must write all eight characters, since the buffer still holds the
                // previous row's digits.
                fillDigits(c * tileSize, r * tileSize + y, line + digitsAt);
                // The length leaves out the array's terminating zero, which would otherwise land
                // in the text.
                out.append(line, sizeof line - 1);
            }
        }
    }
    return out;
}

}  // namespace

std::string tileListing(const std::function<Rgb(int, int)>& readPixel) {
    return buildTileListing([&readPixel](int x0, int y, char* digits) {
        for (int x = 0; x < tileSize; ++x) digits[x] = readPixel(x0 + x, y) == clBlack ? '1' : '0';
    });
}

std::string tileListing(const Bitmap& sheet) {
    if (sheet.width() < sheetPixels || sheet.height() < sheetPixels) {
        return tileListing([&sheet](int x, int y) { return sheet.readPixel(x, y); });
    }
    // The whole grid lies inside the picture: its rows are read directly.
    return buildTileListing([&sheet](int x0, int y, char* digits) {
        // Only valid because smaller sheets have already gone through readPixel above; a pointer
        // into a narrower row would run past its end.
        const Rgb* pixels = sheet.row(y) + x0;
        for (int x = 0; x < tileSize; ++x) digits[x] = pixels[x] == clBlack ? '1' : '0';
    });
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
                // The map stores its cells column by column, so a row is gathered through get: q =
                // 1, i = 3 reads column 19.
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
            // Only "\n" is replaced, so a "\r" already in the text stays in front of eol.
            out.append(eol);
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace tuilage
