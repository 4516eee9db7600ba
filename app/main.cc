// The program entry: puts the real devices behind the platform interfaces,
// builds the context on the current directory and runs TOLVA.
#include "app/context.h"
#include "app/procedures.h"
#include "platform/real_platform.h"

int main() {
  tolva::RealPlatform real;  // sets up the terminal; restores it on exit
  tolva::Context ctx(real.platform(), ".");
  int status = tolva::TOLVA(ctx);
  real.platform().terminator->Exit(status);
}
