// The program entry: a command named on the command line runs and ends the
// program (commands/command_line.h); otherwise it claims the data folder,
// puts the real devices behind the platform interfaces, builds the context
// on the current directory and runs TOLVA.
#include "commands/command_line.h"
#include "context/context.h"
#include "menus/menus.h"
#include "platform/folder_claim.h"
#include "platform/folder_lock_file.h"
#include "terminal/real_platform.h"

int main(int argc, char** argv) {
  // A command that writes claims the folder itself; -C without a
  // command has made its folder the current one by the time this returns.
  if (argc > 1) {
    if (std::optional<int> status = tolva::RunCommandLine(argc, argv)) return *status;
  }
  // Before the terminal is set up, so that a refused copy's one line is
  // left on a normal screen. Held until the process ends.
  tolva::FileFolderLock folder_lock;
  if (int refused = tolva::ClaimFolder(folder_lock, ".", stderr)) return refused;
  tolva::RealPlatform real;  // sets up the terminal; restores it on exit
  tolva::Context ctx(real.platform(), ".");
  int status = tolva::TOLVA(ctx);
  real.platform().terminator->Exit(status);
}
