// Loading a picture by its extension: which names reach which decoder, and the errors before any read.
#include "platform/picture.h"

#include <gtest/gtest.h>

#include "platform/error.h"
#include "support/files.h"

namespace tuilage {
namespace {

// Tells from the error text how far loadPicture got: an extension error means the name was
// refused, an open error means it was accepted. The last two tests load an empty BMP file and
// check what asBitmap does to each kind of picture.
std::string errorOf(const std::string& path) {
    try {
        loadPicture(path);
    } catch (const Error& e) {
        return e.what();
    }
    // Matches no expected message, so a load that wrongly succeeds fails the comparison.
    return "(no error)";
}

TEST(Picture, UnknownExtensionsAreRefusedAsWritten) {
    // The extension follows the last dot of the file name, not of the whole path: dir.bmp/sheet
    // has none.
    const std::pair<std::string, std::string> cases[] = {
        {"sheet.jpg", "jpg"}, {"sheet.JPEG", "JPEG"}, {"sheet.Gif", "Gif"},     {"", ""},
        {"noextension", ""},  {"dir.bmp/sheet", ""},  {"sheet.bmp.txt", "txt"}, {"sheet.", ""},
    };
    for (const auto& [path, shown] : cases) {
        EXPECT_EQ(errorOf(path), "Extension de fichier graphique inconnue (." + shown + ")") << path;
    }
}

TEST(Picture, KnownExtensionsInAnyCaseOpenTheFile) {
    for (const std::string name : {"a.bmp", "a.BMP", "a.Ico", "a.emf", "a.WMF", "a.png", "a.PnG"}) {
        // The folder does not exist, so the open error shows that the extension passed.
        const std::string path = "/nonexistent-folder/" + name;
        EXPECT_EQ(errorOf(path), "Impossible d'ouvrir le fichier " + path);
    }
}

TEST(Picture, EmptyBitmapFileIsAnEmptySheet) {
    test::ScratchDir dir;
    test::writeBytes(dir / "empty.bmp", "");
    const Picture picture = loadPicture(dir / "empty.bmp");
    EXPECT_EQ(picture.kind(), PictureKind::bitmap);
    EXPECT_TRUE(picture.shown().empty());
}

TEST(Picture, AnIconOrMetafileUsedAsABitmapBecomesEmpty) {
    for (const PictureKind kind : {PictureKind::icon, PictureKind::metafile}) {
        Picture picture(kind, Bitmap(16, 16, clBlack));
        EXPECT_EQ(picture.shown().width(), 16);
        // asBitmap changes the picture itself: the 16 x 16 image is dropped and the kind becomes
        // bitmap.
        Bitmap& bitmap = picture.asBitmap();
        EXPECT_TRUE(bitmap.empty());
        EXPECT_NE(bitmap.readPixel(0, 0), clBlack);
        EXPECT_EQ(picture.kind(), PictureKind::bitmap);
    }
    // A picture that is already a bitmap keeps its pixels.
    Picture plain(Bitmap(2, 2, clBlack));
    EXPECT_EQ(plain.asBitmap().readPixel(1, 1), clBlack);
}

}  // namespace
}  // namespace tuilage
