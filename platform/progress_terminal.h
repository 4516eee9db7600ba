// Where a command's progress line goes, and what time it is: the real one
// is standard error and the steady clock; a test drives one of its own.
#pragma once

#include <chrono>
#include <string_view>

namespace tolva {

class ProgressTerminal {
 public:
  virtual ~ProgressTerminal() = default;
  virtual bool IsTerminal() = 0;
  virtual void Write(std::string_view text) = 0;
  virtual std::chrono::steady_clock::time_point Now() = 0;
};

// Standard error and the steady clock.
ProgressTerminal& StderrTerminal();

}  // namespace tolva
