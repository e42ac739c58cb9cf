// SPDX-License-Identifier: GPL-2.0-or-later
// Loading a picture by its extension: which names reach which decoder, the
// errors before any read, which files the window takes, that a file decodes
// as its bytes in memory do, and the size a picture over the caps is refused with.
#include "picture/picture.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <thread>

#include "dib_bytes.h"
#include "files/file_name.h"
#include "picture/decoders.h"
#include "picture/picture_formats.h"
#include "platform/error.h"
#include "platform/messages.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/picture_files.h"
#include "support/unwritten_fifo.h"

namespace tuilage {
namespace {

using test::errorOf;

std::string loadError(const std::string& path) {
    return errorOf([&] { loadPicture(path); });
}

TEST(Picture, UnknownExtensionsAreRefusedAsWritten) {
    const std::pair<std::string, std::string> cases[] = {
        {"sheet.jpg", "jpg"}, {"sheet.JPEG", "JPEG"}, {"sheet.Gif", "Gif"},     {"", ""},
        {"noextension", ""},  {"dir.bmp/sheet", ""},  {"sheet.bmp.txt", "txt"}, {"sheet.", ""},
    };
    for (const auto& [path, shown] : cases) {
        EXPECT_EQ(loadError(path), "Extension de fichier graphique inconnue (." + shown + ")") << path;
    }
}

TEST(Picture, KnownExtensionsInAnyCaseOpenTheFile) {
    for (const std::string name : {"a.bmp", "a.BMP", "a.Ico", "a.emf", "a.WMF", "a.png", "a.PnG"}) {
        const std::string path = "/nonexistent-folder/" + name;
        EXPECT_EQ(loadError(path), "Impossible d'ouvrir le fichier " + path);
    }
}

TEST(Picture, EmptyBitmapFileIsAnEmptySheet) {
    test::ScratchDir dir;
    test::writeBytes(dir / "empty.bmp", "");
    const Picture picture = loadPicture(dir / "empty.bmp");
    EXPECT_EQ(picture.kind(), PictureKind::bitmap);
    EXPECT_TRUE(picture.shown().empty());
}

// A format is found by its extension in any letter case, and only by all of it.
TEST(Picture, AFormatIsFoundByItsWholeExtensionInAnyCase) {
    const struct {
        std::string_view extension;
        const char* found;  // nullptr: none
    } cases[] = {
        {"png", "png"},   {"PNG", "png"}, {"Bmp", "bmp"},  {"wMF", "wmf"},    {"ico", "ico"},
        {"jpg", nullptr}, {"", nullptr},  {"pn", nullptr}, {"pngx", nullptr}, {".png", nullptr},
    };
    for (const auto& c : cases) {
        const PictureFormat* format = findPictureFormat(c.extension);
        EXPECT_EQ(format ? format->extension : std::string_view("none"), c.found ? c.found : "none")
            << c.extension;
    }
}

// The decoders read a file a window at a time and bytes in memory at once:
// every stored picture of every format of the table gives the same picture,
// or the same text, both ways.
TEST(Picture, EveryStoredPictureLoadsFromItsFileAsFromItsBytes) {
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(TUILAGE_TEST_DATA)) {
        const std::string path = entry.path().string();
        const std::string extension = lowerExtension(path);
        if (!entry.is_regular_file() || !findPictureFormat(extension)) continue;
        Picture fromMemory, fromFile;
        std::string memoryError, fileError;
        try {
            fromMemory = decodePicture(extension, test::readByteVector(path));
        } catch (const Error& e) {
            memoryError = e.message();
        }
        try {
            fromFile = loadPicture(path);
        } catch (const Error& e) {
            fileError = e.message();
        }
        EXPECT_EQ(fileError, memoryError) << path;
        EXPECT_TRUE(fromFile == fromMemory) << path;
        ++compared;
    }
    EXPECT_GT(compared, 100);
}

// The window's loads take a regular file alone: a FIFO nobody writes, a
// device or a folder is refused at once as a file that cannot be opened.
// Any other reader takes a FIFO as cat does.
TEST(Picture, RegularFilesOnlyRefusesAFifoOrADeviceAtOnce) {
    test::ScratchDir dir;
    test::UnwrittenFifo fifo(dir / "sheet.bmp");
    ASSERT_EQ(::symlink("/dev/zero", (dir / "zero.bmp").c_str()), 0);
    ASSERT_EQ(::mkdir((dir / "folder.png").c_str(), 0700), 0);
    for (const std::string& path : {fifo.path(), dir / "zero.bmp", dir / "folder.png"}) {
        EXPECT_EQ(errorOf([&] { loadPicture(path, FileKinds::regularOnly); }),
                  formatMessage(text::cannotOpenFile, path));
    }
    EXPECT_FALSE(fifo.waitedOn());

    const Bitmap sheet(3, 2, clRed);
    const std::string stream = dir / "stream.bmp";
    ASSERT_EQ(::mkfifo(stream.c_str(), 0600), 0);
    std::thread writer([&] { test::writeBytes(stream, test::bmpFile(sheet)); });
    const Picture read = loadPicture(stream);
    writer.join();
    EXPECT_EQ(read.shown(), sheet);
}

// An icon file of one entry, an image whose info header says the height twice over.
test::Bytes iconOfSize(std::int32_t width, std::int32_t height) {
    test::DibFields fields;
    fields.width = width;
    fields.height = height * 2;
    fields.bitCount = 32;
    const test::Bytes image = test::dibBytes(fields);
    test::Bytes icon;
    test::put16(icon, 0);
    test::put16(icon, 1);
    test::put16(icon, 1);
    icon.insert(icon.end(), {0, 0, 0, 0});
    test::put16(icon, 1);
    test::put16(icon, 32);
    test::put32(icon, static_cast<std::uint32_t>(image.size()));
    test::put32(icon, 22);
    icon.insert(icon.end(), image.begin(), image.end());
    return icon;
}

test::Bytes bytesOf(const std::string& file) { return test::Bytes(file.begin(), file.end()); }

// Over a side's cap or the cap of all pixels: the decoder's text for a bad
// picture, and the size declared (a top-down bitmap's height as a height, an
// icon image's as half what its header says).
TEST(Picture, APictureOverTheCapsTellsItsSize) {
    constexpr int side = Bitmap::maxSide;
    const struct {
        const char* what;
        const char* extension;
        test::Bytes bytes;
        std::string_view text;
        std::uint64_t width, height;
    } cases[] = {
        {"bitmap too wide", "bmp", bytesOf(test::bmpHeaderOfSize(side + 1, 1)), text::badBitmap, side + 1, 1},
        {"top-down bitmap too high", "bmp", bytesOf(test::bmpHeaderOfSize(1, -(side + 5))), text::badBitmap,
         1, side + 5},
        {"bitmap of too many pixels", "bmp", bytesOf(test::bmpHeaderOfSize(side, side)), text::badBitmap,
         side, side},
        {"PNG too high", "png", bytesOf(test::pngOfSize(2, 0x7FFFFFFF)), text::badPng, 2, 0x7FFFFFFF},
        {"PNG of too many pixels", "png", bytesOf(test::pngOfSize(10000, 10000)), text::badPng, 10000, 10000},
        {"icon image too wide", "ico", iconOfSize(side * 2, 4), text::badIcon, side * 2, 4},
    };
    for (const auto& c : cases) {
        try {
            decodePicture(c.extension, c.bytes);
            ADD_FAILURE() << c.what << ": decoded";
        } catch (const PictureTooLarge& e) {
            EXPECT_EQ(e.message(), c.text) << c.what;
            EXPECT_EQ(e.width(), c.width) << c.what;
            EXPECT_EQ(e.height(), c.height) << c.what;
        } catch (const Error& e) {
            ADD_FAILURE() << c.what << ": " << e.message();
        }
    }
}

TEST(Picture, AnIconOrMetafileUsedAsABitmapBecomesEmpty) {
    for (const PictureKind kind : {PictureKind::icon, PictureKind::metafile}) {
        Picture picture(kind, Bitmap(16, 16, clBlack));
        EXPECT_EQ(picture.shown().width(), 16);
        Bitmap& bitmap = picture.asBitmap();
        EXPECT_TRUE(bitmap.empty());
        EXPECT_NE(bitmap.readPixel(0, 0), clBlack);
        EXPECT_EQ(picture.kind(), PictureKind::bitmap);
    }
    Picture plain(Bitmap(2, 2, clBlack));
    EXPECT_EQ(plain.asBitmap().readPixel(1, 1), clBlack);
}

}  // namespace
}  // namespace tuilage
