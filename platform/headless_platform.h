// The devices of a command run from the command line, without the console:
// nothing is shown, no operator answers (every key asked for is Ctrl-Esc,
// which leaves whatever asked), no beep is heard; the clock is the one the
// commands share (the system clock unless given) and the printer the one
// the command chose. Ending the program ends
// the process with the status given.
#pragma once

#include "platform/platform.h"
#include "platform/system_clock.h"

namespace tolva {

class HeadlessPlatform {
 public:
  explicit HeadlessPlatform(Printer* printer, Clock* clock = nullptr);
  HeadlessPlatform(const HeadlessPlatform&) = delete;
  HeadlessPlatform& operator=(const HeadlessPlatform&) = delete;

  Platform& platform() { return platform_; }

 private:
  struct NoConsole : Console {
    void Present(const CellGrid&, const CursorState&) override {}
  };
  struct NoOperator : Keyboard {
    int NextKey() override;
    int PeekKey() override { return 0; }
  };
  struct NoSpeaker : Speaker {
    void Beep(int, int) override {}
  };
  struct ProcessEnd : Terminator {
    [[noreturn]] void Exit(int status) override;
    void Restore() override {}
  };

  NoConsole console_;
  NoOperator keyboard_;
  NoSpeaker speaker_;
  SystemClock clock_;
  ProcessEnd terminator_;
  Platform platform_;
};

}  // namespace tolva
