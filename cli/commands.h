// SPDX-License-Identifier: GPL-2.0-or-later
// The table of tuilage-asm's commands, in the order the usage and --help list them.
//
// To add a command: write cli/NAME_command.cpp, which includes this header and
// defines `const Command NAMECommand{name, summary, usage, options, run}`;
// declare it below and add it to commandTable (cli/CMakeLists.txt picks up
// every *_command.cpp). `run` first checks its operands (oneOperand,
// optionalOperand, or its own UsageError) and only then reads files, through
// the readers of cli/inputs.h and cli/listing_options.h or with
// Invocation::noteInput after its own reads, so that no output replaces an
// input; it hands
// its bytes, text or binary, to Invocation::deliver, which does -o, --check and
// standard output (a command writing several files, as tmx its map and image,
// gives the others to deliver as `alongside`: all are written or none), and
// reports warnings with Invocation::warn.
//
// To add an option: list it in the command's `options` array, either a shared
// one from options.h or its own `Option{"--name", "VALUE", "help line"}` (empty
// VALUE for a flag), and read it in `run` with has() or value(). An option that
// several commands take is defined once in options.h, so --help lists it once.
#pragma once

#include "cli/options.h"

namespace tuilage {

extern const Command levelCommand;
extern const Command levelsCommand;
extern const Command tilesCommand;
extern const Command renderCommand;
extern const Command unrenderCommand;
extern const Command tmxCommand;
extern const Command fromtmxCommand;
extern const Command untilesCommand;
extern const Command unlevelCommand;
extern const Command sheetCommand;
extern const Command objectsCommand;
extern const Command tileflagsCommand;

inline constexpr const Command* commandTable[] = {
    &levelCommand,   &levelsCommand,  &tilesCommand,   &renderCommand, &unrenderCommand, &tmxCommand,
    &fromtmxCommand, &untilesCommand, &unlevelCommand, &sheetCommand,  &objectsCommand,  &tileflagsCommand};

}  // namespace tuilage
