// The real devices behind the platform interfaces: the terminal (console,
// keyboard and the way out), its bell as the speaker, the system clock and
// the printer chosen by $TOLVA_PRINTER (see printer_factory.h).
#pragma once

#include <memory>

#include "platform/platform.h"
#include "platform/printer.h"
#include "platform/system_clock.h"
#include "terminal/terminal.h"
#include "terminal/terminal_speaker.h"

namespace tolva {

class RealPlatform {
 public:
  // Takes over the terminal (see Terminal) and picks the printer.
  RealPlatform();
  // Puts the terminal back.
  ~RealPlatform();
  RealPlatform(const RealPlatform&) = delete;
  RealPlatform& operator=(const RealPlatform&) = delete;

  // The devices, valid as long as this object.
  Platform& platform() { return platform_; }

 private:
  Terminal terminal_;
  TerminalSpeaker speaker_;
  SystemClock clock_;
  std::unique_ptr<Printer> printer_;
  Platform platform_;
};

}  // namespace tolva
