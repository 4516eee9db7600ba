/*
 * Parses the command line, then runs the one command it names or returns no status, which tells
 * the caller that no command was given. The table's entries are declared on the parser first, and
 * each yields a run function bound to the values that parsing fills. Help, version and usage
 * errors end before a database or folder is chosen. Both choices are made before the command runs,
 * since commands work on the current folder.
 */
#include "commands/command_line.h"

#include <unistd.h>

#include <CLI/CLI.hpp>
#include <cerrno>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "commands/command.h"
#include "commands/database_choice.h"
#include "commands/failure.h"
#include "commands/writing_claim.h"

#ifndef TOLVA_VERSION
#define TOLVA_VERSION "unknown"
#endif

namespace tolva {
namespace {

constexpr const char* kAbout =
    "TOL-VA accounts receivable. Without a command it starts the console program "
    "on the data files of the current folder (or of -C DIR).";

// The command the parse stopped in (the program itself when none).
const CLI::App& CommandOf(const CLI::App& app) {
  // The front one is enough, as the parser is set to take at most one command.
  const auto chosen = app.get_subcommands();
  return chosen.empty() ? app : *chosen.front();
}

std::string NameOf(const CLI::App& app, const CLI::App& command) {
  return &command == &app ? app.get_name() : app.get_name() + " " + command.get_name();
}

// For a bad option after "tolva check" the usage names "tolva check" and the hint says "tolva help
// check"; with no command parsed, both speak of the program.
int UsageError(const CLI::App& app, const std::string& message) {
  const CLI::App& command = CommandOf(app);
  Complain() << message << "\n"
             << CLI::Formatter().make_usage(&command, NameOf(app, command))
             << "Run 'tolva help" << (&command == &app ? "" : " " + command.get_name())
             << "' for the options.\n";
  return kExitUsage;
}

}  // namespace

std::optional<int> RunCommandLine(int argc, char** argv) {
  CLI::App app{kAbout, "tolva"};
  app.set_version_flag("--version", std::string("tolva ") + TOLVA_VERSION,
                       "show the version and leave");
  app.set_help_flag("-h,--help", "show this help and leave");
  app.require_subcommand(0, 1);
  app.fallthrough();  // -C after the command as well
  app.get_formatter()->label("SUBCOMMAND", "COMMAND");
  std::string folder;
  app.add_option("-C", folder, "work on the data folder DIR instead of the current one")
      ->type_name("DIR");
  std::string database;
  app.add_option("--database", database,
                 "work on the tables of the PostgreSQL database URI (a libpq connection string "
                 "or URI) instead of a data folder's files; also TOLVA_DATABASE")
      ->type_name("URI");

  const std::span<const CommandEntry> table = CommandTable();
  // These three lists keep the table's order, so one index finds a command's parser, name and run
  // function; an entry must go into all of them.
  std::vector<CommandRun> runs;
  std::vector<CLI::App*> commands;
  std::vector<std::string> names;
  for (const CommandEntry& entry : table) {
    CLI::App* command = app.add_subcommand(entry.name, entry.summary)->group("Commands");
    runs.push_back(entry.declare(*command));
    commands.push_back(command);
    names.emplace_back(entry.name);
  }
  std::string topic;
  CLI::App* help = app.add_subcommand("help", "show the options of a command")->group("Commands");
  // Needs the names gathered above. As help itself is not among them, "tolva help help" is a usage
  // error.
  help->add_option("command", topic, "the command")->check(CLI::IsMember(names));

  try {
    app.parse(argc, argv);
  } catch (const CLI::CallForHelp& e) {
    // CLI11 derives its help and version requests from ParseError, so they are caught ahead of it;
    // otherwise they would end as usage errors with status 2.
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    return UsageError(app, e.what());
  }

  if (help->parsed()) {
    // Without a topic no name matches, and the program's own help is shown.
    const CLI::App* about = &app;
    for (size_t i = 0; i < names.size(); ++i)
      if (names[i] == topic) about = commands[i];
    // (App::help of the program would show the help command's own help.)
    std::cout << app.get_formatter()->make_help(about, NameOf(app, *about),
                                                CLI::AppFormatMode::Normal);
    return kExitOk;
  }
  if (!database.empty()) ChooseDatabase(database);
  // Done even when no command follows, so the caller goes on in the chosen folder.
  if (!folder.empty() && chdir(folder.c_str()) != 0) {
    Complain() << "cannot work in " << folder << ": " << std::strerror(errno) << "\n";
    return kExitFailed;
  }
  for (size_t i = 0; i < commands.size(); ++i)
    if (commands[i]->parsed()) {
      // A database that cannot be reached ends the run before the command is listed or started.
      if (!DatabaseReachable()) return kExitFailed;
      // Listed by `tolva who` while it runs; `who` itself is not.
      if (names[i] != "who") SayCommandDoing(names[i]);
      return runs[i]();
    }
  return std::nullopt;
}

}  // namespace tolva
