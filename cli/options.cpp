// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's shared command-line handling: parsing, the help built from the
// command table, and delivering output.
#include "cli/options.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "cli/texts.h"
#include "files/file_io.h"
#include "files/read_errors.h"
#include "files/save_signals.h"
#include "platform/error.h"
#include "platform/messages.h"

namespace tuilage {
namespace {

// Turns a command's arguments into operands and given options, builds the help from the command
// table, and delivers the result to a file, a comparison or standard output. parse fills the lists
// that has, value and values search, so it must run before a command asks for anything. A file
// that a command reads has to be noted before the output is delivered, since delivery compares the
// outputs with the noted inputs ahead of the first write. A wrong command line is thrown as
// UsageError, a failed delivery as Error.
constexpr std::size_t commandColumn = 9;
// Counted after the two leading spaces: "-o OUT" is 6 characters and gets 11 spaces, so the help
// texts start at offset 19.
constexpr std::size_t optionColumn = 17;

// "  " + head padded to column, then the lines of text, the later ones indented
// under the first.
void appendEntry(std::string& out, std::string_view head, std::size_t column, std::string_view text) {
    out += "  ";
    out += head;
    // A head as wide as the column, or wider, still gets one space; without the test the unsigned
    // subtraction would wrap to a huge count.
    out.append(head.size() < column ? column - head.size() : 1, ' ');
    for (std::size_t start = 0;;) {
        // On the last line end is npos, and npos - start still reaches past the text, so substr
        // gives the rest.
        const std::size_t end = text.find('\n', start);
        out += text.substr(start, end - start);
        out += '\n';
        if (end == std::string_view::npos) break;
        start = end + 1;
        out.append(2 + column, ' ');
    }
}

std::string optionHead(const Option& option) {
    std::string head(option.name);
    if (!option.valueName.empty()) head.append(" ").append(option.valueName);
    return head;
}

// Only the name counts: parse uses this to tell another command's option from one that no command
// has.
bool declares(const Command& command, std::string_view name) {
    return std::any_of(command.options.begin(), command.options.end(),
                       [name](const Option& option) { return option.name == name; });
}

}  // namespace

std::string usageText(CommandTable table) {
    std::string out;
    for (const Command* command : table) {
        // Both strings are 7 characters, so later lines align under the first. An empty table
        // leaves out empty, and the help line below then carries "usage: " itself.
        out += out.empty() ? "usage: " : "       ";
        out += "tuilage-asm " + std::string(command->name) + " " + std::string(command->usage) + "\n";
    }
    out += out.empty() ? "usage: " : "       ";
    out += "tuilage-asm " + std::string(text::helpUsage) + "\n";
    return out;
}

std::string commandHelpText(const Command& command) {
    std::string out =
        "usage: tuilage-asm " + std::string(command.name) + " " + std::string(command.usage) + "\n\n";
    // The same splitting as in appendEntry, but a summary has no head beside it here, so its lines
    // are indented by 2 alone.
    for (std::size_t start = 0;;) {
        const std::size_t end = command.summary.find('\n', start);
        out += "  " + std::string(command.summary.substr(start, end - start)) + "\n";
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    out += "\n";
    for (const Option& option : command.options)
        appendEntry(out, optionHead(option), optionColumn, option.help);
    appendEntry(out, text::helpOptionHead, optionColumn, text::helpOptionText);
    out += text::commandHelpClosing;
    return out;
}

std::string helpText(CommandTable table) {
    std::string out = usageText(table) + "\n";
    for (const Command* command : table) appendEntry(out, command->name, commandColumn, command->summary);
    out += "\n";
    std::vector<std::string_view> listed;
    for (const Command* command : table) {
        for (const Option& option : command->options) {
            // The first command in table order that declares a name supplies its help; a different
            // text under the same name in a later command is not shown.
            if (std::find(listed.begin(), listed.end(), option.name) != listed.end()) {
                continue;
            }
            listed.push_back(option.name);
            appendEntry(out, optionHead(option), optionColumn, option.help);
        }
    }
    out += text::helpClosing;
    return out;
}

void Invocation::parse(std::span<char* const> args, CommandTable table) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // The command's own options are tried before --help and "--". Only a whole argument
        // matches: "-oOUT" is not split into an option and its value.
        const auto option = std::find_if(command_.options.begin(), command_.options.end(),
                                         [arg](const Option& o) { return o.name == arg; });
        if (option != command_.options.end()) {
            if (option->valueName.empty()) {
                // A flag is stored with an empty value, so value() on a given flag returns an
                // empty string, not nullopt.
                given_.emplace_back(option->name, std::string());
            } else {
                if (i + 1 >= args.size()) throw UsageError{fillText(text::needsValue, {arg})};
                // The next argument is taken unexamined: "-o --check" names the output --check.
                // ++i steps over it, or the loop would read it again as an argument of its own.
                given_.emplace_back(option->name, args[++i]);
            }
        } else if (arg == "--help" || arg == "-h") {
            helpAsked_ = true;
            // Returning skips the checks after the loop, so help is given even beside options that
            // exclude each other. A wrong argument before --help is still raised first.
            return;
        } else if (arg == "--") {
            // i is the index of "--" itself, hence the + 1. After it even "-o" is an operand; the
            // break, unlike the return above, still leads to the checks below.
            operands_.insert(operands_.end(), args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
            break;
        } else if (arg.size() > 1 && arg[0] == '-') {
            // Both cases are refused; the table is searched only to choose the message.
            const bool elsewhere = std::any_of(table.begin(), table.end(),
                                               [arg](const Command* c) { return declares(*c, arg); });
            if (elsewhere) throw UsageError{fillText(text::optionOfAnother, {command_.name, arg})};
            throw UsageError{fillText(text::unknownOption, {arg})};
        } else {
            operands_.emplace_back(arg);
        }
    }
    // Checked after the loop, where the order of the options no longer matters. The test for "-"
    // sees the last -o only, so "-o - -o a.png" passes.
    if (has(outOption) && has(checkOption)) throw UsageError{std::string(text::outAndCheck)};
    // "-" names standard input among the operands: as an output it is no file a user wants.
    if (value(outOption) == "-") throw UsageError{std::string(text::outIsDash)};
}

// The reference points into operands_, so it must not outlive the invocation. No operand and two
// operands fail with the same text.
const std::string& Invocation::oneOperand(std::string_view what) const {
    if (operands_.size() != 1) {
        throw UsageError{fillText(text::needsOne, {command_.name, what})};
    }
    return operands_[0];
}

std::optional<std::string> Invocation::optionalOperand(std::string_view what) const {
    if (operands_.size() > 1) {
        throw UsageError{fillText(text::takesOneAtMost, {command_.name, what})};
    }
    if (operands_.empty()) return std::nullopt;
    return operands_[0];
}

// Options are matched by name, not by object, so another Option with the same name finds the same
// entries.
bool Invocation::has(const Option& option) const {
    return std::any_of(given_.begin(), given_.end(),
                       [&option](const auto& g) { return g.first == option.name; });
}

// Searches from the back: "-o a -o b" gives b.
std::optional<std::string> Invocation::value(const Option& option) const {
    const auto last = std::find_if(given_.rbegin(), given_.rend(),
                                   [&option](const auto& g) { return g.first == option.name; });
    if (last == given_.rend()) return std::nullopt;
    return last->second;
}

std::vector<std::string> Invocation::values(const Option& option) const {
    std::vector<std::string> all;
    for (const auto& [name, value] : given_) {
        if (name == option.name) all.push_back(value);
    }
    return all;
}

namespace {

enum class Checked { same, differs, missing };

// How the file at path compares with bytes; a longer file differs. Only a
// name that leads to no file is missing: any other failure to read it is an
// error, the check not made.
Checked compareWith(const std::string& path, std::string_view bytes) {
    struct stat st {};
    // ENOTDIR arises when a part of the path that should be a folder is a file. Other failures go
    // on to the read below.
    if (::stat(path.c_str(), &st) != 0 && (errno == ENOENT || errno == ENOTDIR)) return Checked::missing;
    std::vector<std::uint8_t> current;
    // The expected size serves as the cap, since a file longer than that cannot be equal. Both
    // views carry their size, so NUL bytes in binary output are compared like the rest.
    const bool same =
        readWhole(readFileCapped(path, bytes.size(), current), path) &&
        std::string_view(reinterpret_cast<const char*>(current.data()), current.size()) == bytes;
    return same ? Checked::same : Checked::differs;
}

}  // namespace

// --check comes first and returns without writing; then -o, then standard output. On both writing
// paths the refusals precede the first write, so a refused run leaves the old files as they were.
int Invocation::deliver(std::string_view bytes, Output kind, std::span<const FileWrite> alongside) {
    if (const std::optional<std::string> check = value(checkOption)) {
        // Set to 1 by a difference and not reset. The comparison does not stop at the first stale
        // file, so each one gets its own line.
        int status = 0;
        const auto compare = [&](const std::string& path, std::string_view expected) {
            const Checked checked = compareWith(path, expected);
            if (checked == Checked::same) return;
            printDiagnostic(
                err_,
                fillText(checked == Checked::missing ? text::checkedFileMissing : text::outOfDate, {path}));
            status = 1;
        };
        for (const FileWrite& file : alongside) compare(file.path, file.bytes);
        compare(*check, bytes);
        return status;
    }
    std::vector<FileWrite> files(alongside.begin(), alongside.end());
    if (const std::optional<std::string> out = value(outOption)) {
        files.push_back({*out, bytes});
        refuseInputs(files);
        // Generated files, written as a compiler writes its own: atomically, without waiting for the disk.
        writeFilesAtomic(files, Durability::unsynced, &signalSafeSaves);
        return 0;
    }
    // Asked before the files alongside are written, so that this usage error leaves none of them
    // behind.
    if (kind == Output::binary && ::isatty(::fileno(out_)) == 1) {
        throw UsageError{fillText(text::binaryToTerminal, {command_.name})};
    }
    refuseInputs(files);
    refuseStandardOutputOntoInput();
    if (!files.empty()) writeFilesAtomic(files, Durability::unsynced, &signalSafeSaves);
    // Bytes can sit in the stream's buffer until the flush, so a full disk may show only there; a
    // matching fwrite count is not enough.
    if (std::fwrite(bytes.data(), 1, bytes.size(), out_) != bytes.size() || std::fflush(out_) != 0) {
        throw Error(std::string(text::streamWriteError));
    }
    return 0;
}

// Neither --check nor -o is looked at here: the paths are the caller's own.
int Invocation::deliverFiles(std::span<const FileWrite> files) {
    refuseInputs(files);
    writeFilesAtomic(files, Durability::unsynced, &signalSafeSaves);
    return 0;
}

// A path that cannot be examined is passed over without an error. Device and inode are stored now,
// for comparison at delivery.
void Invocation::noteInput(const std::string& path) {
    struct stat st {};
    const int result = path == "-" ? ::fstat(STDIN_FILENO, &st) : ::stat(path.c_str(), &st);
    // Only a regular file can be replaced by an output; a pipe or a device cannot.
    if (result == 0 && S_ISREG(st.st_mode)) inputs_.push_back({path, st.st_dev, st.st_ino});
}

// The file an output would replace is compared, links followed, with every input.
void Invocation::refuseInputs(std::span<const FileWrite> outputs) const {
    for (const FileWrite& output : outputs) {
        struct stat st {};
        // A path with no file yet has nothing to compare with the inputs.
        if (::stat(output.path.c_str(), &st) != 0) continue;
        for (const Input& input : inputs_) {
            // Inode numbers are unique only within one device, so both must agree. This also finds
            // hard links, which a comparison of names would miss.
            if (input.device == st.st_dev && input.inode == st.st_ino)
                throw Error(fillText(text::outputIsInput, {output.path, inputName(input.path)}));
        }
    }
}

// Standard output redirected onto an input (>> level.txt, 1<> sheet.png)
// would append to it or overwrite it: refused as cat refuses it.
void Invocation::refuseStandardOutputOntoInput() const {
    struct stat st {};
    if (::fstat(::fileno(out_), &st) != 0 || !S_ISREG(st.st_mode)) return;
    for (const Input& input : inputs_) {
        if (input.device == st.st_dev && input.inode == st.st_ino)
            throw Error(fillText(text::inputIsOutput, {inputName(input.path)}));
    }
}

std::string inputName(const std::string& path) {
    return path == "-" ? std::string(text::standardInput) : path;
}

std::vector<std::string> commaItems(const std::string& list) {
    std::vector<std::string> items;
    std::size_t at = 0;
    // With <= a trailing comma yields a last empty item: in "a,b," of size 4, at is 4 after b,
    // which adds "", and then 5, which ends the loop. An empty list gives one empty item.
    while (at <= list.size()) {
        const std::size_t end = std::min(list.find(',', at), list.size());
        items.push_back(list.substr(at, end - at));
        at = end + 1;
    }
    return items;
}

void Invocation::warn(std::string_view text) {
    // The raised text has no "warning: " before it, and the warning is not counted.
    if (has(strictOption)) throw Error(std::string(text));
    ++warnings_;
    printDiagnostic(err_, fillText(text::warningPrefix, {text}));
}

// Has no part in --strict or in the count of warnings.
void Invocation::note(std::string_view text) { printDiagnostic(err_, text); }

std::string escapeControls(std::string_view text) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    // unsigned char keeps c >> 4 within 0 to 15 for bytes from 0x80 up: 0x9B becomes \x9b.
    const auto escape = [&out](unsigned char c) {
        out += "\\x";
        out += hex[c >> 4];
        out += hex[c & 15];
    };
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            // Tab and line feed are escaped too, so a quoted name stays on one line.
            if (c < 0x20 || c == 0x7F) {
                escape(c);
            } else {
                out += static_cast<char>(c);
            }
            ++i;
            continue;
        }
        // A whole UTF-8 sequence passes unless it is a C1 control (U+0080 to U+009F).
        const std::size_t length = c >= 0xC2 && c <= 0xDF   ? 2
                                   : c >= 0xE0 && c <= 0xEF ? 3
                                   : c >= 0xF0 && c <= 0xF4 ? 4
                                                            : 0;
        // The length test comes first and keeps the loop from reading past the end; a sequence cut
        // off there is not whole. Later bytes must have the form 10xxxxxx.
        bool whole = length != 0 && i + length <= text.size();
        for (std::size_t k = 1; whole && k < length; ++k)
            whole = (static_cast<unsigned char>(text[i + k]) & 0xC0) == 0x80;
        // C2 9B is U+009B and is escaped as \xc2\x9b; C2 A0 lies just past the C1 range and
        // passes.
        if (whole && !(c == 0xC2 && static_cast<unsigned char>(text[i + 1]) < 0xA0)) {
            out.append(text.substr(i, length));
            i += length;
            continue;
        }
        // A broken sequence gives up one byte only: in E9 61 the E9 becomes \xe9 and the 61 is
        // read afresh as "a". A C1 control is whole, so both its bytes are escaped.
        const std::size_t bytes = whole ? length : 1;
        for (std::size_t k = 0; k < bytes; ++k) escape(static_cast<unsigned char>(text[i + k]));
        i += bytes;
    }
    return out;
}

void printDiagnostic(std::FILE* err, std::string_view text) {
    // The line end is added after the escaping, which would turn it into \x0a.
    const std::string line = "tuilage-asm: " + escapeControls(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), err);
}

}  // namespace tuilage
