// SPDX-License-Identifier: GPL-2.0-or-later
// The text area's line list: line ends, reading lines, capped loading and the atomic save.
#include "files/line_list.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/error.h"
#include "support/errors.h"
#include "support/files.h"
#include "support/unwritten_fifo.h"

namespace tuilage {
namespace {

using test::readBytes;
using test::ScratchDir;
using test::writeBytes;

using test::errorOf;
using test::FileSizeLimit;

// The table pins down how ends pair up: only CR directly followed by LF counts as one end. In
// "a\n\rb" the LF ends "a" and the CR ends an empty line, giving three lines; in "a\r\r\nb" the
// first CR ends "a" and the CR LF pair ends the empty line. An end at the close of the text adds
// no further line, so "\n" is one empty line while "" is none.
TEST(LineList, EveryLineEndEndsALine) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\r\n", {"a"}},
        {"a\r\nb\r\n", {"a", "b"}},
        {"a\nb", {"a", "b"}},
        {"a\rb\r", {"a", "b"}},
        {"a\n\rb", {"a", "", "b"}},
        {"a\r\r\nb", {"a", "", "b"}},
        {"\r\n\r\n", {"", ""}},
        {"\n", {""}},
        {"x\r\ny\nz\rw", {"x", "y", "z", "w"}},
    };
    // PrintToString escapes the control characters, so a failing case shows which ends it held.
    for (const auto& c : cases) EXPECT_EQ(splitLines(c.text), c.lines) << ::testing::PrintToString(c.text);
}

TEST(LineList, EveryByteSurvivesLoadAndSave) {
    std::string bytes;
    // The counter is an int because an 8-bit one could never reach 256. CR and LF are left out
    // since they would split the line; the other 254 values, NUL included, must stay in one line.
    for (int b = 0; b < 256; ++b) {
        if (b != '\r' && b != '\n') bytes += static_cast<char>(b);
    }
    LineList list;
    list.setText(bytes + "\r\n" + bytes);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list.line(0), bytes);
    // The text given had no end after its second line, yet text() closes the last line with CR LF
    // too.
    EXPECT_EQ(list.text(), bytes + "\r\n" + bytes + "\r\n");
}

TEST(LineList, ReadingALineIsCappedAndPastTheEndIsEmpty) {
    LineList list;
    // 5000 characters exceed the 4096 that line() returns, so the read below gives just the first
    // 4096.
    list.append(std::string(5000, '7'));
    list.append("b");
    EXPECT_EQ(list.line(0), std::string(4096, '7'));
    EXPECT_EQ(list.line(1), "b");
    EXPECT_EQ(list.line(2), "");
    EXPECT_EQ(list.line(1000000), "");
}

TEST(LineList, LoadsAFileAndRefusesWhatItCannotOpen) {
    ScratchDir dir;
    writeBytes(dir / "level.txt", "000\r\n001\n002");
    LineList list;
    list.loadFromFile(dir / "level.txt");
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"000", "001", "002"}));

    // A missing file, a folder and an empty path must give the same message, with the path exactly
    // as passed. The line put in beforehand shows that a failed load leaves the list's content
    // alone.
    for (const std::string& path : {dir / "missing.txt", dir.path().string(), std::string()}) {
        LineList kept;
        kept.append("kept");
        EXPECT_EQ(errorOf([&] { kept.loadFromFile(path); }), "Impossible d'ouvrir le fichier " + path);
        EXPECT_EQ(kept.lines(), std::vector<std::string>{"kept"});
    }
}

