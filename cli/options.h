// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm's shared command-line handling: the options a command declares,
// parsing them, and writing a command's output, warnings and errors.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/file_io.h"

namespace tuilage {

// A wrong command line: printed with the usage, exit status 2.
struct UsageError {
    std::string text;
};

// One option a command accepts. A value option takes the next argument,
// whatever it looks like; a flag takes none.
struct Option {
    std::string_view name;       // "-o", "--crlf"
    std::string_view valueName;  // "OUT"; empty for a flag
    std::string_view help;       // --help's lines, '\n' between them
};

// The options several commands share, each described once in --help.
inline constexpr Option outOption{"-o", "OUT",
                                  "write to OUT (replaced atomically) instead of standard output"};
inline constexpr Option checkOption{"--check", "FILE",
                                    "write nothing; exit 0 when FILE already holds exactly what would\n"
                                    "be written, 1 when it differs or does not exist, 2 when the check\n"
                                    "could not be made (an input unreadable or malformed), as cmp does"};
inline constexpr Option crlfOption{"--crlf", "", "end lines with CR LF instead of LF"};
inline constexpr Option strictOption{"--strict", "", "make every warning an error: exit 1, nothing written"};
inline constexpr Option sheetOption{"--sheet", "SHEET",
                                    "the tile sheet to draw with or compare with, instead of the\n"
                                    "built-in one"};

class Invocation;

// One row of the command table.
struct Command {
    std::string_view name;
    std::string_view summary;  // --help's lines, '\n' between them
    std::string_view usage;    // what follows "tuilage-asm NAME " in the usage
    std::span<const Option> options;
    // The command's work: may raise UsageError before touching any file,
    // and Error; returns the exit status.
    int (*run)(Invocation&);
};

using CommandTable = std::span<const Command* const>;

// The usage lines, the full --help text (usage, commands, options), and one
// command's help (its usage, summary and options).
std::string usageText(CommandTable table);
std::string helpText(CommandTable table);
std::string commandHelpText(const Command& command);

// What a command works with: its operands, the options it was given, and
// where its output, warnings and errors go.
class Invocation {
public:
    Invocation(const Command& command, std::FILE* out, std::FILE* err)
        : command_(command), out_(out), err_(err) {}

    // Parses args (everything after the command's name): the command's
    // options in any order, "--" ending them; a lone "-" is an operand (standard
    // input). An option of another command is refused as "NAME has no OPTION".
    // "--help" or "-h" ends the parsing: the command's help is asked for.
    void parse(std::span<char* const> args, CommandTable table);
    bool helpAsked() const { return helpAsked_; }

    const Command& command() const { return command_; }
    const std::vector<std::string>& operands() const { return operands_; }
    // Raises "NAME needs one WHAT" unless exactly one operand was given.
    const std::string& oneOperand(std::string_view what) const;
    // Raises "NAME takes one WHAT at most" when more than one was given.
    std::optional<std::string> optionalOperand(std::string_view what) const;

    bool has(const Option& option) const;
    // The value given last for option, if any.
    std::optional<std::string> value(const Option& option) const;
    // Every value given for option, in order.
    std::vector<std::string> values(const Option& option) const;
    // "\r\n" with --crlf, else "\n".
    std::string_view lineEnd() const { return has(crlfOption) ? "\r\n" : "\n"; }

    // Delivers the command's output, bytes exactly as they are (text or
    // binary): compared with --check FILE, written atomically to -o OUT, or
    // written to standard output. Binary bytes are not written to a terminal,
    // where they would only garble it: that is a usage error, nothing written.
    // alongside are further files of the same output, at paths the command
    // makes (from OUT, say): with -o they are written together with OUT, all or
    // nothing, OUT taking its place last; with --check each is compared too;
    // with standard output they are written, all or nothing, before it.
    // Returns the exit status.
    enum class Output { text, binary };
    int deliver(std::string_view bytes, Output kind = Output::text,
                std::span<const FileWrite> alongside = {});

    // Delivers files that make one output with no main file (levels written
    // into a folder): all written, atomically, or none.
    int deliverFiles(std::span<const FileWrite> files);

    // Notes that the command reads path ("-": standard input), so that
    // deliver refuses to write any output over that file, by whatever name:
    // "OUT is the input file PATH; nothing written". The readers of
    // cli/inputs.h and cli/listing_options.h note every file they read.
    void noteInput(const std::string& path);

    // "tuilage-asm: warning: TEXT" on standard error; with --strict the
    // warning is raised as the error TEXT instead, so a command warns before
    // it delivers and a strict run writes nothing.
    void warn(std::string_view text);
    // "tuilage-asm: TEXT" on standard error: what was asked for, not a warning.
    void note(std::string_view text);
    int warnings() const { return warnings_; }

private:
    const Command& command_;
    std::FILE* out_;
    std::FILE* err_;
    std::vector<std::string> operands_;
    // A regular file read, by its name as given and its device and inode.
    struct Input {
        std::string path;
        dev_t device;
        ino_t inode;
    };
    void refuseInputs(std::span<const FileWrite> outputs) const;
    void refuseStandardOutputOntoInput() const;

    std::vector<std::pair<std::string_view, std::string>> given_;
    std::vector<Input> inputs_;
    int warnings_ = 0;
    bool helpAsked_ = false;
};

// How a file is named in a "FILE:LINE: message" text: "-" is "<stdin>".
std::string inputName(const std::string& path);

// An option's comma-separated names, each as given (an empty one too: the caller refuses it).
std::vector<std::string> commaItems(const std::string& list);

// text with every control character written as \xHH (C0, DEL, and the C1
// controls whether in UTF-8 or as stray bytes), so that no quoted file name
// or field can drive the terminal or forge a line.
std::string escapeControls(std::string_view text);

// "tuilage-asm: TEXT" and a line end on err, TEXT escaped by escapeControls.
void printDiagnostic(std::FILE* err, std::string_view text);

}  // namespace tuilage
