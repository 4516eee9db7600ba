// The commands of the command line (tolva COMMAND ...), beside the console
// program that `tolva` alone starts.
//
// Every command is one entry of the command table (commands/command_table.cc)
// and one file here. Its `declare` function adds its arguments and options
// to the command's CLI11 App, binding them to values of its own, and returns
// the function that runs the command with those values once the whole
// command line has been parsed and the data folder chosen (-C). Checks that
// need more than one option throw CLI::ValidationError from a
// parse_complete_callback, so that every usage error reads the same.
//
// What a command's run returns is the exit status:
#pragma once

#include <functional>
#include <span>

namespace CLI {
class App;
}

namespace tolva {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // the work could not be done
inline constexpr int kExitUsage = 2;   // the command line was wrong

using CommandRun = std::function<int()>;

struct CommandEntry {
  const char* name;     // what follows `tolva`
  const char* summary;  // one line for the list of commands
  CommandRun (*declare)(CLI::App& command);
};

// Every command, in the order `tolva --help` lists them.
std::span<const CommandEntry> CommandTable();

// The declare functions of the commands, one file each.
CommandRun DeclarePrint(CLI::App& command);
CommandRun DeclareAging(CLI::App& command);
CommandRun DeclareExport(CLI::App& command);
CommandRun DeclareHistory(CLI::App& command);
CommandRun DeclareUndoPosting(CLI::App& command);
CommandRun DeclareCheck(CLI::App& command);
CommandRun DeclareBackup(CLI::App& command);
CommandRun DeclareImport(CLI::App& command);
CommandRun DeclareWho(CLI::App& command);
CommandRun DeclareJournal(CLI::App& command);
CommandRun DeclareAccount(CLI::App& command);
CommandRun DeclareCopyTo(CLI::App& command);
CommandRun DeclareCopyFrom(CLI::App& command);

}  // namespace tolva