// What the window loads: only a regular file, anything else refused at once,
// a FIFO without a writer too; a regular file reads as any reader reads it.
TEST(LineList, RegularFilesOnlyRefusesAFifoOrADeviceAtOnce) {
    ScratchDir dir;
    test::UnwrittenFifo fifo(dir / "level.txt");
    // /dev/zero can be opened and read, and under the default file kinds it fails with the
    // capacity message instead. The open error expected here therefore shows that it was refused
    // for its kind, not for its length.
    for (const std::string& path : {fifo.path(), std::string("/dev/zero"), dir.path().string()}) {
        LineList kept;
        kept.append("kept");
        EXPECT_EQ(errorOf([&] { kept.loadFromFile(path, FileKinds::regularOnly); }),
                  "Impossible d'ouvrir le fichier " + path);
        EXPECT_EQ(kept.lines(), std::vector<std::string>{"kept"});
    }
    EXPECT_FALSE(fifo.waitedOn());
    writeBytes(dir / "plain.txt", "000\r\n001");
    LineList list;
    list.loadFromFile(dir / "plain.txt", FileKinds::regularOnly);
    EXPECT_EQ(list.lines(), (std::vector<std::string>{"000", "001"}));
}

TEST(LineList, RefusesAFileOverTheCapacityWithoutReadingItWhole) {
    ScratchDir dir;
    // The limit is inclusive: exactly maxFileBytes loads, one byte more does not. With no line end
    // in it, the whole file is a single line.
    writeBytes(dir / "exact.txt", std::string(LineList::maxFileBytes, 'a'));
    writeBytes(dir / "over.txt", std::string(LineList::maxFileBytes + 1, 'a'));
    LineList list;
    list.loadFromFile(dir / "exact.txt");
    EXPECT_EQ(list.size(), 1u);
    // /dev/zero never ends and has no size to check beforehand, so its refusal has to come from
    // the cap on the bytes read.
    for (const std::string& path : {dir / "over.txt", std::string("/dev/zero")}) {
        LineList kept;
        EXPECT_EQ(errorOf([&] { kept.loadFromFile(path); }), "Le texte dépasse la capacité du mémo") << path;
        EXPECT_EQ(kept.size(), 0u);
    }
}

// Bytes this process has read so far, as the kernel counts them.
long long bytesReadSoFar() {
    // The rchar counter includes bytes served from the page cache, so a cached file cannot hide a
    // read.
    const std::string io = readBytes("/proc/self/io");
    const auto at = io.find("rchar: ");
    // Skips the 7 characters of "rchar: "; stoll then stops at the newline. A missing counter
    // gives -1, which the caller's assertion on the first value catches.
    return at == std::string::npos ? -1 : std::stoll(io.substr(at + 7));
}

// A regular file's size is known before reading: a sparse 3 GiB file is
// refused without a byte of it read (what is counted is reading /proc/self/io itself).
TEST(LineList, RefusesAFileOverTheCapacityFromItsSize) {
    ScratchDir dir;
    const std::string sparse = dir / "sparse.txt";
    writeBytes(sparse, "");
    // Extending by truncate allocates no data blocks. The LL is needed because 3 << 30 is
    // 3221225472, beyond a 32-bit int.
    ASSERT_EQ(::truncate(sparse.c_str(), 3LL << 30), 0);
    const long long before = bytesReadSoFar();
    ASSERT_GE(before, 0);
    LineList list;
    EXPECT_EQ(errorOf([&] { list.loadFromFile(sparse); }), "Le texte dépasse la capacité du mémo");
    EXPECT_LT(bytesReadSoFar() - before, 4096);
}

TEST(LineList, SavesEveryLineWithCrLf) {
    ScratchDir dir;
    LineList list;
    list.append("000");
    list.append("");
    // A lone 0xE9 is not valid UTF-8, so the save must write bytes through without checking or
    // converting them.
    list.append("\xE9");
    list.saveToFile(dir / "out.txt", Durability::synced);
    EXPECT_EQ(readBytes(dir / "out.txt"), "000\r\n\r\n\xE9\r\n");
}

