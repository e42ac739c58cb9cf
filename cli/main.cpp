// SPDX-License-Identifier: GPL-2.0-or-later
// tuilage-asm: the editor's listings and level picture from the command line,
// byte for byte as the window makes them, for build pipelines.
#include <cstdio>
#include <new>
#include <span>
#include <string>
#include <string_view>

#include "cli/commands.h"
#include "cli/texts.h"
#include "files/save_signals.h"
#include "platform/error.h"
#include "platform/messages.h"

#ifndef TUILAGE_VERSION
// Stands in when the build defines no version. It has to be a string literal, because main joins
// it to the program name by literal concatenation.
#define TUILAGE_VERSION "0"
#endif

namespace tuilage {
namespace {

const Command& findCommand(std::string_view name) {
    for (const Command* command : commandTable) {
        if (command->name == name) return *command;
    }
    throw UsageError{fillText(text::unknownCommand, {name})};
}

// "help [COMMAND]": the full help, or one command's.
int help(std::span<char* const> args) {
    if (args.size() > 1) throw UsageError{std::string(text::helpTakesOne)};
    const std::string out = args.empty() ? helpText(commandTable) : commandHelpText(findCommand(args[0]));
    std::fputs(out.c_str(), stdout);
    return 0;
}

// checking: set once the command line is read, whether --check was given.
int run(std::span<char* const> args, bool& checking) {
    if (args.empty()) throw UsageError{std::string(text::missingCommand)};
    if (std::string_view(args[0]) == "help") return help(args.subspan(1));
    Invocation invocation(findCommand(args[0]), stdout, stderr);
    invocation.parse(args.subspan(1), commandTable);
    if (invocation.helpAsked()) {
        std::fputs(commandHelpText(invocation.command()).c_str(), stdout);
        return 0;
    }
    checking = invocation.has(checkOption);
    return invocation.command().run(invocation);
}

}  // namespace
}  // namespace tuilage

int main(int argc, char** argv) {
    using namespace tuilage;
    const std::span<char* const> args(argv + 1, argc > 0 ? static_cast<std::size_t>(argc - 1) : 0);
    if (args.size() == 1 && (std::string_view(args[0]) == "--help" || std::string_view(args[0]) == "-h")) {
        std::fputs(helpText(commandTable).c_str(), stdout);
        return 0;
    }
    if (args.size() == 1 && std::string_view(args[0]) == "--version") {
        std::puts("tuilage-asm " TUILAGE_VERSION);
        return 0;
    }
    installSaveSignals();
    // Under --check an error means that the check could not be made: 2, as cmp
    // says, so that a script tells a stale file (1) from a broken build.
    bool checking = false;
    try {
        return run(args, checking);
    } catch (const UsageError& e) {
        printDiagnostic(stderr, e.text);
        std::fputs(usageText(commandTable).c_str(), stderr);
        return 2;
    } catch (const Error& e) {
        printDiagnostic(stderr, withFullStop(e.message()));
        return checking ? 2 : 1;
    } catch (const std::bad_alloc&) {
        printDiagnostic(stderr, withFullStop(text::outOfMemory));
        return checking ? 2 : 1;
    }
}
