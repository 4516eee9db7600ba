// Ending the process. The real implementation restores the terminal and
// exits; the test double records the status and unwinds to the test.
#pragma once

namespace tolva {

class Terminator {
 public:
  virtual ~Terminator() = default;
  // Restores the terminal and ends the program with `status`.
  [[noreturn]] virtual void Exit(int status) = 0;
  // Puts the terminal back into its normal state for a message on stderr
  // (used by the fatal error path before Exit); harmless when repeated.
  virtual void Restore() = 0;
};

}  // namespace tolva
