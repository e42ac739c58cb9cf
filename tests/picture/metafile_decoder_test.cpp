// SPDX-License-Identifier: GPL-2.0-or-later
// Metafile headers built byte by byte: the size each kind declares, and every
// bad field or cut file refused with the metafile text.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/decoders.h"
#include "picture/picture.h"
#include "picture/picture_header.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/files.h"

namespace tuilage {
namespace {

using test::Bytes;

// Builds EMF and WMF files from structs whose defaults are valid, so a case names just the fields
// it changes, and checks the size or the refusal that comes back. The writers put little-endian
// values at an offset and grow the buffer when needed; sizes and checksums go in once the bytes
// they cover exist. One table, cases(), feeds both the decoder test and the stream head test,
// which keeps the two in agreement. Further tests cut good files at each length, read seed files,
// and open a huge metafile as a picture.
void put16(Bytes& b, std::size_t at, std::uint16_t v) {
    if (b.size() < at + 2) b.resize(at + 2);
    b[at] = static_cast<std::uint8_t>(v);
    b[at + 1] = static_cast<std::uint8_t>(v >> 8);
}
// Low half first, which makes the signature 0x464D4520 the bytes 20 45 4D 46, or " EMF". Growing
// the buffer is left to put16.
void put32(Bytes& b, std::size_t at, std::uint32_t v) {
    put16(b, at, static_cast<std::uint16_t>(v));
    put16(b, at + 2, static_cast<std::uint16_t>(v >> 16));
}
// Writing at the current end makes put16 grow the buffer by exactly two bytes.
void add16(Bytes& b, std::uint16_t v) { put16(b, b.size(), v); }
void add32(Bytes& b, std::uint32_t v) { put32(b, b.size(), v); }

// ---- EMF ----

struct EmfFields {
    // Left, top, right, bottom in hundredths of a millimetre. The pixel size is extent *
    // devicePixels / (100 * deviceMm), so the default width is 2540 * 1024 / 32000 = 81.28.
    std::int32_t frame[4] = {0, 0, 2540, 1270};  // 25.4 mm x 12.7 mm
    std::int32_t devicePixels[2] = {1024, 768};
    std::int32_t deviceMm[2] = {320, 240};  // 3.2 pixels a millimetre
    std::uint32_t type = 1;
    std::uint32_t signature = 0x464D4520;
    std::uint32_t headerSize = 88;
    // Wider than the 32-bit field it fills, so that -1 stays apart from each value a case could
    // want to declare.
    std::int64_t fileBytes = -1;  // -1: the real size
    std::uint32_t descriptionChars = 0;
    std::uint32_t descriptionAt = 0;
};

// A header, the description (if any) inside it, then an EMR_EOF record.
Bytes emf(const EmfFields& f) {
    // At least 88 bytes are laid out even when a case declares a smaller header, so the fixed
    // fields below fit and the declared size is the one thing wrong. A size of 90 does lengthen
    // the buffer and moves the end record to byte 90.
    Bytes b(f.headerSize < 88 ? 88 : f.headerSize, 0);
    put32(b, 0, f.type);
    put32(b, 4, f.headerSize);
    put32(b, 8, 0);
    put32(b, 16, 80);
    put32(b, 20, 40);
    for (int i = 0; i < 4; ++i) put32(b, 24 + 4 * i, static_cast<std::uint32_t>(f.frame[i]));
    put32(b, 40, f.signature);
    put32(b, 44, 0x10000);
    // Two records: this header and the end record added below.
    put32(b, 52, 2);
    put16(b, 56, 1);
    put32(b, 60, f.descriptionChars);
    put32(b, 64, f.descriptionAt);
    put32(b, 72, static_cast<std::uint32_t>(f.devicePixels[0]));
    put32(b, 76, static_cast<std::uint32_t>(f.devicePixels[1]));
    put32(b, 80, static_cast<std::uint32_t>(f.deviceMm[0]));
    put32(b, 84, static_cast<std::uint32_t>(f.deviceMm[1]));
    // The bound on b.size() keeps the text inside the header, since put16 would otherwise grow the
    // buffer, and it ends the loop early for the case that claims 0x80000008 characters. With the
    // description at 80 the text runs over the millimetre fields, which become 0x00610061 and so
    // remain positive.
    for (std::uint32_t i = 0; i < f.descriptionChars && f.descriptionAt + 2 * i + 1 < b.size(); ++i)
        put16(b, f.descriptionAt + 2 * i, 'a');
    // The end record is 20 bytes: its type 14, its size, no palette entries, their offset, and the
    // size repeated as the last field. A default file is thus 88 + 20 = 108 bytes.
    add32(b, 14);
    add32(b, 20);
    add32(b, 0);
    add32(b, 16);
    add32(b, 20);
    // Written last because the total is known once the end record is in place.
    put32(b, 48,
          f.fileBytes < 0 ? static_cast<std::uint32_t>(b.size()) : static_cast<std::uint32_t>(f.fileBytes));
    return b;
}

// Starts from fresh defaults on each call, so no case can pass its changes on to another.
EmfFields emfWith(const std::function<void(EmfFields&)>& change) {
    EmfFields f;
    change(f);
    return f;
}

// ---- WMF ----

struct WmfFields {
    std::uint16_t type = 1;
    // Counted in 16-bit words, as are the file size and the record sizes: 9 words are the 18 bytes
    // that wmf() writes before the first record.
    std::uint16_t headerWords = 9;
    std::uint16_t version = 0x0300;
    std::int64_t sizeWords = -1;  // -1: the real size
};

struct Record {
    std::uint16_t function;
    std::vector<std::uint16_t> params;
    // A value other than -1 makes the record lie about its length while its parameters are still
    // written in full.
    std::int64_t sizeWords = -1;  // -1: the real size
};

// The record stores the height before the width. The casts keep the bits of negative extents, so
// -300 is written as 0xFED4.
Record setWindowExt(std::int16_t width, std::int16_t height) {
    return {0x020C, {static_cast<std::uint16_t>(height), static_cast<std::uint16_t>(width)}};
}
const Record metaEof{0x0000, {}};
const Record setMapMode{0x0103, {1}};

Bytes wmf(const WmfFields& f, const std::vector<Record>& records) {
    Bytes b;
    add16(b, f.type);
    add16(b, f.headerWords);
    add16(b, f.version);
    // Holds the place of the file size, which is filled in at byte 6 once the records have been
    // added.
    add32(b, 0);
    add16(b, 0);
    add32(b, 3);
    add16(b, 0);
    for (const Record& r : records) {
        // Three words come before the parameters: two for the size, one for the function.
        // setMapMode is therefore 4 words long, setWindowExt 5 and metaEof 3.
        const auto words = static_cast<std::uint32_t>(3 + r.params.size());
        add32(b, r.sizeWords < 0 ? words : static_cast<std::uint32_t>(r.sizeWords));
        add16(b, r.function);
        for (std::uint16_t p : r.params) add16(b, p);
    }
    // The real size is the whole buffer in words: the header and metaEof alone make 9 + 3 = 12, so
    // a case that declares 13 asks for one word too many.
    put32(
        b, 6,
        f.sizeWords < 0 ? static_cast<std::uint32_t>(b.size() / 2) : static_cast<std::uint32_t>(f.sizeWords));
    return b;
}

Bytes plainWmf(const std::vector<Record>& records) { return wmf(WmfFields{}, records); }

struct Placeable {
    // Left, top, right, bottom in units of unitsPerInch; a side in pixels is extent * 96 /
    // unitsPerInch. The default gives 96 x 48. A box from -100 to 620 at 576 units is 720 * 96 /
    // 576 = 120 pixels wide.
    std::int16_t box[4] = {0, 0, 1440, 720};
    std::uint16_t unitsPerInch = 1440;
    bool goodChecksum = true;
};

Bytes placeable(const Placeable& p, const Bytes& body) {
    Bytes b;
    add32(b, 0x9AC6CDD7);
    add16(b, 0);
    for (std::int16_t v : p.box) add16(b, static_cast<std::uint16_t>(v));
    add16(b, p.unitsPerInch);
    add32(b, 0);
    std::uint16_t checksum = 0;
    // The checksum is the XOR of the ten words before it, so all 20 bytes must be in place first.
    // Changing unitsPerInch or the box still yields a matching checksum, and such a case tests its
    // own field instead of failing here.
    for (std::size_t i = 0; i < 20; i += 2) checksum ^= static_cast<std::uint16_t>(b[i] | b[i + 1] << 8);
    // Flipping one bit is sure to give a value that differs from the right one.
    add16(b, p.goodChecksum ? checksum : static_cast<std::uint16_t>(checksum ^ 1));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

// Has to stay below setMapMode and metaEof: globals of one source file are initialised in order of
// definition, and this one copies both records.
const Bytes simpleBody = plainWmf({setMapMode, metaEof});

// ---- the table ----

enum class Kind { emf, wmf };

struct Case {
    const char* what;
    Kind kind;
    Bytes bytes;
    bool ok;
    // Compared for good cases alone; bad ones leave both sides at 0.
    int width = 0;
    int height = 0;
};

// Turns a raised Error into its text and a success into "". When the decoder throws, size keeps
// what the caller put there. Other exception types pass through and fail the test.
std::string run(const Case& c, MetafileSize& size) {
    try {
        size = c.kind == Kind::emf ? decodeEmf(c.bytes) : decodeWmf(c.bytes);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

Case good(const char* what, Kind kind, Bytes bytes, int width, int height) {
    return {what, kind, std::move(bytes), true, width, height};
}
Case bad(const char* what, Kind kind, Bytes bytes) { return {what, kind, std::move(bytes), false}; }

// Each call builds the table anew. A row added here is checked by the decoder test and by the head
// test, so it must hold for both.
std::vector<Case> cases() {
    using K = Kind;
    // A good file may have no size at all: a flipped frame or box gives 0 on that side, and a
    // plain WMF with no reachable window extent gives 0 x 0. Sides that are too large are held to
    // Bitmap::maxSide. The scan for an extent stops without an error at the end record, at a
    // record of size 0 or one longer than the file, and at the declared end: 9 + 4 words cover
    // setMapMode and leave setWindowExt outside.
    return {
        // 25.4 mm at 3.2 pixels a millimetre is 81.28, 12.7 mm is 40.64.
        good("emf frame at the reference device", K::emf, emf({}), 81, 41),
        good("emf 96 pixels an inch", K::emf, emf(emfWith([](EmfFields& f) {
                 // 960 pixels over 254 mm is 96 to the inch, so 25.4 mm gives 96 and 50.8 mm gives
                 // 192, both without rounding.
                 f.frame[2] = 2540;
                 f.frame[3] = 5080;
                 f.devicePixels[0] = f.devicePixels[1] = 960;
                 f.deviceMm[0] = f.deviceMm[1] = 254;
             })),
             96, 192),
        good("emf frame away from the origin", K::emf, emf(emfWith([](EmfFields& f) {
                 // The extents are differences: 1500 - (-1000) = 2500 is 25 mm, or 80 pixels, and
                 // 1750 - 500 = 1250 is 40.
                 f.frame[0] = -1000;
                 f.frame[1] = 500;
                 f.frame[2] = 1500;
                 f.frame[3] = 1750;
             })),
             80, 40),
        good("emf flipped frame", K::emf, emf(emfWith([](EmfFields& f) { f.frame[2] = -2540; })), 0, 41),
        good("emf huge frame", K::emf, emf(emfWith([](EmfFields& f) {
                 // The extent is 2^32 - 1, too much for 32 bits, and multiplied by the device
                 // width it comes to just under 2^63. The height keeps its defaults and must still
                 // be 41.
                 f.frame[0] = INT32_MIN;
                 f.frame[2] = INT32_MAX;
                 f.devicePixels[0] = INT32_MAX;
                 f.deviceMm[0] = 1;
             })),
             Bitmap::maxSide, 41),
        good("emf with a description", K::emf, emf(emfWith([](EmfFields& f) {
                 // Ten 16-bit characters from byte 88 end at 108, exactly the end of the header,
                 // so this is the longest description that fits.
                 f.headerSize = 108;
                 f.descriptionChars = 10;
                 f.descriptionAt = 88;
             })),
             81, 41),
        good(
            "emf with bytes after the declared end", K::emf,
            [] {
                Bytes b = emf({});
                // The size field still says 108, so these 7 bytes lie outside the metafile and are
                // to be ignored.
                b.resize(b.size() + 7, 0xEE);
                return b;
            }(),
            81, 41),
        bad("emf empty", K::emf, {}),
        bad("emf wrong record type", K::emf, emf(emfWith([](EmfFields& f) { f.type = 2; }))),
        bad("emf wrong signature", K::emf, emf(emfWith([](EmfFields& f) { f.signature = 0x464D4521; }))),
        bad("emf header too small", K::emf, emf(emfWith([](EmfFields& f) { f.headerSize = 84; }))),
        bad("emf header size not in words", K::emf, emf(emfWith([](EmfFields& f) { f.headerSize = 90; }))),
        bad("emf header past the file end", K::emf,
            [] {
                Bytes b = emf({});
                // 112 is a whole number of words and above the minimum, so the one thing wrong is
                // that the file ends at 108.
                put32(b, 4, 112);
                return b;
            }()),
        bad("emf declares more bytes than the file", K::emf,
            emf(emfWith([](EmfFields& f) { f.fileBytes = 109; }))),
        bad("emf declares fewer bytes than its header", K::emf,
            emf(emfWith([](EmfFields& f) { f.fileBytes = 80; }))),
        bad("emf no millimetres", K::emf, emf(emfWith([](EmfFields& f) { f.deviceMm[1] = 0; }))),
        bad("emf negative device", K::emf, emf(emfWith([](EmfFields& f) { f.devicePixels[0] = -5; }))),
        bad("emf description past its header", K::emf, emf(emfWith([](EmfFields& f) {
                // Twenty bytes from 80 run to 100, past a header of 88.
                f.descriptionChars = 10;
                f.descriptionAt = 80;
            }))),
        bad("emf description length overflows", K::emf, emf(emfWith([](EmfFields& f) {
                f.headerSize = 108;
                // Doubled in 32 bits this wraps to 16, and 88 + 16 = 104 would seem to fit in the
                // header of 108. The byte length has to be worked out in a wider type, or the
                // count checked before it is doubled.
                f.descriptionChars = 0x80000008u;
                f.descriptionAt = 88;
            }))),
        bad("emf read as wmf", K::wmf, emf({})),

        // 1440 units to the inch: 1440 x 720 is 1 x 0.5 inch.
        good("placeable", K::wmf, placeable({}, simpleBody), 96, 48),
        good("placeable off the origin", K::wmf, placeable({{-100, -50, 620, 310}, 576, true}, simpleBody),
             120, 60),
        good("placeable rounded to nearest", K::wmf, placeable({{0, 0, 1000, 1}, 1440, true}, simpleBody), 67,
             0),
        // 192 units to the inch: an odd extent is half a pixel, rounded away from zero.
        good("placeable halves rounded up", K::wmf, placeable({{0, 0, 1, 3}, 192, true}, simpleBody), 1, 2),
        good("placeable halves at the largest side", K::wmf,
             placeable({{0, 0, 32767, 32765}, 192, true}, simpleBody), Bitmap::maxSide, Bitmap::maxSide - 1),
        good("placeable flipped box", K::wmf, placeable({{1440, 0, 0, 720}, 1440, true}, simpleBody), 0, 48),
        good("placeable huge box", K::wmf, placeable({{-32768, 0, 32767, 720}, 1, true}, simpleBody),
             Bitmap::maxSide, Bitmap::maxSide),
        bad("placeable bad checksum", K::wmf, placeable({{0, 0, 1440, 720}, 1440, false}, simpleBody)),
        bad("placeable no units", K::wmf, placeable({{0, 0, 1440, 720}, 0, true}, simpleBody)),
        bad("placeable without its metafile", K::wmf, placeable({}, {})),
        bad("placeable over a bad metafile", K::wmf, placeable({}, wmf({.type = 3}, {metaEof}))),

        good("plain with a window extent", K::wmf, plainWmf({setMapMode, setWindowExt(300, 200), metaEof}),
             300, 200),
        good("plain disk metafile, old version", K::wmf,
             wmf({.type = 2, .version = 0x0100}, {setWindowExt(40, 30), metaEof}), 40, 30),
        good("plain with negative extents", K::wmf, plainWmf({setWindowExt(-300, -200), metaEof}), 300, 200),
        good("plain, first extent counts", K::wmf,
             plainWmf({setWindowExt(10, 20), setWindowExt(30, 40), metaEof}), 10, 20),
        good("plain with huge extents", K::wmf, plainWmf({setWindowExt(32767, 5), metaEof}), Bitmap::maxSide,
             5),
        good("plain without extent", K::wmf, plainWmf({setMapMode, metaEof}), 0, 0),
        good("plain, extent after the end record", K::wmf, plainWmf({metaEof, setWindowExt(30, 40)}), 0, 0),
        good("plain, extent after a broken record", K::wmf,
             plainWmf({{0x0103, {1}, 0}, setWindowExt(30, 40), metaEof}), 0, 0),
        good("plain, extent past the declared size", K::wmf,
             wmf({.sizeWords = 9 + 4}, {setMapMode, setWindowExt(30, 40)}), 0, 0),
        good("plain, record longer than the file", K::wmf,
             plainWmf({{0x0103, {1}, 0x7FFFFFFF}, setWindowExt(30, 40), metaEof}), 0, 0),
        bad("plain empty", K::wmf, {}),
        bad("plain wrong type", K::wmf, wmf({.type = 0}, {metaEof})),
        bad("plain wrong header size", K::wmf, wmf({.headerWords = 10}, {metaEof})),
        bad("plain wrong version", K::wmf, wmf({.version = 0x0200}, {metaEof})),
        bad("plain declares more than the file", K::wmf, wmf({.sizeWords = 13}, {metaEof})),
        bad("plain declares less than its header", K::wmf, wmf({.sizeWords = 8}, {metaEof})),
        bad("wmf read as emf", K::emf, placeable({}, simpleBody)),
    };
}

TEST(MetafileDecoder, HeadersAndDeclaredSizes) {
    for (const Case& c : cases()) {
        // Starts at -1 because 0 is a valid answer in several cases, and a decoder that left the
        // size untouched would otherwise pass them.
        MetafileSize size{-1, -1, {}};
        const std::string error = run(c, size);
        if (c.ok) {
            EXPECT_EQ(error, "") << c.what;
            EXPECT_EQ(size.width, c.width) << c.what;
            EXPECT_EQ(size.height, c.height) << c.what;
        } else {
            EXPECT_EQ(error, text::badMetafile) << c.what;
        }
    }
}

// What a stream's head is held to: its reader refuses just the headers the
// decoder refuses, and the bytes it says the file holds give the same size.
TEST(MetafileDecoder, TheHeadRefusesWhatTheDecoderRefuses) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.what);
        const auto readHead = c.kind == Kind::emf ? emfHead : wmfHead;
        // The second argument is the most bytes a stream may hold. Passing the real length keeps
        // that limit out of play, so the head is judged by its fields.
        const std::optional<PictureHead> head = readHead(c.bytes, c.bytes.size());
        EXPECT_EQ(head.has_value(), c.ok);
        // Goes on just when there is a head and one was wanted; a mismatch has already been
        // reported above, and an empty head must not be read.
        if (!head || !c.ok) continue;
        EXPECT_FALSE(head->size);
        // Must stop the test, since the range built below would otherwise run past the end of the
        // bytes.
        ASSERT_LE(head->fileBytes, c.bytes.size());
        MetafileSize size;
        // Cuts the file to the length the head reported. For the EMF with 7 bytes after its end
        // this drops them, and the size must come out the same.
        const Case held = good(c.what, c.kind, Bytes(c.bytes.begin(), c.bytes.begin() + head->fileBytes),
                               c.width, c.height);
        EXPECT_EQ(run(held, size), "");
        EXPECT_EQ(size.width, c.width);
        EXPECT_EQ(size.height, c.height);
    }
    // A header that declares more than a stream may hold is refused though its bytes are all there.
    const Bytes file = emf({});
    EXPECT_FALSE(emfHead(file, file.size() - 1));
    const Bytes plain = plainWmf({setWindowExt(30, 40), metaEof});
    EXPECT_FALSE(wmfHead(plain, plain.size() - 1));
    // 9 + 5 + 3 words make 34 bytes. A limit equal to the length is accepted, and one byte less is
    // refused above.
    EXPECT_EQ(wmfHead(plain, plain.size())->fileBytes, plain.size());
}

TEST(MetafileDecoder, EveryCutFileIsRefused) {
    // good() serves here just to hold the bytes; the 0 x 0 is not compared with anything.
    const Case files[] = {
        good("emf", Kind::emf, emf({}), 0, 0),
        good("placeable", Kind::wmf, placeable({}, simpleBody), 0, 0),
        good("plain", Kind::wmf, plainWmf({setWindowExt(30, 40), metaEof}), 0, 0),
    };
    for (const Case& file : files) {
        // Runs from the empty file to one byte short of the whole. Even a cut inside the last
        // record must be refused, because the declared size then exceeds the bytes that are left.
        for (std::size_t n = 0; n < file.bytes.size(); ++n) {
            const Case cut = bad(file.what, file.kind, Bytes(file.bytes.begin(), file.bytes.begin() + n));
            MetafileSize size;
            EXPECT_EQ(run(cut, size), text::badMetafile) << file.what << " cut at " << n;
        }
    }
}

// The fuzz seeds are whole files as a writer lays them out.
TEST(MetafileDecoder, SeedFiles) {
    struct Seed {
        const char* file;
        Kind kind;
        int width, height;
    };
    const Seed seeds[] = {
        {"frame.emf", Kind::emf, 108, 108},     {"described.emf", Kind::emf, 94, 57},
        {"placeable.wmf", Kind::wmf, 128, 128}, {"extent.wmf", Kind::wmf, 128, 128},
        {"no_extent.wmf", Kind::wmf, 0, 0},
    };
    for (const Seed& s : seeds) {
        const Bytes bytes = test::readByteVector(std::string(TUILAGE_TEST_DATA) + "/metafile/" + s.file);
        // The expected size is kept in the table above, so replacing a seed file means updating
        // its row as well.
        const Case c = good(s.file, s.kind, bytes, s.width, s.height);
        MetafileSize size;
        EXPECT_EQ(run(c, size), "") << s.file;
        EXPECT_EQ(size.width, s.width) << s.file;
        EXPECT_EQ(size.height, s.height) << s.file;
    }
}

}  // namespace
}  // namespace tuilage

namespace tuilage {
namespace {

// A poster-sized frame is a good metafile; its blank takes no pixels at all.
TEST(MetafileDecoder, HugeDeclaredSizeNeedsNoPixels) {
    const Bytes bytes = emf(emfWith([](EmfFields& f) {
        // At 3.2 pixels a millimetre the frame would be 64000 x 32000 pixels, so both sides come
        // back as Bitmap::maxSide.
        f.frame[2] = 2000000;  // 20 m x 10 m at 3.2 pixels a millimetre
        f.frame[3] = 1000000;
    }));
    Picture picture = decodePicture("emf", bytes);
    EXPECT_EQ(picture.kind(), PictureKind::metafile);
    EXPECT_EQ(picture.width(), Bitmap::maxSide);
    EXPECT_EQ(picture.height(), Bitmap::maxSide);
    // Comes after the size checks to show that the picture reports its sides while holding no
    // pixels for them.
    EXPECT_TRUE(picture.shown().pixels().empty());
    EXPECT_TRUE(picture.asBitmap().empty());
    // The order matters: asking for the bitmap changes the picture, which reported maxSide before
    // the call and reports 0 after it.
    EXPECT_EQ(picture.width(), 0);
}

}  // namespace
}  // namespace tuilage