TEST(LineList, SaveReplacesAtomicallyAndKeepsTheFileMode) {
    ScratchDir dir;
    const std::string path = dir / "level.txt";
    writeBytes(path, "old");
    ::chmod(path.c_str(), 0640);
    LineList list;
    list.append("new");
    list.saveToFile(path, Durability::synced);
    EXPECT_EQ(readBytes(path), "new\r\n");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    // The mask drops the file type bits from st_mode. 0640 differs from both 0600 and 0644, the
    // usual modes of a fresh temporary or ordinary file, so a mode that was not carried over would
    // show.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

TEST(LineList, SaveWritesThroughALink) {
    ScratchDir dir;
    writeBytes(dir / "real.txt", "old");
    std::filesystem::create_symlink(dir / "real.txt", dir / "link.txt");
    LineList list;
    list.append("new");
    list.saveToFile(dir / "link.txt", Durability::synced);
    // Renaming a new file onto the link's own name would turn the link into a regular file and
    // leave real.txt old; both checks together rule that out.
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "link.txt"));
    EXPECT_EQ(readBytes(dir / "real.txt"), "new\r\n");

    // A link whose file does not exist yet creates it; one into a missing folder cannot.
    std::filesystem::create_directory(dir / "sub");
    // This target is relative, so it has to be resolved from the folder holding the link, not from
    // the working directory.
    std::filesystem::create_symlink("sub/later.txt", dir / "dangling.txt");
    list.saveToFile(dir / "dangling.txt", Durability::synced);
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "dangling.txt"));
    EXPECT_EQ(readBytes(dir / "sub/later.txt"), "new\r\n");
    // Its folder does not exist and the save creates none; the error names the link as passed, not
    // the target it leads to.
    std::filesystem::create_symlink("nowhere/x.txt", dir / "broken.txt");
    EXPECT_EQ(errorOf([&] { list.saveToFile(dir / "broken.txt", Durability::synced); }),
              "Impossible de créer le fichier " + dir / "broken.txt");
    EXPECT_TRUE(std::filesystem::is_symlink(dir / "broken.txt"));
}

TEST(LineList, SaveWorksForTheLongestNameTheFolderTakes) {
    ScratchDir dir;
    // The name is 254 bytes long, and common Linux file systems allow 255. A temporary name built
    // by adding a longer suffix to it would be refused.
    const std::string path = dir / (std::string(250, 'n') + ".txt");
    LineList list;
    list.append("x");
    list.saveToFile(path, Durability::synced);
    EXPECT_EQ(readBytes(path), "x\r\n");
}

TEST(LineList, SaveThatCannotCreateLeavesTheOldFile) {
    ScratchDir dir;
    const std::string protectedFile = dir / "protected.txt";
    writeBytes(protectedFile, "old level");
    ::chmod(protectedFile.c_str(), 0444);
    std::filesystem::create_directory(dir / "folder");
    // The read-only file needs its own case: a rename asks for write permission on the folder, not
    // on the file replaced, so it alone would not stop the save.
    const std::string cases[] = {
        "", dir / "missing/level.txt", protectedFile, dir / "folder", dir / "folder" + "/",
    };
    LineList list;
    list.append("new");
    for (const auto& path : cases) {
        EXPECT_EQ(errorOf([&] { list.saveToFile(path, Durability::synced); }),
                  "Impossible de créer le fichier " + path)
            << path;
    }
    EXPECT_EQ(readBytes(protectedFile), "old level");
    EXPECT_TRUE(std::filesystem::is_directory(dir / "folder"));
}

// A write that fails half-way (here the file size limit, as a full disk would)
// reports the stream error and leaves the previous file byte for byte.
TEST(LineList, FailedWriteLeavesTheOldFileUntouched) {
    ScratchDir dir;
    const std::string path = dir / "level.txt";
    const std::string old = "the previous level\r\n";
    writeBytes(path, old);
    LineList list;
    // Each line takes 194 bytes with its CR LF, 6208 in all, so the 1000-byte limit is reached
    // partway through the output.
    for (int i = 0; i < 32; ++i) list.append(std::string(192, '1'));

    std::string error;
    {
        // The inner block ends the limit before the checks run, and the error is kept outside it
        // so that it can still be compared.
        const FileSizeLimit limit(1000);
        error = errorOf([&] { list.saveToFile(path, Durability::synced); });
    }

    EXPECT_EQ(error, "Erreur d'écriture dans le flux");
    EXPECT_EQ(readBytes(path), old);
    // One entry in the folder means the partly written temporary file is gone as well.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace tuilage
