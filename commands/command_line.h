// The command line of the program: `tolva` alone, or with -C DIR only,
// starts the console program; `tolva COMMAND ...` runs a command (see
// commands/command.h), `tolva help [COMMAND]`, `--help` and `--version`
// show what there is.
#pragma once

#include <optional>

namespace tolva {

// Parses the arguments and runs the command they name. Returns the exit
// status, or nothing when no command was named: the caller then starts the
// console (in the data folder -C named, which is by then the current
// directory). Usage errors print one line and the usage on stderr (2).
std::optional<int> RunCommandLine(int argc, char** argv);

}  // namespace tolva
