/*
 * Redraws a count in place on one terminal line, paced by next_, which the constructor sets and
 * each drawn line moves on.
 */
#include "commands/progress.h"

#include <cstdio>

namespace tolva {

Progress::Progress(std::string what, std::string unit, ProgressTerminal& terminal)
    : what_(std::move(what)),
      unit_(std::move(unit)),
      terminal_(terminal),
      shown_(terminal.IsTerminal()) {
  if (shown_) next_ = terminal_.Now() + kFirstDraw;
}

Progress::~Progress() {
  // If no line was drawn, not even the clearing codes are written.
  if (drawn_) terminal_.Write("\r\033[K");
}

void Progress::Update(int64_t done, int64_t total) {
  if (!shown_) return;
  const auto now = terminal_.Now();
  if (now < next_) return;
  next_ = now + kRedraw;
  char line[256];
  if (total > 0) {
    // The percentage is cut, not rounded: 1001 of 3001 gives 100100 / 3001 = 33. The closing
    // \033[K wipes what a longer line left.
    std::snprintf(line, sizeof line, "\r%s: %lld of %lld %s (%lld%%)\033[K", what_.c_str(),
                  static_cast<long long>(done), static_cast<long long>(total), unit_.c_str(),
                  static_cast<long long>(done * 100 / total));
  } else {
    std::snprintf(line, sizeof line, "\r%s: %lld %s\033[K", what_.c_str(),
                  static_cast<long long>(done), unit_.c_str());
  }
  terminal_.Write(line);
  drawn_ = true;
}

}  // namespace tolva
