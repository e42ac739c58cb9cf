// SPDX-License-Identifier: GPL-2.0-or-later
// The tile sheet view: picks with the three buttons and their two marks, the
// sheet as shown (metafiles drawn), loading a sheet with its errors, and the two listings.
#include <filesystem>
#include <span>

#include "editor_fixture.h"
#include "listing/listings.h"
#include "picture/decoders.h"
#include "platform/error.h"
#include "resources/embedded.h"

namespace tuilage::test {
namespace {

// The clean sheet with the two marks as the user sees them: green along the
// top and left edges of the first tile, blue along the right and bottom
// edges of the second, 14 pixels each, the blue drawn last.
Bitmap markedSheet(const Bitmap& clean, const TileSelection& first, const TileSelection& second) {
    Bitmap shown = clean;
    const int fx = first.column * 8, fy = first.row * 8;
    for (int i = 0; i < 8; ++i) shown.setPixel(fx + i, fy, clGreen);
    for (int i = 0; i < 7; ++i) shown.setPixel(fx, fy + i, clGreen);
    const int sx = second.column * 8, sy = second.row * 8;
    for (int i = 0; i < 7; ++i) shown.setPixel(sx + 7, sy + i, clBlue);
    for (int i = 1; i < 8; ++i) shown.setPixel(sx + i, sy + 7, clBlue);
    return shown;
}

struct PickRow {
    const char* name;
    Qt::MouseButton button;
    QPoint position;
    TileSelection expected;
};

void PrintTo(const PickRow& row, std::ostream* out) { *out << row.name; }

class PickTest : public WindowTest, public ::testing::WithParamInterface<PickRow> {};

TEST_P(PickTest, SelectsTheTileUnderThePointerAndDrawsBothMarks) {
    const PickRow row = GetParam();
    const Bitmap clean = decodeBmp(defaultSheetBmp());
    clickOn(form->image1(), row.button, row.position);

    const LevelState& state = form->level();
    const bool first = row.button == Qt::LeftButton;
    EXPECT_EQ(first ? state.FirstSelection : state.SecondSelection, row.expected);
    EXPECT_EQ(first ? state.SecondSelection : state.FirstSelection, TileSelection{});
    EXPECT_EQ(form->image1()->picture().shown(),
              markedSheet(clean, state.FirstSelection, state.SecondSelection));
    EXPECT_EQ(form->image3()->picture().shown(), clean);
}

INSTANTIATE_TEST_SUITE_P(
    Picks, PickTest,
    ::testing::Values(PickRow{"LeftTopLeft", Qt::LeftButton, {0, 0}, {0, 0, 0}},
                      PickRow{"RightTopLeft", Qt::RightButton, {0, 0}, {0, 0, 0}},
                      PickRow{"MiddleTopLeft", Qt::MiddleButton, {0, 0}, {0, 0, 0}},
                      PickRow{"LeftTruncated", Qt::LeftButton, {31, 47}, {1, 2, 33}},
                      PickRow{"RightTruncated", Qt::RightButton, {31, 47}, {1, 2, 33}},
                      PickRow{"MiddleTruncated", Qt::MiddleButton, {31, 47}, {1, 2, 33}},
                      PickRow{"LeftBottomRight", Qt::LeftButton, {255, 255}, {15, 15, 255}},
                      PickRow{"RightBottomRight", Qt::RightButton, {255, 255}, {15, 15, 255}},
                      PickRow{"MiddleBottomRight", Qt::MiddleButton, {255, 255}, {15, 15, 255}},
                      PickRow{"LeftTile5", Qt::LeftButton, {5 * 16 + 3, 4}, {5, 0, 5}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, EveryPickRedrawsBothMarksAndRemovesTheOldOnes) {
    const Bitmap clean = decodeBmp(defaultSheetBmp());
    pick(Qt::LeftButton, 5, 0);
    pick(Qt::RightButton, 4, 3);
    pick(Qt::LeftButton, 6, 1);
    const TileSelection first{6, 1, 22}, second{4, 3, 52};
    EXPECT_EQ(form->level().FirstSelection, first);
    EXPECT_EQ(form->level().SecondSelection, second);
    const Bitmap marked = markedSheet(clean, first, second);
    EXPECT_EQ(form->image1()->picture().shown(), marked);
    // And the view shows it: the marks in, the old ones gone.
    const QImage shown = form->image1()->grab().toImage();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(shown.pixel(x, y), 0xFF000000u | marked.readPixel(x / 2, y / 2)) << x << "," << y;
}

TEST_F(WindowTest, SheetViewsShowThePixelsStretchedAndAtTheirOwnSize) {
    const Bitmap sheet = testSheet();
    useSheet(sheet);
    const QImage stretched = form->image1()->grab().toImage();
    const QImage natural = form->image3()->grab().toImage();
    ASSERT_EQ(stretched.size(), QSize(256, 256));
    for (int y = 0; y < 128; ++y) {
        for (int x = 0; x < 128; ++x) {
            const QRgb expected = 0xFF000000u | sheet.readPixel(x, y);
            // Each sheet pixel covers 2 x 2 view pixels, unblended.
            ASSERT_EQ(stretched.pixel(2 * x, 2 * y), expected) << x << "," << y;
            ASSERT_EQ(stretched.pixel(2 * x + 1, 2 * y + 1), expected) << x << "," << y;
            ASSERT_EQ(natural.pixel(x, y), expected) << x << "," << y;
        }
    }
    // Beyond the picture's own size Image3 shows the window's background.
    EXPECT_EQ(QColor(natural.pixel(150, 150)), QColor(240, 240, 240));
    EXPECT_EQ(QColor(natural.pixel(208, 224)), QColor(240, 240, 240));
}

// Pictures of other sizes than the view's: Image1 scales them to its 256 x 256,
// Image3 shows the part inside its 209 x 225 from the top-left corner.
struct SheetSizeRow {
    const char* name;
    int width, height;
};

void PrintTo(const SheetSizeRow& row, std::ostream* out) { *out << row.name; }

class SheetSizeTest : public WindowTest, public ::testing::WithParamInterface<SheetSizeRow> {};

TEST_P(SheetSizeTest, Image1ScalesTheSheetAndImage3CutsIt) {
    const SheetSizeRow row = GetParam();
    // Constant over the blocks that one Image1 pixel covers, so that which
    // pixel of a block is sampled does not matter.
    const int blockWidth = std::max(1, row.width / 256), blockHeight = std::max(1, row.height / 256);
    auto colour = [&](int x, int y) {
        const int bx = x / blockWidth, by = y / blockHeight;
        return rgb(bx * 37 + by * 11, bx * 5 + by * 29, (bx ^ by) * 3);
    };
    Bitmap sheet(row.width, row.height);
    for (int y = 0; y < row.height; ++y)
        for (int x = 0; x < row.width; ++x) sheet.setPixel(x, y, colour(x, y));
    useSheet(sheet);

    const QImage stretched = form->image1()->grab().toImage();
    ASSERT_EQ(stretched.size(), QSize(256, 256));
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            const int sx = x * row.width / 256, sy = y * row.height / 256;
            ASSERT_EQ(stretched.pixel(x, y), 0xFF000000u | colour(sx, sy)) << x << "," << y;
        }
    }
    const QImage natural = form->image3()->grab().toImage();
    for (int y = 0; y < 225; ++y) {
        for (int x = 0; x < 209; ++x) {
            const QRgb expected = x < row.width && y < row.height ? 0xFF000000u | colour(x, y) : 0xFFF0F0F0u;
            ASSERT_EQ(natural.pixel(x, y), expected) << x << "," << y;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, SheetSizeTest,
                         ::testing::Values(SheetSizeRow{"Small", 64, 32}, SheetSizeRow{"Wide", 1024, 512},
                                           SheetSizeRow{"Tall", 256, 2048}),
                         [](const auto& info) { return std::string(info.param.name); });

// A metafile has no pixels: a white blank of its declared size.
TEST_F(WindowTest, AMetafileShowsAsAWhiteBlankOfItsSize) {
    for (const QSize size : {QSize(100, 50), QSize(16384, 16384)}) {
        const Picture blank = Picture::metafile(size.width(), size.height());
        form->image1()->setPicture(blank);
        form->image3()->setPicture(blank);
        const QImage stretched = form->image1()->grab().toImage();
        for (const QPoint p : {QPoint(0, 0), QPoint(255, 255), QPoint(200, 20)})
            EXPECT_EQ(QColor(stretched.pixel(p)), QColor(Qt::white)) << size.width();
        const QImage natural = form->image3()->grab().toImage();
        for (int y = 0; y < 225; ++y) {
            for (int x = 0; x < 209; ++x) {
                const bool inside = x < size.width() && y < size.height();
                ASSERT_EQ(QColor(natural.pixel(x, y)), inside ? QColor(Qt::white) : QColor(240, 240, 240))
                    << x << "," << y << " of " << size.width();
            }
        }
    }
}

// The drawings of tests/data/metafile/make_seeds.py: 128 x 128 pixels, a black
// rectangle from (32, 16) to (96, 48) and a black line along y = 100 from x = 16
// to x = 112, on white. Seen at scale view pixels a picture pixel over area,
// with a margin of two view pixels for the edges' smoothing.
void expectDrawing(const QImage& view, int scale, const QRect& area, const char* what) {
    const auto near = [&](int x, int y, int left, int top, int right, int bottom, int margin) {
        return x >= left * scale - margin && x < right * scale + margin && y >= top * scale - margin &&
               y < bottom * scale + margin;
    };
    int dark = 0;
    for (int y = 0; y < view.height(); ++y) {
        for (int x = 0; x < view.width(); ++x) {
            const QColor colour(view.pixel(x, y));
            if (!area.contains(x, y)) {
                ASSERT_EQ(colour, QColor(240, 240, 240))
                    << what << " beyond the picture at " << x << "," << y;
            } else if (near(x, y, 32, 16, 96, 48, -2)) {
                ASSERT_LT(colour.lightness(), 64) << what << " inside the rectangle at " << x << "," << y;
                ++dark;
            } else if (!near(x, y, 32, 16, 96, 48, 2) && !near(x, y, 16, 100, 112, 100, 3)) {
                ASSERT_EQ(colour, QColor(Qt::white)) << what << " on the white at " << x << "," << y;
            }
        }
    }
    EXPECT_GT(dark, 0) << what;
    // The line: a dark pixel across it wherever it runs inside the view.
    for (int x = 20 * scale; x < 108 * scale && x < area.width(); x += 8 * scale) {
        int darkest = 255;
        for (int y = 100 * scale - 2; y <= 100 * scale + 2 && y < area.height(); ++y)
            darkest = std::min(darkest, QColor(view.pixel(x, y)).lightness());
        if (100 * scale < area.height()) {
            EXPECT_LT(darkest, 128) << what << " on the line at x " << x;
        }
    }
}

struct DrawnRow {
    const char* name;
    const char* file;
};

void PrintTo(const DrawnRow& row, std::ostream* out) { *out << row.file; }

class DrawnMetafileTest : public WindowTest, public ::testing::WithParamInterface<DrawnRow> {};

TEST_P(DrawnMetafileTest, ShowsInBothViewsAsDrawnUntilAPickEmptiesTheShownSheet) {
    pictureDialog->answers.push_back(std::string(TUILAGE_TEST_DATA) + "/metafile/" + GetParam().file);
    click("Button1");
    ASSERT_EQ(errors->texts, std::vector<std::string>{});
    ASSERT_EQ(form->image1()->picture().kind(), PictureKind::metafile);
    expectDrawing(form->image1()->grab().toImage(), 2, QRect(0, 0, 256, 256), "Image1");
    expectDrawing(form->image3()->grab().toImage(), 1, QRect(0, 0, 128, 128), "Image3");

    // A pick needs the shown sheet's pixels: it is emptied, the clean sheet stays drawn.
    pick(Qt::LeftButton, 3, 3);
    const QImage shown = form->image1()->grab().toImage();
    for (const QPoint p : {QPoint(0, 0), QPoint(128, 64), QPoint(100, 200)})
        EXPECT_EQ(QColor(shown.pixel(p)), QColor(240, 240, 240));
    expectDrawing(form->image3()->grab().toImage(), 1, QRect(0, 0, 128, 128), "Image3 after the pick");
}

INSTANTIATE_TEST_SUITE_P(Files, DrawnMetafileTest,
                         ::testing::Values(DrawnRow{"Emf", "drawn.emf"},
                                           DrawnRow{"PlaceableWmf", "drawn_placeable.wmf"},
                                           DrawnRow{"WindowExtentWmf", "drawn_extent.wmf"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Records that the players refuse behind a good header (a record running past
// the end, counts past a record's end, more nested saves than libwmf may
// hold): loaded and shown as before, a white blank of the declared size.
TEST_F(WindowTest, AMetafileThePlayersCannotDrawShowsBlank) {
    constexpr std::size_t whole = std::string::npos;
    struct Refused {
        const char* file;
        std::size_t sizeAt;  // a record's size field made to run past the end, or whole
    };
    for (const Refused refused :
         {Refused{"drawn.emf", 88 + 4}, Refused{"drawn_extent.wmf", 18 + 10 + 10 + 14},
          Refused{"overlong_polygon.emf", whole}, Refused{"overlong_text.emf", whole},
          Refused{"overlong_bitmap.emf", whole}, Refused{"nested_saves.wmf", whole}}) {
        SCOPED_TRACE(refused.file);
        std::string bytes = readBytes(std::string(TUILAGE_TEST_DATA) + "/metafile/" + refused.file);
        if (refused.sizeAt != whole) bytes.at(refused.sizeAt + 2) = 0x7F;
        const std::string name = path(refused.file);
        writeBytes(name, bytes);
        pictureDialog->answers.push_back(name);
        click("Button1");
        ASSERT_EQ(errors->texts, std::vector<std::string>{});
        ASSERT_EQ(form->image3()->picture().kind(), PictureKind::metafile);
        const QImage natural = form->image3()->grab().toImage();
        for (int y = 0; y < 128; ++y)
            for (int x = 0; x < 128; ++x)
                ASSERT_EQ(QColor(natural.pixel(x, y)), QColor(Qt::white)) << x << "," << y;
        EXPECT_EQ(QColor(natural.pixel(150, 150)), QColor(240, 240, 240));
    }
}

// Every file of the metafile corpus, read as an EMF and as a WMF: refused with
// the metafile text, or loaded at its declared size and shown in both views,
// drawn or blank, whatever the players make of its records.
TEST_F(WindowTest, EveryFileOfTheMetafileCorpusLoadsAndShowsOrIsRefused) {
    int shown = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(TUILAGE_TEST_DATA) + "/metafile")) {
        if (!entry.is_regular_file() || entry.path().extension() == ".py") continue;
        const std::string bytes = readBytes(entry.path());
        const std::span<const std::uint8_t> data(reinterpret_cast<const std::uint8_t*>(bytes.data()),
                                                 bytes.size());
        for (const char* extension : {"emf", "wmf"}) {
            SCOPED_TRACE(entry.path().filename().string() + " as " + extension);
            const std::string name = path("sheet.") + extension;
            writeBytes(name, bytes);
            errors->texts.clear();
            form->openFiles({name});
            const QImage stretched = form->image1()->grab().toImage();
            const QImage natural = form->image3()->grab().toImage();
            ASSERT_FALSE(stretched.isNull() || natural.isNull());
            try {
                const Picture declared = decodePicture(extension, data);
                EXPECT_EQ(errors->texts, std::vector<std::string>{});
                EXPECT_EQ(form->image3()->picture().width(), declared.width());
                EXPECT_EQ(form->image3()->picture().height(), declared.height());
                ++shown;
            } catch (const Error&) {
                EXPECT_EQ(errors->texts, std::vector<std::string>{"MetaFichier incorrect."});
            }
        }
    }
    EXPECT_GT(shown, 0);
}

// What is drawn into the stretched view's picture is repainted where it shows.
TEST_F(WindowTest, ChangesToTheStretchedSheetRepaintWhereTheyShow) {
    useSheet(testSheet());
    PictureView* view = form->image1();
    QCoreApplication::processEvents();
    view->takeRequestedUpdates();
    Bitmap& shown = view->convertToBitmap();
    for (int y = 16; y < 24; ++y)
        for (int x = 8; x < 16; ++x) shown.setPixel(x, y, clBlue);
    view->changed(Rect{8, 16, 16, 24});
    EXPECT_EQ(view->takeRequestedUpdates(), QRegion(16, 32, 16, 16));
    const QImage image = view->grab().toImage();
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x)
            ASSERT_EQ(image.pixel(x, y), 0xFF000000u | shown.readPixel(x / 2, y / 2)) << x << "," << y;
}

TEST_F(WindowTest, LoadingASheetReplacesBothPicturesAndKeepsTheSelections) {
    pick(Qt::LeftButton, 2, 3);
    pick(Qt::RightButton, 4, 5);
    const Bitmap sheet = testSheet();
    const std::string file = path("Sheet.BMP");
    writeBytes(file, bmpFile(sheet));
    pictureDialog->answers = {file};
    click("Button1");
    ASSERT_TRUE(errors->texts.empty()) << errors->texts.front();
    EXPECT_EQ(form->image3()->picture().shown(), sheet);
    EXPECT_EQ(form->image1()->picture().shown(), sheet);  // the marks are gone until the next pick
    EXPECT_EQ(form->level().FirstSelection, (TileSelection{2, 3, 50}));
    EXPECT_EQ(form->level().SecondSelection, (TileSelection{4, 5, 84}));
}

struct LoadErrorRow {
    const char* name;
    const char* file;
    std::optional<std::string> bytes;  // nullopt: no such file
    const char* text;                  // %s is the file's path
};

void PrintTo(const LoadErrorRow& row, std::ostream* out) { *out << row.name; }

class LoadErrorTest : public WindowTest, public ::testing::WithParamInterface<LoadErrorRow> {};

TEST_P(LoadErrorTest, ShowsTheTextAndLeavesBothPicturesAsTheyWere) {
    const LoadErrorRow row = GetParam();
    pick(Qt::LeftButton, 1, 1);
    const Picture image1 = form->image1()->picture(), image3 = form->image3()->picture();
    const std::string file = path(row.file);
    if (row.bytes) writeBytes(file, *row.bytes);
    pictureDialog->answers = {file};
    click("Button1");
    ASSERT_EQ(errors->texts.size(), 1u);
    std::string expected = row.text;
    if (const auto at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, file);
    EXPECT_EQ(errors->texts[0], expected);
    EXPECT_EQ(form->image1()->picture(), image1);
    EXPECT_EQ(form->image3()->picture(), image3);
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LoadErrorTest,
    ::testing::Values(
        LoadErrorRow{"Jpeg", "sheet.jpg", std::string("\xFF\xD8\xFF\xE0", 4),
                     "Extension de fichier graphique inconnue (.jpg)"},
        LoadErrorRow{"JpegUpperCase", "SHEET.JPEG", std::string("\xFF\xD8\xFF\xE0", 4),
                     "Extension de fichier graphique inconnue (.JPEG)"},
        LoadErrorRow{"Missing", "missing.bmp", std::nullopt, "Impossible d'ouvrir le fichier %s."},
        LoadErrorRow{"NotABitmap", "bad.bmp", std::string(200, 'x'), "Image bitmap incorrecte."},
        LoadErrorRow{"ShortBitmap", "short.bmp", std::string("BM\x10\0\0", 5), "Erreur de lecture du flux."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ListingsAreAppendedAfterWhatTheTextAreaHolds) {
    const Bitmap sheet = testSheet();
    useSheet(sheet);
    click("Button2");
    click("Button2");
    Memo* memo = form->memo1();
    ASSERT_EQ(memo->lineCount(), 4608u);
    const std::vector<std::string> listing = splitLines(tileListing(sheet));
    ASSERT_EQ(listing.size(), 2304u);
    for (std::size_t i = 0; i < 4608; ++i) ASSERT_EQ(memo->line(i), listing[i % 2304]) << i;
    EXPECT_EQ(memo->line(0), ";(0,0)");
    EXPECT_EQ(memo->line(9), ";(1,0)");

    form->level().setCell(17, 2, 5);
    click("Button3");
    EXPECT_TRUE(form->level().LevelListed);
    ASSERT_EQ(memo->lineCount(), 4608u + 160u);
    EXPECT_EQ(memo->line(4608), ";line 0");
    EXPECT_EQ(memo->line(4608 + 2 * 5 + 2), ".db 0,5,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(memo->line(4608 + 159), ".db 0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
}

}  // namespace
}  // namespace tuilage::test
