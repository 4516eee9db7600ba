// Progress of a long command on stderr: a count that updates in place
// ("export: 120000 of 1000000 records"), drawn only when stderr is a
// terminal and cleared when the work ends, so that nothing of it reaches a
// log or a pipe.
//
// A command that is done within about a second shows nothing, and a long
// one redraws a few times a second however often it reports: a line per
// record would cost more than the work on a slow terminal and flicker.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>

#include "platform/progress_terminal.h"

namespace tolva {

class Progress {
 public:
  // Nothing is drawn before `kFirstDraw` has passed since the start, nor
  // sooner than `kRedraw` after the last line.
  static constexpr std::chrono::milliseconds kFirstDraw{1000};
  static constexpr std::chrono::milliseconds kRedraw{250};

  // `what` leads the line ("export"), `unit` follows the count ("records").
  Progress(std::string what, std::string unit, ProgressTerminal& terminal = StderrTerminal());
  ~Progress();  // clears the line
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  // Whether a line may be drawn at all (stderr is a terminal): a caller
  // may skip counting a total nobody will see.
  bool shown() const { return shown_; }
  // `done` of `total` (0: not known). Cheap when nothing is due.
  void Update(int64_t done, int64_t total = 0);

 private:
  std::string what_;
  std::string unit_;
  ProgressTerminal& terminal_;
  bool shown_;
  bool drawn_ = false;
  std::chrono::steady_clock::time_point next_;  // the earliest time to draw
};

}  // namespace tolva
