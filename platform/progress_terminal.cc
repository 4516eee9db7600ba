/*
 * Supplies the one ProgressTerminal behind StderrTerminal: text goes to stderr and is flushed at
 * each write, so that an unfinished line shows at once; time comes from the steady clock.
 */
#include "platform/progress_terminal.h"

#include <unistd.h>

#include <cstdio>

namespace tolva {
namespace {

class Stderr : public ProgressTerminal {
 public:
  bool IsTerminal() override { return isatty(STDERR_FILENO) == 1; }
  void Write(std::string_view text) override {
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
  }
  std::chrono::steady_clock::time_point Now() override {
    return std::chrono::steady_clock::now();
  }
};

}  // namespace

ProgressTerminal& StderrTerminal() {
  static Stderr terminal;
  return terminal;
}

}  // namespace tolva
