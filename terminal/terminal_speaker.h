// The speaker of a terminal: every beep rings the terminal's bell, whatever
// its frequency and duration (a terminal has only the one sound).
#pragma once

#include "platform/speaker.h"
#include "terminal/terminal.h"

namespace tolva {

class TerminalSpeaker : public Speaker {
 public:
  // `terminal` must outlive the speaker.
  explicit TerminalSpeaker(Terminal& terminal) : terminal_(terminal) {}
  void Beep(int, int) override { terminal_.Bell(); }

 private:
  Terminal& terminal_;
};

}  // namespace tolva
