/*
 * Holds one process-wide connection string, taken from the environment at first use and replaced
 * by a command-line choice. The checks below pass at once while it is empty; otherwise one tries a
 * connection and the other refuses.
 */
#include "commands/database_choice.h"

#include <cstdlib>

#include "commands/failure.h"
#include "commands/writing_claim.h"
#include "data/pg_folder_lock.h"

namespace tolva {
namespace {

std::string& Choice() {
  static std::string chosen = [] {
    const char* env = std::getenv("TOLVA_DATABASE");
    return std::string(env != nullptr ? env : "");
  }();
  return chosen;
}

}  // namespace

const std::string& ChosenDatabase() { return Choice(); }

void ChooseDatabase(std::string conninfo) { Choice() = std::move(conninfo); }

bool DatabaseReachable() {
  if (ChosenDatabase().empty()) return true;
  std::string why;
  // The cast is unchecked, so the return for a folder must stay ahead of it.
  auto& lock = static_cast<DatabaseFolderLock&>(CommandFolderLock());
  if (lock.Connect(&why)) return true;
  Complain() << "the database cannot be reached: " << why << "\n";
  return false;
}

bool OnFolderOnly(const char* command) {
  if (ChosenDatabase().empty()) return true;
  Complain() << command << " works on a data folder's files, not yet on a database\n";
  return false;
}

}  // namespace tolva
