// tolva who: the consoles and commands working in the data folder now, one
// line each: process, user, since when, what it is doing.
#include <sys/stat.h>

#include <CLI/CLI.hpp>
#include <ctime>
#include <iostream>
#include <memory>

#include "commands/command.h"
#include "commands/database_choice.h"
#include "commands/writing_claim.h"
#include "platform/folder_lock.h"

namespace tolva {
namespace {

std::string LocalTime(int64_t since) {
  const std::time_t t = static_cast<std::time_t>(since);
  std::tm tm{};
  char text[32];
  if (localtime_r(&t, &tm) == nullptr || std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &tm) == 0)
    return std::to_string(since);
  return text;
}

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text + " ";
}

int RunWho() {
  // No lock file, no program has worked here: none is made for asking.
  struct stat st;
  std::vector<FolderWorker> workers;
  const bool on_server = !ChosenDatabase().empty();
  if (on_server || ::stat(kFolderLockName, &st) == 0) workers = CommandFolderLock().Workers(".");
  if (workers.empty()) {
    std::cout << (on_server ? "No program is working on this database.\n"
                            : "No program is working in this folder.\n");
    return kExitOk;
  }
  std::cout << Padded("PROCESS", 8) << Padded("USER", 12) << Padded("SINCE", 19) << "DOING\n";
  for (const FolderWorker& w : workers)
    std::cout << Padded(std::to_string(w.pid), 8) << Padded(w.user, 12)
              << Padded(LocalTime(w.since), 19) << w.doing
              << (w.exclusive ? " (alone)" : "") << "\n";
  return kExitOk;
}

}  // namespace

CommandRun DeclareWho(CLI::App&) { return [] { return RunWho(); }; }

}  // namespace tolva
