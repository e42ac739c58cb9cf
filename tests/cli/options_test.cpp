// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's command line: usage errors, help and version, file errors and
// their texts, the size cap, -o, --crlf and --check.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <regex>
#include <thread>

#include "cli/cli_support.h"

namespace tuilage::test {
namespace {

// The data folder supplies whole golden pairs, input.txt beside output.asm, so a change in the
// listing's layout shows up here as a changed expectation rather than in strings kept in this
// code.
const std::string levelDir = dataDir + "/cli/level";
const std::string goodLevel = levelDir + "/varied/input.txt";
const std::string goodListing = levelDir + "/varied/output.asm";
// This level is refused at one known field. The tests use it wherever they need a failure after
// the file has been opened and read.
const std::string badLevel = levelDir + "/blank_inside/input.txt";
// The bad field, placed: its line and cell, then the editor's text.
const std::string badField = ":4: cell (5, 3): '1 2' n'est pas une valeur entière correcte.";
// The path and the field's message are kept apart because the same refusal is also expected with
// <stdin> in place of the path.
const std::string badLevelText = "tuilage-asm: " + badLevel + badField + "\n";

// The number of lines of text when every line ends in eol ("\n" or "\r\n")
// and no other CR or LF occurs; -1 otherwise.
long linesEndingIn(const std::string& text, const std::string& eol) {
    // Counts LF bytes only. Both checks below return at once on a stray character, so the count is
    // meaningful only for text of a single style.
    long lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR is accepted only in CR LF mode and only right before an LF, so with eol "\n" a
        // single CR anywhere gives -1.
        if (text[i] == '\r' && (eol != "\r\n" || i + 1 >= text.size() || text[i + 1] != '\n')) return -1;
        if (text[i] == '\n') {
            // In CR LF mode an LF needs its CR. At index 0 there is no byte before it, and that
            // case is tested first so that text[i - 1] stays in range.
            if (eol == "\r\n" && (i == 0 || text[i - 1] != '\r')) return -1;
            ++lines;
        }
    }
    // An unfinished last line also gives -1: "a\r\nb" counts one line end in the loop and then
    // fails here. Empty text passes with 0 lines.
    return !text.empty() && text.back() != '\n' ? -1 : lines;
}

// Puts a CR before every LF without looking at what precedes it, so the input must be pure LF
// text: "a\r\n" would come out as "a\r\r\n".
std::string crlf(const std::string& lf) {
    std::string out;
    for (const char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Inputs named in the arguments exist, so only the usage can be at fault;
// OUT is a file that must not appear.
TEST(Usage, ErrorsExitTwoWithUsageOnStderrOnly) {
    ScratchDir dir;
    const std::string out = dir / "out";
    const std::string sheet = dataDir + "/png/gray1.png";
    // Several rows pass an option that another command does accept, such as --sheet to level or
    // --check to render. The pair -o and --check is tried in both orders, so the refusal cannot
    // hang on which one is parsed first. The row with "Level" fixes that command names are
    // case-sensitive.
    const std::vector<std::vector<std::string>> table = {
        {},
        {"frobnicate"},
        {"frobnicate", goodLevel},
        {"Level", goodLevel},
        {"level"},
        {"level", goodLevel, goodLevel},
        {"level", goodLevel, "--bogus"},
        {"level", "--crlf"},
        {"level", goodLevel, "-o"},
        {"level", goodLevel, "--check"},
        {"level", goodLevel, "-o", out, "--check", goodListing},
        {"level", goodLevel, "--check", goodListing, "-o", out},
        {"level", goodLevel, "--sheet", sheet},
        {"help", "level", "tiles"},
        {"help", "frobnicate"},
        {"help", "--help"},
        {"tiles", sheet, sheet},
        {"tiles", "-o", out, "--check", goodListing},
        {"tiles", "--sheet", sheet},
        {"render", goodLevel},
        {"render", "-o", out},
        {"render", goodLevel, goodLevel, "-o", out},
        {"render", goodLevel, "-o", out, "--crlf"},
        {"render", goodLevel, "-o", out, "--check", goodListing},
        {"render", goodLevel, "--sheet"},
        {"--help", "level"},
        {"--bogus"},
    };
    for (const auto& args : table) {
        // The joined arguments serve only as the label of a failing row. The first row has none,
        // so its label is empty.
        std::string shown;
        for (const auto& a : args) shown += " " + a;
        const RunResult r = runAsm(args);
        EXPECT_EQ(r.exitCode, 2) << shown << "\n" << r;
        EXPECT_EQ(r.out, "") << shown;
        // rfind with position 0 can match only at the start, so this reads as "starts with" and
        // does not search the rest of the text.
        EXPECT_EQ(r.err.rfind("tuilage-asm: ", 0), 0u) << shown << "\n" << r.err;
        // The usage line of level is expected for each row, including those that name another
        // command: a usage error prints the general usage, not the command's own.
        EXPECT_NE(r.err.find("usage: tuilage-asm level LEVEL"), std::string::npos) << shown << "\n" << r.err;
        EXPECT_FALSE(std::filesystem::exists(out)) << shown;
    }
}

// One command's help, however asked for: its usage and its own options only.
TEST(Usage, CommandHelpListsTheCommandsOwnOptions) {
    // The two lists are matched differently: an entry of listed must follow two blanks, as in the
    // option column, while an entry of notListed may not occur anywhere in the help, not even in a
    // sentence.
    struct Case {
        std::string command;
        std::vector<std::string> listed;
        std::vector<std::string> notListed;
    };
    const std::vector<Case> table = {
        {"level",
         {"--stats", "--syntax SYNTAX", "-f FORMAT", "--check FILE", "-h, --help"},
         {"--layer", "--sheet"}},
        {"tiles", {"--syntax SYNTAX", "--label NAME", "--strict"}, {"--stats", "--from-label"}},
        {"render", {"--sheet SHEET", "-o OUT"}, {"--check", "--crlf", "--syntax"}},
        {"unrender", {"--sheet SHEET", "--sheet-out SHEET.png"}, {"--layer"}},
        {"fromtmx", {"--layer NAME", "--check FILE"}, {"--syntax", "--sheet"}},
        {"untiles", {"--from-label NAME"}, {"--label", "--stats"}},
        {"sheet", {"--as-listed"}, {"--strict", "--sheet "}},
    };
    for (const auto& c : table) {
        const RunResult first = runAsm({c.command, "--help"});
        EXPECT_EQ(first.exitCode, 0) << c.command << "\n" << first;
        EXPECT_EQ(first.err, "") << c.command;
        EXPECT_EQ(first.out.rfind("usage: tuilage-asm " + c.command + " ", 0), 0u) << first.out;
        // The seven blanks are the width of "usage: ", where a second usage line would be aligned.
        EXPECT_EQ(first.out.find("\n       tuilage-asm"), std::string::npos) << "only one usage line\n"
                                                                             << first.out;
        for (const auto& option : c.listed)
            EXPECT_NE(first.out.find("  " + option), std::string::npos) << option;
        // Plain substring search, so the spelling matters. "--from-label" does not contain
        // "--label", which lets untiles list the one and exclude the other, and "--sheet " with
        // its blank would not match "--sheet-out".
        for (const auto& option : c.notListed) EXPECT_EQ(first.out.find(option), std::string::npos) << option;
        // Every other way of asking gives the same text, whatever else is on the line.
        const std::vector<std::vector<std::string>> others = {{c.command, "-h"},
                                                              {"help", c.command},
                                                              {c.command, goodLevel, "--help"},
                                                              {c.command, "-h", "--bogus"}};
        // The first run serves as the reference, so its content is checked once and the other
        // spellings need only be equal to it.
        for (const auto& args : others) {
            const RunResult r = runAsm(args);
            EXPECT_EQ(r.exitCode, 0) << args[1] << "\n" << r;
            EXPECT_EQ(r.out, first.out) << c.command << " " << args[1];
        }
    }
    const RunResult all = runAsm({"help"});
    EXPECT_EQ(all.exitCode, 0) << all;
    EXPECT_EQ(all.out, runAsm({"--help"}).out);
    // After "--" it is an operand, and a value option takes it as its value.
    EXPECT_EQ(runAsm({"level", "--", "--help"}).err.find("usage:"), std::string::npos);
    // Status 1 is that of a file error: "--help" was taken as the name of a level to open. The
    // test therefore relies on no such file in the folder it runs from.
    EXPECT_EQ(runAsm({"level", "--", "--help"}).exitCode, 1);
    // Here -h is consumed as the label. Had it been taken as a request for help, the status would
    // be 0 rather than the 2 of a usage error.
    EXPECT_EQ(runAsm({"level", goodLevel, "--label", "-h"}).exitCode, 2);
}

TEST(Usage, HelpAndVersionGoToStdout) {
    for (const std::string flag : {"--help", "-h"}) {
        const RunResult r = runAsm({flag});
        EXPECT_EQ(r.exitCode, 0) << flag << "\n" << r;
        EXPECT_EQ(r.out.rfind("usage: tuilage-asm level LEVEL", 0), 0u) << r.out;
        for (const char* word : {"tiles", "render", "--check", "--crlf", "-o OUT"}) {
            EXPECT_NE(r.out.find(word), std::string::npos) << word;
        }
        EXPECT_EQ(r.err, "");
    }
    const RunResult v = runAsm({"--version"});
    EXPECT_EQ(v.exitCode, 0) << v;
    // regex_match must cover the whole output, so anything before or after the single line fails.
    // The digits are left open, and a new version number needs no change here.
    EXPECT_TRUE(std::regex_match(v.out, std::regex("tuilage-asm [0-9]+\\.[0-9]+\\.[0-9]+\n"))) << v.out;
    EXPECT_EQ(v.err, "");
}

// The error box's rule: a full stop only after a character that sorts after ".".
TEST(FileErrors, MissingOrUnreadableInputs) {
    ScratchDir dir;
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::string missing = dir / "missing.txt";
    // The closing bracket is 0x29, below the full stop at 0x2E, so the message ends with the bare
    // name.
    const std::string bracket = dir / "missing(1)";
    // The digit 1 is 0x31, above 0x2E, so this name does get its full stop.
    const std::string digit = dir / "level1";
    // A trailing blank is 0x20 and gets none. The empty path in the table ends the same way, since
    // its message stops at the blank after "fichier".
    const std::string blank = dir / "level ";
    // The operator / binds tighter than +, so dir / "s.png" is joined into a path before the text
    // around it is added. The rows cover inputs, the file to check and outputs, because each has
    // its own wording.
    const std::vector<Case> table = {
        {{"level", missing}, "Impossible d'ouvrir le fichier " + missing + "."},
        {{"level", bracket}, "Impossible d'ouvrir le fichier " + bracket},
        {{"level", digit}, "Impossible d'ouvrir le fichier " + digit + "."},
        {{"level", blank}, "Impossible d'ouvrir le fichier " + blank},
        {{"level", dir.path().string()}, "Impossible d'ouvrir le fichier " + dir.path().string() + "."},
        {{"level", ""}, "Impossible d'ouvrir le fichier "},
        {{"tiles", dir / "sheet.bmp"}, "Impossible d'ouvrir le fichier " + dir / "sheet.bmp" + "."},
        {{"render", missing, "-o", dir / "out.png"}, "Impossible d'ouvrir le fichier " + missing + "."},
        {{"render", goodLevel, "--sheet", dir / "s.png", "-o", dir / "out.png"},
         "Impossible d'ouvrir le fichier " + dir / "s.png" + "."},
        {{"level", goodLevel, "--check", missing}, missing + " is out of date: it does not exist"},
        {{"level", goodLevel, "-o", dir / "no/such/folder.asm"},
         "Impossible de créer le fichier " + dir / "no/such/folder.asm" + "."},
        {{"level", goodLevel, "-o", ""}, "Impossible de créer le fichier "},
        {{"level", goodLevel, "-o", dir.path().string()},
         "Impossible de créer le fichier " + dir.path().string() + "."},
        {{"level", badLevel}, badLevel + badField},
    };
    for (const auto& c : table) {
        const RunResult r = runAsm(c.args);
        EXPECT_EQ(r.exitCode, 1) << c.err << "\n" << r;
        EXPECT_EQ(r.out, "") << c.err;
        EXPECT_EQ(r.err, "tuilage-asm: " + c.err + "\n");
    }
    // No failed run may leave anything behind: neither out.png nor the folders of
    // no/such/folder.asm, which must not be created on the way.
    EXPECT_EQ(dir.names(), std::vector<std::string>{});
}

// The cap is the text area's 1 MiB: exactly that much still loads, one byte more
// does not, and a file that never ends is refused without being read whole.
TEST(FileErrors, TextOverOneMebibyte) {
    ScratchDir dir;
    std::string fits = readBytes(levelDir + "/fresh/input.txt");
    // Pads the level with newlines to 1,048,576 bytes. The padding must not change what is read,
    // as the expected listing is still that of the unpadded file. The input has to be shorter than
    // the cap, or resize would cut it.
    fits.resize(std::size_t{1} << 20, '\n');
    writeBytes(dir / "fits.txt", fits);
    writeBytes(dir / "big.txt", fits + "\n");
    const std::string capacity = "tuilage-asm: Le texte dépasse la capacité du mémo.\n";

    for (const bool fromStdin : {false, true}) {
        // Runs the same file as a named operand or as the child's standard input, so that the cap
        // is shown to hold on both ways in.
        const auto run = [&](const std::string& path) {
            return fromStdin ? runAsm({"level", "-"}, path) : runAsm({"level", path});
        };
        const RunResult ok = run(dir / "fits.txt");
        EXPECT_EQ(ok.exitCode, 0) << ok;
        EXPECT_EQ(ok.out, readBytes(levelDir + "/fresh/output.asm"));
        // /dev/zero has no end and reports no useful size, so this run finishes only if the reader
        // stops by itself once the cap is passed.
        for (const std::string& path : {dir / "big.txt", std::string("/dev/zero")}) {
            const RunResult r = run(path);
            EXPECT_EQ(r.exitCode, 1) << path << (fromStdin ? " on stdin\n" : "\n") << r;
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, capacity);
        }
    }
    // render reads its level under the same cap, and the refusal has to come before the picture is
    // created.
    const RunResult render = runAsm({"render", "/dev/zero", "-o", dir / "out.png"});
    EXPECT_EQ(render.exitCode, 1) << render;
    EXPECT_EQ(render.err, capacity);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.png"));
}

TEST(Output, WriteFailureOnStdoutIsAnError) {
    // Writes to /dev/full fail with "no space left". Buffered output may meet that failure only
    // when it is flushed, so the exit status has to take the flush into account as well.
    const RunResult r = runAsm({"level", goodLevel}, "/dev/null", "/dev/full");
    EXPECT_EQ(r.exitCode, 1) << r;
    EXPECT_EQ(r.err, "tuilage-asm: Erreur d'écriture dans le flux.\n");
}

// A pseudo-terminal for a child's standard output, with what reaches it read
// as it comes, so that a long text cannot fill it and stall the child. The
// test holds the terminal's own end open until it asks for what came, so that
// the reading ends (EIO) once that end and the child's have closed, whether or
// not the child ever opened it; a reading that does not end gives up.
class Terminal {
public:
    // Each early return leaves path_ empty, which is how a test learns that no terminal could be
    // had. O_NOCTTY keeps it from becoming the test's controlling terminal, and O_CLOEXEC keeps
    // these descriptors out of the programs the test starts.
    Terminal() : master_(::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC)) {
        // The other end can be opened only after grantpt and unlockpt have both succeeded, hence
        // the order.
        if (master_ < 0 || ::grantpt(master_) != 0 || ::unlockpt(master_) != 0) return;
        const char* name = ::ptsname(master_);
        if (name == nullptr) return;
        slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (slave_ < 0) return;
        // ptsname returns a pointer into storage that a later call may overwrite, so the name is
        // copied. It is set only after the open has worked, so a non-empty path means a usable
        // terminal.
        path_ = name;
        // The thread starts in the body and not in the initialiser list: received_ and ended_ are
        // declared after reader_ and must exist before drain touches them.
        reader_ = std::thread([this] { drain(); });
    }
    ~Terminal() {
        // The thread is joined before the master is closed, otherwise drain could poll a
        // descriptor that is closed or already reused. Destroying a thread that is still joinable
        // would also end the program.
        stopReading();
        if (master_ >= 0) ::close(master_);
    }
    // The thread holds this and the object owns two descriptors, so a copy would close them twice.
    Terminal(const Terminal&) = delete;
    Terminal& operator=(const Terminal&) = delete;
    const std::string& path() const { return path_; }
    // Everything written to the terminal, once the child that wrote has ended.
    std::string received() {
        // No lock guards received_ and ended_. The join makes the thread's writes visible here, so
        // neither may be read before it. Calling this again is harmless and returns the same text.
        stopReading();
        EXPECT_TRUE(ended_) << "the terminal " << path_ << " was still open after " << patience.count()
                            << " s";
        return received_;
    }

private:
    static constexpr std::chrono::seconds patience{90};  // longer than a child's alarm

    // Runs on reader_ and sets ended_ only when the terminal closed normally. Every other way out
    // leaves it false, which received() reports as a failure.
    void drain() {
        // The time runs from the construction of the Terminal, not from the start of the child,
        // and the steady clock ignores changes of the system time.
        const auto deadline = std::chrono::steady_clock::now() + patience;
        char buffer[4096];
        while (std::chrono::steady_clock::now() < deadline) {
            pollfd ready{master_, POLLIN, 0};
            // The wait is cut into pieces of 100 ms so that the deadline is looked at even when
            // nothing arrives. A hang-up is reported by poll without being asked for, so a closed
            // terminal still leads to the read below.
            const int polled = ::poll(&ready, 1, 100);
            if (polled == 0 || (polled < 0 && errno == EINTR)) continue;
            if (polled < 0) return;
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                received_.append(buffer, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                // On Linux, reading the master once the other end is closed everywhere fails with
                // EIO, so that error is the normal end here. An interrupted read gets past this
                // branch and is tried again.
                ended_ = n == 0 || errno == EIO;
                return;
            }
        }
    }
    void stopReading() {
        // The order matters: joining first would leave this end open, and drain would wait for its
        // whole deadline.
        if (slave_ >= 0) ::close(slave_);
        // The reset makes a second call do nothing, which is needed because the destructor calls
        // this again after received().
        slave_ = -1;
        if (reader_.joinable()) reader_.join();
    }

    int master_;
    int slave_ = -1;
    std::string path_;
    std::thread reader_;
    std::string received_;
    bool ended_ = false;
};

// Binary output meant for a file or a pipe is not dumped on a terminal; text is.
TEST(Output, BinaryIsNotWrittenToATerminal) {
    ScratchDir dir;
    const std::string listing = dir / "tiles.asm";
    // With no input, tiles lists the built-in sheet. The listing is the input of the untiles row
    // below.
    ASSERT_EQ(runAsm({"tiles", "-o", listing}).exitCode, 0);
    // A sheet in black and white alone, so that nothing is warned before the refusal.
    const std::string sheet = dir / "sheet.png";
    ASSERT_EQ(runAsm({"sheet", "--as-listed", "-o", sheet}).exitCode, 0);
    const std::vector<std::vector<std::string>> binary = {{"tiles", sheet, "-f", "bin"},
                                                          {"level", goodLevel, "-f", "bin"},
                                                          {"level", goodLevel, "-f", "rle-bin"},
                                                          {"untiles", listing}};
    for (const std::vector<std::string>& args : binary) {
        // Each run needs a fresh terminal, as received() closes this end and stops the reading for
        // good.
        Terminal terminal;
        ASSERT_FALSE(terminal.path().empty());
        const RunResult r = runAsm(args, "/dev/null", terminal.path());
        EXPECT_EQ(r.exitCode, 2) << args[0] << " " << args.back() << "\n" << r;
        // Only the beginning is compared, so further text may follow this line. The status is 2,
        // as for a usage error, since the request itself is refused.
        EXPECT_EQ(r.err.rfind("tuilage-asm: " + args[0] +
                                  " writes binary output, not to a terminal: give -o FILE or redirect it\n",
                              0),
                  0u)
            << r;
        EXPECT_EQ(terminal.received(), "") << args[0];
    }
    // The same bytes still go to a file, and a text listing to the terminal.
    EXPECT_EQ(runAsm({"untiles", listing}, "/dev/null", dir / "sheet.png").exitCode, 0);
    // The first byte of a PNG signature is not a letter, so the name is read from offset 1.
    EXPECT_EQ(readBytes(dir / "sheet.png").substr(1, 3), "PNG");
    Terminal terminal;
    ASSERT_FALSE(terminal.path().empty());
    const RunResult text = runAsm({"level", goodLevel}, "/dev/null", terminal.path());
    EXPECT_EQ(text.exitCode, 0) << text;
    std::string shown = terminal.received();
    shown.erase(std::remove(shown.begin(), shown.end(), '\r'), shown.end());  // the terminal's CR LF
    EXPECT_EQ(shown, readBytes(goodListing));
}

TEST(Output, DashOWritesTheListingAndReplacesAnOldFile) {
    ScratchDir dir;
    const std::string out = dir / "level.asm";
    writeBytes(out, "old contents that are longer than nothing\n");
    const RunResult r = runAsm({"level", goodLevel, "-o", out});
    EXPECT_EQ(r.exitCode, 0) << r;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(readBytes(out), readBytes(goodListing));
    // The listing is the only entry in the folder: any helper file used to write it must be gone
    // by the end.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"level.asm"});

    const RunResult fromStdin = runAsm({"level", "-", "-o", dir / "stdin.asm"}, goodLevel);
    EXPECT_EQ(fromStdin.exitCode, 0) << fromStdin;
    EXPECT_EQ(readBytes(dir / "stdin.asm"), readBytes(goodListing));
}

// A write-protected OUT stays as it is, also for a user who could replace it.
TEST(Output, DashOLeavesAWriteProtectedOut) {
    ScratchDir dir;
    const std::string locked = dir / "locked.asm";
    writeBytes(locked, "locked\n");
    // Renaming another file over this one needs write permission on the folder only, so the
    // protection holds only if the command looks at the file itself.
    std::filesystem::permissions(locked, std::filesystem::perms::owner_read);
    const RunResult refused = runAsm({"level", goodLevel, "-o", locked});
    EXPECT_EQ(refused.exitCode, 1) << refused;
    EXPECT_EQ(refused.err, "tuilage-asm: Impossible de créer le fichier " + locked + ".\n");
    EXPECT_EQ(readBytes(locked), "locked\n");
    EXPECT_EQ(dir.names(), (std::vector<std::string>{"locked.asm"}));
}

// Whatever fails, an existing OUT keeps every byte and no temporary file stays.
TEST(Output, ErrorsLeaveAnExistingOutUntouched) {
    ScratchDir dir;
    const std::string out = dir / "out.asm";
    // The length is given because a string built from the pointer alone would stop at the NUL. CR
    // LF and NUL are there to reveal a file that was rewritten as text.
    const std::string before = std::string("previous\r\nlisting\0with a NUL\n", 28);
    const std::vector<std::vector<std::string>> table = {
        {"level", badLevel, "-o", out},
        {"level", dir / "missing.txt", "-o", out},
        {"level", "/dev/zero", "-o", out},
        {"tiles", dir / "sheet.jpg", "-o", out},
        {"tiles", dir / "missing.bmp", "-o", out},
        {"render", badLevel, "-o", out},
    };
    for (const auto& args : table) {
        // The file is restored before each row, so a run that damages it does not make the
        // following rows fail too.
        writeBytes(out, before);
        const RunResult r = runAsm(args);
        EXPECT_EQ(r.exitCode, 1) << args[1] << "\n" << r;
        EXPECT_EQ(readBytes(out), before) << args[1];
        EXPECT_EQ(dir.names(), std::vector<std::string>{"out.asm"}) << args[1];
    }
    // Standard input fails through the same field as the file does, but the message has to name it
    // <stdin>.
    const RunResult fromStdin = runAsm({"level", "-", "-o", out}, badLevel);
    EXPECT_EQ(fromStdin.exitCode, 1) << fromStdin;
    EXPECT_EQ(fromStdin.err, "tuilage-asm: <stdin>" + badField + "\n");
    EXPECT_EQ(readBytes(out), before);
}

TEST(Output, CrlfEndsEveryLineWithCrLf) {
    ScratchDir dir;
    const std::string lf = readBytes(goodListing);
    // This is an assertion because crlf() below depends on it: a CR already in the listing would
    // be doubled, and the expected text would be wrong.
    ASSERT_EQ(linesEndingIn(lf, "\n"), 160);

    const RunResult level = runAsm({"level", goodLevel, "--crlf"});
    EXPECT_EQ(level.exitCode, 0) << level;
    EXPECT_EQ(linesEndingIn(level.out, "\r\n"), 160);
    EXPECT_EQ(level.out, crlf(lf));

    // The option stands before the operand here and after it above, so both orders are covered.
    const RunResult toFile = runAsm({"level", "--crlf", goodLevel, "-o", dir / "crlf.asm"});
    EXPECT_EQ(toFile.exitCode, 0) << toFile;
    EXPECT_EQ(readBytes(dir / "crlf.asm"), crlf(lf));

    const RunResult tilesLf = runAsm({"tiles"});
    const RunResult tilesCrlf = runAsm({"tiles", "--crlf"});
    EXPECT_EQ(tilesLf.exitCode, 0) << tilesLf;
    EXPECT_EQ(tilesCrlf.exitCode, 0) << tilesCrlf;
    EXPECT_EQ(linesEndingIn(tilesLf.out, "\n"), 2304);
    EXPECT_EQ(linesEndingIn(tilesCrlf.out, "\r\n"), 2304);
    EXPECT_EQ(tilesCrlf.out, crlf(tilesLf.out));
}

// --check compares byte for byte and never writes: a fresh FILE passes, any
// difference (a byte, a missing or extra byte, the other line ends) fails.
TEST(Check, ExitZeroOnlyWhenFileHoldsExactlyTheOutput) {
    ScratchDir dir;
    const std::string levelLf = readBytes(goodListing);
    // The built-in sheet as its listing holds it: the same listing, and no warning.
    ScratchDir sheetDir;
    // The sheet lives in a folder of its own, because each row below expects check.asm to be the
    // only entry in dir.
    const std::string sheet = sheetDir / "sheet.png";
    ASSERT_EQ(runAsm({"sheet", "--as-listed", "-o", sheet}).exitCode, 0);
    const RunResult tiles = runAsm({"tiles"});
    ASSERT_EQ(tiles.exitCode, 0) << tiles;
    const std::string tilesLf = tiles.out;

    struct Case {
        std::string name;
        std::vector<std::string> command;
        std::string contents;
        bool fresh;
    };
    std::string changed = levelLf;
    // Picks a digit that differs from the one present: a 1 becomes 2 and anything else becomes 1.
    // The length stays the same, so only a comparison of contents can notice it.
    changed[levelLf.size() / 2] = changed[levelLf.size() / 2] == '1' ? '2' : '1';
    std::string tilesChanged = tilesLf;
    // Relies on the listing holding a '%': with none, find gives npos, and adding 1 wraps to index
    // 0.
    tilesChanged[tilesLf.find('%') + 1] ^= 1;  // '0' <-> '1'
    const std::vector<Case> table = {
        {"level fresh", {"level", goodLevel}, levelLf, true},
        {"level crlf fresh", {"level", goodLevel, "--crlf"}, crlf(levelLf), true},
        {"level from stdin", {"level", "-"}, levelLf, true},
        {"level one byte changed", {"level", goodLevel}, changed, false},
        {"level last byte missing", {"level", goodLevel}, levelLf.substr(0, levelLf.size() - 1), false},
        {"level extra byte", {"level", goodLevel}, levelLf + "\n", false},
        {"level crlf expected", {"level", goodLevel, "--crlf"}, levelLf, false},
        {"level lf expected", {"level", goodLevel}, crlf(levelLf), false},
        {"level empty file", {"level", goodLevel}, "", false},
        {"tiles fresh", {"tiles", sheet}, tilesLf, true},
        {"tiles crlf fresh", {"tiles", sheet, "--crlf"}, crlf(tilesLf), true},
        {"tiles one pixel changed", {"tiles", sheet}, tilesChanged, false},
        {"tiles level listing", {"tiles", sheet}, levelLf, false},
    };
    for (const auto& c : table) {
        const std::string file = dir / "check.asm";
        writeBytes(file, c.contents);
        std::vector<std::string> args = c.command;
        args.insert(args.end(), {"--check", file});
        // Every row gets the good level on standard input, but only the row with "-" names it as
        // its source.
        const RunResult r = runAsm(args, goodLevel);
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_EQ(readBytes(file), c.contents) << c.name;
        if (c.fresh) {
            EXPECT_EQ(r.exitCode, 0) << c.name << "\n" << r;
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_EQ(r.exitCode, 1) << c.name << "\n" << r;
            EXPECT_EQ(r.err.rfind("tuilage-asm: ", 0), 0u) << c.name << "\n" << r.err;
            EXPECT_NE(r.err.find(file), std::string::npos) << c.name << "\n" << r.err;
            // One line end in all, together with the last character checked below, means exactly
            // one complete line.
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << c.name << "\n" << r.err;
            EXPECT_EQ(r.err.back(), '\n') << c.name;
        }
        EXPECT_EQ(dir.names(), std::vector<std::string>{"check.asm"}) << c.name;
    }

    // A bad level is its own error, whatever FILE holds, and the check is not made.
    writeBytes(dir / "check.asm", levelLf);
    const RunResult bad = runAsm({"level", badLevel, "--check", dir / "check.asm"});
    // The same bad level gives 1 without --check. With it, 1 is reserved for a stale file, so an
    // input error moves to 2.
    EXPECT_EQ(bad.exitCode, 2) << bad;
    EXPECT_EQ(bad.err, badLevelText);
}

// As cmp: 0 up to date, 1 differs or missing, 2 when the check could not be made,
// so that a script tells a stale file from a broken build.
TEST(Check, StatusTellsAStaleFileFromABrokenBuild) {
    ScratchDir dir;
    const std::string fresh = dir / "fresh.asm";
    writeBytes(fresh, readBytes(goodListing));
    writeBytes(dir / "stale.asm", "old\n");
    // One row is 64 cells of three digits: 256 and then 63 zeros in 189 characters, 192 in all
    // before CR LF. The loop adds 31 rows of zeros to make 32. Only the first cell is out of the
    // ordinary, so only it can raise the warning.
    std::string warned = "256" + std::string(189, '0') + "\r\n";
    for (int row = 1; row < 32; ++row) warned += std::string(192, '0') + "\r\n";
    writeBytes(dir / "warned.txt", warned);
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::string name;
        std::vector<std::string> args;
        int status;
        std::string err;  // a piece of standard error; empty: none at all
    };
    // The path below a regular file fails with another system error than a missing name, yet must
    // count as missing too. The warned level differs from fresh.asm, so without --strict it is
    // compared and gives 1, while --strict stops it before the comparison and gives 2.
    const std::vector<Case> table = {
        {"up to date", {"level", goodLevel, "--check", fresh}, 0, ""},
        {"differs", {"level", goodLevel, "--check", dir / "stale.asm"}, 1, "stale.asm is out of date"},
        {"missing",
         {"level", goodLevel, "--check", dir / "none.asm"},
         1,
         "none.asm is out of date: it does not exist"},
        {"missing folder", {"level", goodLevel, "--check", dir / "none/none.asm"}, 1, "it does not exist"},
        {"under a file", {"level", goodLevel, "--check", fresh + "/x"}, 1, "it does not exist"},
        {"a folder", {"level", goodLevel, "--check", dir / "folder"}, 2, "Impossible d'ouvrir le fichier"},
        {"input missing", {"level", dir / "none.txt", "--check", fresh}, 2, "Impossible d'ouvrir le fichier"},
        {"input malformed", {"level", badLevel, "--check", fresh}, 2, "n'est pas une valeur"},
        {"listing malformed",
         {"unlevel", levelDir + "/varied/input.txt", "--check", fresh},
         2,
         "tuilage-asm: "},
        {"warned, not strict", {"level", dir / "warned.txt", "--check", fresh}, 1, "warning:"},
        {"warned and strict", {"level", dir / "warned.txt", "--strict", "--check", fresh}, 2, "holds 256"},
    };
    for (const auto& c : table) {
        const RunResult r = runAsm(c.args);
        EXPECT_EQ(r.exitCode, c.status) << c.name << "\n" << r;
        EXPECT_EQ(r.out, "") << c.name;
        // An empty err demands silence. It needs its own branch, because find with an empty string
        // succeeds on any text.
        if (c.err.empty()) {
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_NE(r.err.find(c.err), std::string::npos) << c.name << "\n" << r.err;
        }
    }
    // Neither a stale nor a missing file may be brought up to date by the check itself.
    EXPECT_EQ(readBytes(dir / "stale.asm"), "old\n");
    EXPECT_FALSE(std::filesystem::exists(dir / "none.asm"));
}

}  // namespace
}  // namespace tuilage::test
