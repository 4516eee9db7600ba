// The program entry: claims the data folder, puts the real devices behind
// the platform interfaces, builds the context on the current directory and
// runs TOLVA.
#include "app/folder_claim.h"
#include "context/context.h"
#include "menus/menus.h"
#include "platform/folder_lock_file.h"
#include "platform/real_platform.h"

int main() {
  // Before the terminal is set up, so that a refused copy's one line is
  // left on a normal screen. Held until the process ends.
  tolva::FileFolderLock folder_lock;
  if (int refused = tolva::ClaimFolder(folder_lock, ".", stderr)) return refused;
  tolva::RealPlatform real;  // sets up the terminal; restores it on exit
  tolva::Context ctx(real.platform(), ".");
  int status = tolva::TOLVA(ctx);
  real.platform().terminator->Exit(status);
}
