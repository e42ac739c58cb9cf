// SPDX-License-Identifier: GPL-2.0-or-later
// The bitmap decoder against the BMP Suite files and their reference PNGs,
// and hand-written files for each header kind, coding and failure text.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "dib_bytes.h"
#include "picture/decoders.h"
#include "platform/messages.h"

namespace tuilage {
namespace {

using test::bmpBytes;
using test::Bytes;
using test::DibFields;
using test::set16;
using test::set32;

// Root of the fixture tree. TUILAGE_TEST_DATA is a macro that the build must define as a string.
// The suite test joins row names such as g/pal1.bmp to this path, and the table test walks the
// whole folder.
const std::filesystem::path suiteDir = std::filesystem::path(TUILAGE_TEST_DATA) / "bmp";

// Both the suite rows that must fail and the hand-written bad files go through here, so one
// comparison with a text constant covers them alike.
std::string bmpError(const Bytes& bytes) { return test::decodeError(decodeBmp, bytes); }

// What each suite file must give.
enum class Outcome {
    // The reference's pixels, each channel within the tolerance.
    matches,
    // The reference has alpha and decodePng shows it over white: each pixel
    // must be ours over white by one alpha (alpha is not drawn by us).
    matchesOverWhite,
    // The reference's pixels, or black where the file's index is past its table.
    matchesOrBlack,
    // A picture of the given size; no reference shows what it should be.
    decodes,
    // The given text.
    fails,
};

// An aggregate, so a row spells out only its leading members and takes the defaults for the rest.
// The outcome decides which members are read, which is why one string can hold either a file name
// or an error text.
struct SuiteCase {
    const char* file;
    // Selects the branch in GivesItsOutcome and the pixel rule in agrees.
    Outcome outcome;
    // Reference PNG under reference/, or the error text.
    std::string_view expected;
    // Largest difference allowed in each 8-bit channel on its own. It is read for matches and
    // matchesOverWhite; matchesOrBlack compares exactly.
    int tolerance = 0;
    // Width and height are checked only for rows that decode without a reference. The other drawn
    // rows take their size from the reference PNG.
    int width = 127;
    int height = 64;
};

// One row per file of tests/data/bmp; the test below checks they agree.
const SuiteCase suite[] = {
    {"g/pal1.bmp", Outcome::matches, "pal1.png"},
    {"g/pal1bg.bmp", Outcome::matches, "pal1bg.png"},
    {"g/pal1wb.bmp", Outcome::matches, "pal1.png"},
    {"g/pal4.bmp", Outcome::matches, "pal4.png"},
    {"g/pal4gs.bmp", Outcome::matches, "pal4gs.png"},
    {"g/pal4rle.bmp", Outcome::matches, "pal4.png"},
    {"g/pal8-0.bmp", Outcome::matches, "pal8.png"},
    {"g/pal8.bmp", Outcome::matches, "pal8.png"},
    {"g/pal8gs.bmp", Outcome::matches, "pal8gs.png"},
    // Pixels as stored, the density not applied: the reference of the stored size.
    {"g/pal8nonsquare.bmp", Outcome::matches, "pal8nonsquare-e.png"},
    {"g/pal8os2.bmp", Outcome::matches, "pal8.png"},
    {"g/pal8rle.bmp", Outcome::matches, "pal8.png"},
    {"g/pal8topdown.bmp", Outcome::matches, "pal8.png"},
    {"g/pal8v4.bmp", Outcome::matches, "pal8.png"},
    {"g/pal8v5.bmp", Outcome::matches, "pal8.png"},
    {"g/pal8w124.bmp", Outcome::matches, "pal8w124.png"},
    {"g/pal8w125.bmp", Outcome::matches, "pal8w125.png"},
    {"g/pal8w126.bmp", Outcome::matches, "pal8w126.png"},
    {"g/rgb16-565.bmp", Outcome::matches, "rgb16-565.png"},
    {"g/rgb16-565pal.bmp", Outcome::matches, "rgb16-565.png"},
    {"g/rgb16.bmp", Outcome::matches, "rgb16.png"},
    {"g/rgb16bfdef.bmp", Outcome::matches, "rgb16.png"},
    {"g/rgb24.bmp", Outcome::matches, "rgb24.png"},
    {"g/rgb24pal.bmp", Outcome::matches, "rgb24.png"},
    {"g/rgb32.bmp", Outcome::matches, "rgb24.png"},
    {"g/rgb32bf.bmp", Outcome::matches, "rgb24.png"},
    {"g/rgb32bfdef.bmp", Outcome::matches, "rgb24.png"},

    // OS/2 Huffman, RLE24, embedded JPEG or PNG and 64-bit pixels are not drawn.
    {"q/pal1huffmsb.bmp", Outcome::fails, text::badBitmap},
    {"q/pal1p1.bmp", Outcome::matches, "pal1p1.png"},
    {"q/pal2.bmp", Outcome::matches, "pal2.png"},
    {"q/pal2color.bmp", Outcome::matches, "pal2color.png"},
    // Pixels a run-length picture leaves unset show its first colour.
    {"q/pal4rlecut.bmp", Outcome::matches, "pal4rlecut-0.png"},
    {"q/pal4rletrns.bmp", Outcome::matches, "pal4rletrns-0.png"},
    {"q/pal8offs.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8os2-hs.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8os2-sz.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8os2sp.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8os2v2-16.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8os2v2-40sz.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8os2v2-sz.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8os2v2.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8oversizepal.bmp", Outcome::matches, "pal8.png"},
    {"q/pal8rlecut.bmp", Outcome::matches, "pal8rlecut-0.png"},
    {"q/pal8rletrns.bmp", Outcome::matches, "pal8rletrns-0.png"},
    {"q/rgb16-231.bmp", Outcome::matches, "rgb16-231.png"},
    {"q/rgb16-3103.bmp", Outcome::matches, "rgb16-3103.png"},
    {"q/rgb16faketrns.bmp", Outcome::matches, "rgb16.png"},
    {"q/rgb24jpeg.bmp", Outcome::fails, text::badBitmap},
    {"q/rgb24largepal.bmp", Outcome::matches, "rgb24.png"},
    {"q/rgb24lprof.bmp", Outcome::matches, "rgb24.png"},
    {"q/rgb24png.bmp", Outcome::fails, text::badBitmap},
    {"q/rgb24prof.bmp", Outcome::matches, "rgb24.png"},
    // The reference applies the embedded colour profile; the pixels are shown as stored.
    {"q/rgb24prof2.bmp", Outcome::decodes, ""},
    {"q/rgb24rle24.bmp", Outcome::fails, text::badBitmap},
    // Channels wider than 8 bits are rounded to 8; the suite's own rounding differs by one.
    {"q/rgb32-111110.bmp", Outcome::matches, "rgb24.png", 1},
    {"q/rgb32-7187.bmp", Outcome::matches, "rgb32-7187.png", 1},
    {"q/rgb32-xbgr.bmp", Outcome::matches, "rgb24.png"},
    {"q/rgb32fakealpha.bmp", Outcome::matches, "rgb24.png"},
    {"q/rgb32h52.bmp", Outcome::matches, "rgb24.png"},
    {"q/rgba16-1924.bmp", Outcome::matchesOverWhite, "rgba16-1924.png"},
    {"q/rgba16-4444.bmp", Outcome::matchesOverWhite, "rgba16-4444.png"},
    {"q/rgba16-5551.bmp", Outcome::matchesOverWhite, "rgba16-5551.png"},
    {"q/rgba32-1.bmp", Outcome::matchesOverWhite, "rgba32.png"},
    {"q/rgba32-1010102.bmp", Outcome::matchesOverWhite, "rgba32-1010102.png"},
    {"q/rgba32-2.bmp", Outcome::matchesOverWhite, "rgba32.png"},
    {"q/rgba32-61754.bmp", Outcome::matchesOverWhite, "rgba32-61754.png", 1},
    {"q/rgba32-81284.bmp", Outcome::matchesOverWhite, "rgba32-81284.png", 1},
    {"q/rgba32abf.bmp", Outcome::matchesOverWhite, "rgba32.png"},
    {"q/rgba32h56.bmp", Outcome::matchesOverWhite, "rgba32.png"},
    {"q/rgba64.bmp", Outcome::fails, text::badBitmap},

    {"b/badbitcount.bmp", Outcome::fails, text::badBitmap},
    // Image size, density and file size fields are not needed to draw.
    {"b/badbitssize.bmp", Outcome::matches, "pal1.png"},
    {"b/baddens1.bmp", Outcome::matches, "pal1.png"},
    {"b/baddens2.bmp", Outcome::matches, "pal1.png"},
    {"b/badfilesize.bmp", Outcome::matches, "pal1.png"},
    {"b/badheadersize.bmp", Outcome::fails, text::badBitmap},
    // The colour table ends where the pixels begin, whatever its declared count.
    {"b/badpalettesize.bmp", Outcome::matches, "pal8.png"},
    {"b/badplanes.bmp", Outcome::fails, text::badBitmap},
    // Runs and moves past the edges are cut off.
    {"b/badrle.bmp", Outcome::decodes, ""},
    {"b/badrle4.bmp", Outcome::decodes, ""},
    {"b/badrle4bis.bmp", Outcome::decodes, ""},
    {"b/badrle4ter.bmp", Outcome::decodes, ""},
    {"b/badrlebis.bmp", Outcome::decodes, ""},
    {"b/badrleter.bmp", Outcome::decodes, ""},
    {"b/badwidth.bmp", Outcome::fails, text::badBitmap},
    {"b/pal8badindex.bmp", Outcome::matchesOrBlack, "pal8.png"},
    {"b/reallybig.bmp", Outcome::fails, text::badBitmap},
    {"b/rgb16-880.bmp", Outcome::matches, "rgb16-880.png"},
    {"b/rletopdown.bmp", Outcome::fails, text::badBitmap},
    {"b/shortfile.bmp", Outcome::fails, text::streamReadError},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SuiteCase. Without it a failing row would be printed as raw bytes.
void PrintTo(const SuiteCase& c, std::ostream* os) { *os << c.file; }

// The result is a signed int so that callers can subtract two channels and get a negative
// difference. For 0x112233 a shift of 8 gives 0x22.
int channelOf(Rgb c, int shift) { return static_cast<int>((c >> shift) & 0xFF); }

// Differences are judged channel by channel and do not add up: with a tolerance of 1, all three
// channels may be off by one. A tolerance of 0 demands equal channels.
bool within(Rgb ours, Rgb ref, int tolerance) {
    for (int shift : {0, 8, 16}) {
        if (std::abs(channelOf(ours, shift) - channelOf(ref, shift)) > tolerance) return false;
    }
    return true;
}

// Whether ref = a * ours + (1 - a) * white for one a in [0, 1], per channel
// up to rounding and the tolerance.
bool overWhite(Rgb ours, Rgb ref, int tolerance) {
    // From ref = a * ours + (1 - a) * 255 follows a = (255 - ref) / (255 - ours). Each channel
    // gives a range for a, and low and high keep the part common to all channels seen so far. With
    // ours 55, ref 155 and tolerance 0, the range is 99.5 / 200 to 100.5 / 200, or 0.4975 to
    // 0.5025.
    double low = 0.0;
    double high = 1.0;
    // Half a unit covers the rounding of the blended value to a whole number; the row's tolerance
    // widens the range further.
    const double slack = 0.5 + tolerance;
    for (int shift : {0, 8, 16}) {
        const double o = channelOf(ours, shift);
        const double r = channelOf(ref, shift);
        // A full channel over white stays 255 whatever the alpha, so it says nothing about a and
        // only the reference can be checked. Leaving the loop body here also keeps the divisions
        // below from dividing by zero.
        if (o == 255.0) {
            if (255.0 - r > slack) return false;
            continue;
        }
        low = std::max(low, (255.0 - r - slack) / (255.0 - o));
        high = std::min(high, (255.0 - r + slack) / (255.0 - o));
    }
    // Ranges that do not overlap mean the channels would need different alphas. If a second
    // channel had ours 155 and ref 155, it would need at least 0.995, which is above the 0.5025 of
    // the example, and the pixel would be refused.
    return low <= high;
}

::testing::AssertionResult agrees(const Bitmap& ours, const Bitmap& ref, const SuiteCase& c) {
    // Sizes must agree before pixels are compared, because readPixel also answers for places
    // outside a picture and the loops run over our size only.
    if (ours.width() != ref.width() || ours.height() != ref.height()) {
        return ::testing::AssertionFailure() << "size " << ours.width() << " x " << ours.height()
                                             << ", reference " << ref.width() << " x " << ref.height();
    }
    int wrong = 0;
    std::string first;
    for (int y = 0; y < ours.height(); ++y) {
        for (int x = 0; x < ours.width(); ++x) {
            const Rgb o = ours.readPixel(x, y);
            const Rgb r = ref.readPixel(x, y);
            bool ok = false;
            switch (c.outcome) {
                case Outcome::matches:
                    ok = within(o, r, c.tolerance);
                    break;
                case Outcome::matchesOverWhite:
                    ok = overWhite(o, r, c.tolerance);
                    break;
                case Outcome::matchesOrBlack:
                    // Only colours are at hand here, not the file's indexes, so black is accepted
                    // at any pixel.
                    ok = o == r || o == clBlack;
                    break;
                // The outcomes fails and decodes return from the test before a reference is
                // loaded. Should one get here, ok stays false and each pixel counts as wrong.
                default:
                    break;
            }
            // The increment runs for each wrong pixel, but the comparison with 0 holds only for
            // the first. The message therefore carries the full count and a single example place.
            if (!ok && wrong++ == 0) {
                // The longest line takes 56 characters: two numbers of up to 11, two colours of up
                // to 8 hex digits and 18 of fixed text. Inside this block the array's name hides
                // the namespace of message texts.
                char text[80];
                std::snprintf(text, sizeof text, "(%d, %d): %06X, reference %06X", x, y, o, r);
                first = text;
            }
        }
    }
    if (wrong == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ, first at " << first;
}

// Has no state of its own; it ties the row type to the test below, which runs once for each row of
// the table.
class BmpSuite : public ::testing::TestWithParam<SuiteCase> {};

// The outcome is settled in steps: a row that must fail is compared by its text, any other must
// decode, then either its size alone or its pixels against the reference are checked.
TEST_P(BmpSuite, GivesItsOutcome) {
    const SuiteCase& c = GetParam();
    const Bytes bytes = test::readByteVector(suiteDir / c.file);
    // An empty input decodes to an empty picture without an error, as a test below shows. Stopping
    // here makes an empty fixture show as such and not as a wrong size or a missing error.
    ASSERT_FALSE(bytes.empty());
    // For these rows the expected string is an error text, so the test must return before it is
    // used as a file name.
    if (c.outcome == Outcome::fails) {
        EXPECT_EQ(bmpError(bytes), c.expected);
        return;
    }
    Bitmap ours;
    // The catch turns a decoder error into a failure that shows its text, and FAIL leaves the
    // test, so nothing below compares a picture that was not decoded. The picture is declared
    // outside the block because the checks after it need it.
    try {
        ours = decodeBmp(bytes);
    } catch (const Error& e) {
        FAIL() << e.what();
    }
    // These rows carry an empty expected string, so there is no reference name to load; a clean
    // decode at the right size is all that is asked.
    if (c.outcome == Outcome::decodes) {
        EXPECT_EQ(ours.width(), c.width);
        EXPECT_EQ(ours.height(), c.height);
        return;
    }
    // The reference passes through this program's own PNG decoder, so its handling of alpha shapes
    // the pixels compared, which is why some rows need the over-white rule.
    const Bitmap ref = decodePng(test::readByteVector(suiteDir / "reference" / std::string(c.expected)));
    EXPECT_TRUE(agrees(ours, ref, c));
}

// GoogleTest accepts only letters, digits and underscores in these names and wants each one
// unique. "g/pal8-0.bmp" becomes "g_pal8_0". Two files whose names differ only in punctuation
// would end up with the same name and clash.
std::string caseName(const ::testing::TestParamInfo<SuiteCase>& info) {
    std::string name = info.param.file;
    name = name.substr(0, name.size() - 4);
    for (char& ch : name) {
        // The cast matters because std::isalnum is undefined for negative values other than EOF,
        // which a plain char may hold.
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    }
    return name;
}

// A new row in the table becomes a test of its own with no further change. A single file can be
// run by a filter such as Files/BmpSuite.GivesItsOutcome/g_pal1.
INSTANTIATE_TEST_SUITE_P(Files, BmpSuite, ::testing::ValuesIn(suite), caseName);

// The table, the suite's own index.tsv and the folder name the same files, and
// every reference PNG kept is one that the table or the index names.
TEST(BmpSuiteTable, AgreesWithTheFixtureFolder) {
    std::set<std::string> rows;
    std::set<std::string> references;
    for (const SuiteCase& c : suite) {
        // A set drops duplicates silently, so the result of the insertion is what reveals a file
        // listed twice.
        EXPECT_TRUE(rows.insert(c.file).second) << "twice: " << c.file;
        // Only the outcomes that compare pixels name a PNG in the expected string; the others hold
        // an error text or nothing.
        if (c.outcome != Outcome::fails && c.outcome != Outcome::decodes)
            references.insert(std::string(c.expected));
    }
    std::set<std::string> indexed;
    std::ifstream index(suiteDir / "index.tsv");
    ASSERT_TRUE(index);
    std::string line;
    // The first line is read and dropped, so entries are taken from the second line on.
    std::getline(index, line);
    while (std::getline(index, line)) {
        const auto tab = line.find('\t');
        // Without this check a line that lacks a tab would pass unnoticed: npos + 1 wraps to 0,
        // and the whole line would serve as both the file and its reference.
        ASSERT_NE(tab, std::string::npos) << line;
        indexed.insert(line.substr(0, tab));
        const std::string reference = line.substr(tab + 1);
        // A dash stands for no reference. Otherwise the name is cut after its first slash, so
        // "reference/pal8.png" gives "pal8.png". If there is no slash, npos + 1 wraps to 0 and the
        // name is kept whole.
        if (reference != "-") references.insert(reference.substr(reference.find('/') + 1));
    }
    std::set<std::string> files;
    std::set<std::string> referenceFiles;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(suiteDir)) {
        if (!entry.is_regular_file()) continue;
        // generic_string writes forward slashes on each platform, so the result compares equal to
        // table rows such as "g/pal1.bmp".
        const std::string relative = std::filesystem::relative(entry.path(), suiteDir).generic_string();
        if (entry.path().extension() == ".bmp") files.insert(relative);
        // Whatever its extension, a regular file directly in the reference folder is collected, so
        // a stray one there makes the last comparison fail.
        if (entry.path().parent_path().filename() == "reference") {
            referenceFiles.insert(entry.path().filename().string());
        }
    }
    // Comparing whole sets checks both directions: a fixture without a row fails just as a row
    // without a fixture does. The references are the union of those named by the table and by the
    // index, so a PNG that only the index names may stay.
    EXPECT_EQ(rows, files);
    EXPECT_EQ(indexed, files);
    EXPECT_EQ(references, referenceFiles);
}

// A 3 x 2 picture of 8 bits a pixel with four colours; rows bottom first, each padded to 4 bytes.
constexpr Rgb grey = rgb(10, 20, 30);
// The starting point for most hand-written files. It is returned by value, so each helper changes
// its own copy and leaves the other cases alone.
DibFields basePicture() {
    DibFields s;
    s.width = 3;
    s.height = 2;
    s.bitCount = 8;
    s.colorsUsed = 4;
    s.palette = {grey, clRed, clGreen, clBlue};
    // Indexes into the table, with a zero byte of padding ending each row: the bottom row is 0 1 2
    // and the top row 3 0 1. Read from the top that gives blue, grey, red, then grey, red, green,
    // which is basePixels.
    s.pixels = {0, 1, 2, 0, 3, 0, 1, 0};
    return s;
}
// Listed top row first, the reverse of the order in which the rows are stored.
const std::vector<Rgb> basePixels = {clBlue, grey, clRed, grey, clRed, clGreen};

// The file is 78 bytes: 14 of file header, 40 of info header, 16 of colour table and 8 of pixels.
// The cut lengths and offsets used in the cases below rest on this layout.
Bytes base() { return bmpBytes(basePicture()); }
// Meant for lengths below that of the base file; a larger n would append zero bytes instead of
// cutting.
Bytes firstBytes(std::size_t n) {
    Bytes b = base();
    b.resize(n);
    return b;
}
// Offsets of the info header's fields within the file.
constexpr std::size_t atWidth = 18, atHeight = 22, atPlanes = 26, atBitCount = 28, atCompression = 30;

// The file is taken and returned by value, so calls can be nested to change several fields: the
// case for RLE8 at 4 bits sets the bit count inside and the coding outside. All other bytes stay
// as they were, so only the altered field can cause the failure.
Bytes withField32(std::size_t at, std::uint32_t v, Bytes b = base()) {
    set32(b, at, v);
    return b;
}
// For the two-byte fields, planes and bit count. Writing four bytes at either would spill into the
// field after it.
Bytes withField16(std::size_t at, std::uint32_t v, Bytes b = base()) {
    set16(b, at, v);
    return b;
}
// Only the header fields change; the eight pixel bytes remain. A size far too large must therefore
// be refused before the pixels are looked for, or the result would be the short-read text. With a
// height of -2 the same bytes are a valid top-down picture.
Bytes withSize(std::int32_t width, std::int32_t height, std::uint32_t bitCount = 8) {
    DibFields s = basePicture();
    s.width = width;
    s.height = height;
    s.bitCount = bitCount;
    return bmpBytes(s);
}
// With a 40-byte header the masks lie between header and pixels; in the longer headers they are
// part of the header itself.
Bytes withMasks(std::uint32_t compression, std::uint32_t headerSize, std::vector<std::uint32_t> masks,
                std::uint32_t bitCount = 16) {
    DibFields s;
    s.headerSize = headerSize;
    s.width = 1;
    s.height = 1;
    s.bitCount = bitCount;
    s.compression = compression;
    s.masks = std::move(masks);
    // Four bytes hold one complete row for a single pixel at 16, 24 or 32 bits, padding included,
    // so the pixels do not run short before the masks are judged.
    s.pixels = {0, 0, 0, 0};
    return bmpBytes(s);
}
// Keeps the base picture's width of 3 and its four colours, so a run longer than 3 or an index
// above 3 is enough to reach an edge case. A negative height asks for top-down order.
Bytes rle8(Bytes data, std::int32_t height = 2) {
    DibFields s = basePicture();
    s.height = height;
    s.compression = 1;
    s.pixels = std::move(data);
    return bmpBytes(s);
}

// Zero bytes are not an error, whereas a single byte already raises the short-read text in the
// next test.
TEST(BmpDecoder, EmptyFileIsAnEmptyPicture) {
    const Bitmap b = decodeBmp({});
    EXPECT_EQ(b.width(), 0);
    EXPECT_EQ(b.height(), 0);
}

// Which of the two texts a case expects also fixes the order of the checks. Thirteen bytes of 'x'
// count as a short read because the 14-byte file header must be there before its magic is judged.
TEST(BmpDecoder, BadFilesGiveTheirText) {
    const std::string shortRead(text::streamReadError);
    const std::string bad(text::badBitmap);
    Bytes magic = base();
    magic[1] = 'A';
    // Two faults at once: the magic is wrong and nothing follows the file header. Expecting the
    // bad-bitmap text means the magic is judged before the info header is read.
    Bytes shortMagic = firstBytes(14);
    shortMagic[0] = 'M';
    shortMagic[1] = 'B';
    Bytes lastRowCut = base();
    // The last stored row is 3 0 1 and a padding byte. Taking three bytes off removes two real
    // pixels, unlike the later test that drops only the padding.
    lastRowCut.resize(lastRowCut.size() - 3);
    Bytes masksCut = withMasks(3, 40, {0xF800, 0x07E0, 0x001F});
    // Keeps both headers and the first of the three masks.
    masksCut.resize(14 + 40 + 4);

    struct Case {
        const char* name;
        Bytes bytes;
        std::string text;
    };
    // In the last three run-length cases the data stops where more is due: {2, 1, 0, 0} draws a
    // run and ends the line but lacks the closing 0 1, {0, 3, 1, 2} announces three indexes and
    // holds two, and {0, 2, 1} has only one of the two distances of a move. A pixel offset of 20
    // points into the info header and is a bad bitmap, while 5000 lies past the end and is a short
    // read.
    const Case cases[] = {
        {"one byte", firstBytes(1), shortRead},
        {"thirteen bytes", firstBytes(13), shortRead},
        {"thirteen bytes, not a bitmap", Bytes(13, 'x'), shortRead},
        {"file header, then nothing", firstBytes(14), shortRead},
        {"inside the header size", firstBytes(16), shortRead},
        {"inside the info header", firstBytes(30), shortRead},
        {"inside the colour table", firstBytes(14 + 40 + 6), shortRead},
        {"inside the pixels", firstBytes(base().size() - 5), shortRead},
        {"inside the last row", lastRowCut, shortRead},
        {"pixels start past the end", withField32(10, 5000), shortRead},
        {"wrong magic", magic, bad},
        {"wrong magic, file header only", shortMagic, bad},
        {"header size 0", withField32(14, 0), bad},
        {"header size 41", withField32(14, 41), bad},
        {"header size 66", withField32(14, 66), bad},
        {"header size 200", withField32(14, 200), bad},
        {"planes 0", withField16(atPlanes, 0), bad},
        {"planes 2", withField16(atPlanes, 2), bad},
        {"bit count 0", withField16(atBitCount, 0), bad},
        {"bit count 3", withField16(atBitCount, 3), bad},
        {"bit count 64", withField16(atBitCount, 64), bad},
        {"RLE8 at 4 bits", withField32(atCompression, 1, withField16(atBitCount, 4)), bad},
        {"RLE4 at 8 bits", withField32(atCompression, 2), bad},
        {"bit fields at 8 bits", withField32(atCompression, 3), bad},
        {"JPEG coding", withField32(atCompression, 4), bad},
        {"unknown coding", withField32(atCompression, 7), bad},
        {"width 0", withSize(0, 2), bad},
        {"negative width", withSize(-3, 2), bad},
        {"height 0", withSize(3, 0), bad},
        {"width past the largest side", withSize(Bitmap::maxSide + 1, 1), bad},
        {"height past the largest side", withSize(1, Bitmap::maxSide + 1), bad},
        {"top-down height past the largest side", withSize(1, -(Bitmap::maxSide + 1)), bad},
        {"height INT_MIN", withSize(1, INT_MIN), bad},
        {"width 2^31-1", withSize(INT_MAX, 1), bad},
        {"past the pixel budget", withSize(Bitmap::maxSide, Bitmap::maxSide), bad},
        // Within the budget, so only the missing pixels stop it.
        {"largest allowed, no pixels", withSize(Bitmap::maxSide, 4096, 24), shortRead},
        {"pixels start inside the info header", withField32(10, 20), bad},
        {"mask not one run of bits", withMasks(3, 40, {0x0F0F, 0x00F0, 0x0000}), bad},
        {"mask past 16 bits", withMasks(3, 40, {0x1F0000, 0x07E0, 0x001F}), bad},
        {"masks cut off", masksCut, shortRead},
        {"alpha bit fields without an alpha mask", withMasks(6, 52, {0xF800, 0x07E0, 0x001F}), bad},
        {"bit fields at 24 bits", withMasks(3, 40, {0xFF0000, 0xFF00, 0xFF}, 24), bad},
        {"bit fields in an OS/2 header", withMasks(3, 64, {}, 16), bad},
        {"top-down run-length picture", rle8({0, 1}, -2), bad},
        {"run-length data without an end", rle8({2, 1, 0, 0}), shortRead},
        {"run-length literal cut off", rle8({0, 3, 1, 2}), shortRead},
        {"run-length move cut off", rle8({0, 2, 1}), shortRead},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(bmpError(c.bytes), c.text) << c.name;
    }
}

// The rows passed in must already be packed and padded to 4 bytes. At 4 bits the three pixels 1 2
// 3 are 0x12 0x30, the last half byte being filler, followed by two bytes of padding.
Bytes palettePicture(std::uint32_t bitCount, std::vector<Rgb> palette, Bytes pixels,
                     std::int32_t height = 2) {
    DibFields s;
    s.width = 3;
    s.height = height;
    s.bitCount = bitCount;
    // The count has to be taken before the next line moves the palette away.
    s.colorsUsed = static_cast<std::uint32_t>(palette.size());
    s.palette = std::move(palette);
    s.pixels = std::move(pixels);
    return bmpBytes(s);
}

Bytes withHeader(std::uint32_t headerSize) {
    DibFields s = basePicture();
    s.headerSize = headerSize;
    // A 12-byte header has no field for the number of colours, so at 8 bits the table is taken to
    // have 256 entries. Filling it up with black keeps the first four colours in place, and the
    // expected pixels stay those of the base picture.
    if (headerSize == 12) s.palette.resize(256, clBlack);
    return bmpBytes(s);
}

// Makes one row of pixels whose colours come straight from their bits, with no colour table.
Bytes deepPicture(std::uint32_t headerSize, std::uint32_t bitCount, std::uint32_t compression,
                  std::vector<std::uint32_t> masks, Bytes pixels) {
    DibFields s;
    s.headerSize = headerSize;
    // The width follows from the data, rounded down: 8 bytes at 24 bits give 64 / 24 = 2 pixels
    // and two bytes of padding. Padding as wide as a pixel would be counted as one, so the single
    // 16-bit pixel below is passed as two bytes without it.
    s.width = static_cast<std::int32_t>(pixels.size() * 8 / bitCount);
    s.height = 1;
    s.bitCount = bitCount;
    s.compression = compression;
    s.masks = std::move(masks);
    s.pixels = std::move(pixels);
    return bmpBytes(s);
}

TEST(BmpDecoder, DecodesEachKindOfPicture) {
    DibFields sparse = basePicture();
    sparse.headerSize = 12;
    sparse.palette = {grey, clRed};  // the file holds two entries before its pixels
    // Indexes 2 and 3 are past this table. The top row 3 0 1 becomes black, grey, red and the
    // bottom row 0 1 2 becomes grey, red, black.
    DibFields fewColours = basePicture();
    fewColours.colorsUsed = 2;
    fewColours.palette = {grey, clRed};
    DibFields hugeCount = basePicture();
    // Four bytes for each of so many entries exceed 32 bits, yet only four entries fit before the
    // pixels, and those must be used.
    hugeCount.colorsUsed = 0x7FFFFFFF;
    Bytes noLastPadding = base();
    noLastPadding.pop_back();

    const Rgb w = clWhite, k = clBlack;
    const Rgb r = clRed, g = clGreen, b = clBlue;
    // A 5-bit channel of 16 scales to 16 * 255 / 31 = 131.6, rounded to 132; shifting left by
    // three would give 128. In the 5-6-5 case the green value 32 of 63 gives 129.5 and becomes
    // 130.
    const Rgb mid = rgb(132, 132, 132);
    struct Case {
        const char* name;
        Bytes bytes;
        test::ExpectedPixels expected;
    };
    // Pixel bytes are little-endian: 0x00, 0x7C is 0x7C00, full red in 5-5-5. Channels scale by
    // their mask's own maximum, so 8 of 15 gives 136 and 1023 of 1023 gives 255. Several pixels
    // have alpha bits of zero and still expect their full colour.
    const Case cases[] = {
        {"8 bits, bottom-up", base(), {3, 2, basePixels}},
        {"8 bits, top-down", withSize(3, -2), {3, 2, {grey, r, g, b, grey, r}}},
        {"pixels where bfOffBits says", bmpBytes(basePicture(), 14 + 40 + 16 + 10), {3, 2, basePixels}},
        {"last row without its padding", noLastPadding, {3, 2, basePixels}},
        {"OS/2 core header, 3-byte colours", withHeader(12), {3, 2, basePixels}},
        {"OS/2 2.x short header", withHeader(16), {3, 2, basePixels}},
        {"OS/2 2.x full header", withHeader(64), {3, 2, basePixels}},
        {"V2 header", withHeader(52), {3, 2, basePixels}},
        {"V3 header", withHeader(56), {3, 2, basePixels}},
        {"V4 header", withHeader(108), {3, 2, basePixels}},
        {"V5 header", withHeader(124), {3, 2, basePixels}},
        {"colour count past what fits before the pixels", bmpBytes(hugeCount), {3, 2, basePixels}},
        {"index past the colour table is black", bmpBytes(fewColours), {3, 2, {k, grey, r, grey, r, k}}},
        {"OS/2 table cut short by the pixels",
         bmpBytes(sparse, 14 + 12 + 6),
         {3, 2, {k, grey, r, grey, r, k}}},
        {"1 bit",
         palettePicture(1, {k, w}, {0b10100000, 0, 0, 0, 0b01000000, 0, 0, 0}),
         {3, 2, {k, w, k, w, k, w}}},
        {"2 bits",
         palettePicture(2, {k, r, g, b}, {0b00011011, 0, 0, 0, 0b11100100, 0, 0, 0}),
         {3, 2, {b, g, r, k, r, g}}},
        {"4 bits",
         palettePicture(4, {k, r, g, b}, {0x12, 0x30, 0, 0, 0x01, 0x20, 0, 0}),
         {3, 2, {k, r, g, r, g, b}}},
        {"16 bits, 5-5-5",
         deepPicture(40, 16, 0, {}, {0x00, 0x7C, 0xE0, 0x03, 0x1F, 0x00, 0x10, 0x42}),
         {4, 1, {r, rgb(0, 255, 0), b, mid}}},
        {"16 bits, 5-6-5 masks after the header",
         deepPicture(40, 16, 3, {0xF800, 0x07E0, 0x001F}, {0x00, 0xF8, 0xE0, 0x07, 0x10, 0x84, 0xFF, 0xFF}),
         {4, 1, {r, rgb(0, 255, 0), rgb(132, 130, 132), w}}},
        {"16 bits, masks in a V5 header, alpha ignored",
         deepPicture(124, 16, 3, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x00, 0x0F, 0x80, 0x00}),
         {2, 1, {r, rgb(0, 136, 0)}}},
        {"16 bits, alpha bit fields",
         deepPicture(40, 16, 6, {0x0F00, 0x00F0, 0x000F, 0xF000}, {0x0F, 0xF0}),
         {1, 1, {b}}},
        {"24 bits",
         deepPicture(40, 24, 0, {}, {0x00, 0x00, 0xFF, 0x30, 0x20, 0x10, 0, 0}),
         {2, 1, {r, rgb(0x10, 0x20, 0x30)}}},
        {"32 bits, alpha byte ignored",
         deepPicture(40, 32, 0, {}, {0x01, 0x02, 0x03, 0x00, 0x04, 0x05, 0x06, 0x80}),
         {2, 1, {rgb(3, 2, 1), rgb(6, 5, 4)}}},
        {"32 bits, masks in a V3 header",
         deepPicture(56, 32, 3, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, {0x01, 0x02, 0x03, 0x00}),
         {1, 1, {rgb(1, 2, 3)}}},
        {"32 bits, 10-bit masks in a V2 header",
         deepPicture(52, 32, 3, {0x3FF00000, 0x000FFC00, 0x000003FF}, {0xFF, 0x03, 0x00, 0x00}),
         {1, 1, {rgb(0, 0, 255)}}},
    };
    for (const Case& c : cases) {
        // The comparison happens inside a helper, so the trace is what puts the case's name on its
        // failures.
        SCOPED_TRACE(c.name);
        test::expectPixels([](const Bytes& b) { return decodeBmp(b); }, c.bytes, c.expected);
    }
}

// The first table colour is grey here, not black, so pixels that were left unset can be told apart
// from pixels whose index is past the table.
TEST(BmpDecoder, RunLengthCodingCutsAtTheEdgesAndLeavesTheFirstColour) {
    const Rgb u = grey;  // unset: the first colour of the table
    const Rgb r = clRed, g = clGreen, b = clBlue, k = clBlack;
    DibFields four = basePicture();
    four.width = 6;
    four.height = 1;
    four.bitCount = 4;
    four.compression = 2;
    // The run 03 12 alternates the colours 1 and 2 and gives red, green, red. The literal 00 03
    // holds the indexes 3 2 1 in 32 10, with a filler half byte. The row of six is then full, so
    // the run 05 23 is cut off entirely before 00 01 ends the picture.
    four.pixels = {0x03, 0x12, 0x00, 0x03, 0x32, 0x10, 0x05, 0x23, 0x00, 0x01};
    struct Case {
        const char* name;
        Bytes bytes;
        test::ExpectedPixels expected;
    };
    // The first case, from the bottom: a literal 1 1 2 with a padding byte gives red, red, green;
    // after the line end a move of two right leaves two pixels unset before one blue; the top row
    // takes two blue, and of five green only one fits. A move past the top ends the picture
    // without a 00 01. After a move past the right edge, the line end brings drawing back to the
    // left of the next row.
    const Case cases[] = {
        {"runs, literal, move, end of line, run past the edge",
         rle8({0x00, 0x03, 0x01, 0x01, 0x02, 0x00, 0x00, 0x00, 0x00, 0x02, 0x02,
               0x00, 0x01, 0x03, 0x00, 0x00, 0x02, 0x03, 0x05, 0x02, 0x00, 0x01},
              3),
         {3, 3, {b, b, g, u, u, b, r, r, g}}},
        {"end of picture early", rle8({0x01, 0x03, 0x00, 0x01, 0x02, 0x01}), {3, 2, {u, u, u, b, u, u}}},
        {"move past the top ends it",
         rle8({0x01, 0x01, 0x00, 0x02, 0x00, 0x09, 0x03, 0x03}),
         {3, 2, {u, u, u, r, u, u}}},
        {"move past the right edge",
         rle8({0x00, 0x02, 0xFF, 0x00, 0x02, 0x02, 0x00, 0x00, 0x01, 0x01, 0x00, 0x01}),
         {3, 2, {r, u, u, u, u, u}}},
        {"index past the table is black", rle8({0x03, 0xC8, 0x00, 0x01}), {3, 2, {u, u, u, k, k, k}}},
        {"4 bits: runs alternate two colours", bmpBytes(four), {6, 1, {r, g, r, b, g, r}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expectPixels([](const Bytes& b) { return decodeBmp(b); }, c.bytes, c.expected);
    }
}

}  // namespace
}  // namespace tuilage
