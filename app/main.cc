// The program entry: a command named on the command line runs and ends the
// program (commands/command_line.h); otherwise it joins the data folder (or
// the database --database or TOLVA_DATABASE names) beside the other
// consoles working in it, puts the real devices behind the platform
// interfaces, builds the context on the current directory (or on the
// database) and runs TOLVA.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/idle_keyboard.h"
#include "commands/command_line.h"
#include "commands/database_choice.h"
#include "context/context.h"
#include "data/pg_folder_lock.h"
#include "menus/menus.h"
#include "platform/folder_claim.h"
#include "platform/folder_lock_file.h"
#include "terminal/real_platform.h"

namespace {

// TOLVA_SAVE_WAIT: the seconds a save waits for another program (30).
int SaveWaitMs() {
  const char* text = std::getenv("TOLVA_SAVE_WAIT");
  if (text == nullptr || *text == '\0') return 30000;
  char* end = nullptr;
  const double seconds = std::strtod(text, &end);
  if (*end != '\0' || !(seconds > 0) || seconds > 3600) return 30000;
  return static_cast<int>(seconds * 1000);
}

}  // namespace

int main(int argc, char** argv) {
  // A command claims the folder itself; -C without a command has made its
  // folder the current one by the time this returns.
  if (argc > 1) {
    if (std::optional<int> status = tolva::RunCommandLine(argc, argv)) return *status;
  }
  // Before the terminal is set up, so that a refused copy's one line is
  // left on a normal screen. The line in the folder is held until the
  // process ends.
  const std::string& database = tolva::ChosenDatabase();
  tolva::FileFolderLock file_lock;
  tolva::DatabaseFolderLock server_lock(database);
  tolva::FolderLock& folder_lock =
      database.empty() ? static_cast<tolva::FolderLock&>(file_lock) : server_lock;
  if (database.empty()) {
    if (int refused = tolva::JoinFolder(folder_lock, ".", stderr)) return refused;
  } else {
    // One line, never the connection string (it may hold a password).
    std::string why;
    if (!server_lock.Connect(&why)) {
      std::fprintf(stderr, "tolva: the database cannot be reached: %s\n", why.c_str());
      return 1;
    }
    server_lock.SetDoing(".", "menus and tables");
  }
  tolva::RealPlatform real;  // sets up the terminal; restores it on exit
  tolva::Platform& platform = real.platform();
  platform.folder_lock = &folder_lock;
  platform.save_wait_ms = SaveWaitMs();
  tolva::Context ctx(platform, ".");
  if (!database.empty()) ctx.files.UseDatabase(database);
  tolva::IdleKeyboard keys(*platform.keyboard, ctx.files);
  platform.keyboard = &keys;
  int status = tolva::TOLVA(ctx);
  platform.terminator->Exit(status);
}
