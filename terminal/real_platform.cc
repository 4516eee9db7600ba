#include "terminal/real_platform.h"

#include <csignal>

#include <stdlib.h>

#include "printers/printer_factory.h"

namespace tolva {

RealPlatform::RealPlatform()
    : speaker_(terminal_), printer_(MakePrinter(getenv("TOLVA_PRINTER"))) {
  platform_.console = &terminal_;
  platform_.keyboard = &terminal_;
  platform_.speaker = &speaker_;
  platform_.clock = &clock_;
  platform_.printer = printer_.get();
  platform_.terminator = &terminal_;
  // A write past the file-size limit must fail as a full disk does (and end
  // in the fatal error report with the files rolled back), not kill the
  // program where it stands.
  signal(SIGXFSZ, SIG_IGN);
}

RealPlatform::~RealPlatform() = default;

}  // namespace tolva
