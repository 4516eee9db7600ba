#include "commands/progress.h"

#include <unistd.h>

#include <cstdio>

namespace tolva {

Progress::Progress(std::string what, std::string unit)
    : what_(std::move(what)), unit_(std::move(unit)), shown_(isatty(STDERR_FILENO) == 1) {}

Progress::~Progress() {
  if (drawn_) std::fputs("\r\033[K", stderr);
}

void Progress::Update(int64_t done, int64_t total) {
  if (!shown_) return;
  if (total > 0) {
    std::fprintf(stderr, "\r%s: %lld of %lld %s (%lld%%)\033[K", what_.c_str(),
                 static_cast<long long>(done), static_cast<long long>(total), unit_.c_str(),
                 static_cast<long long>(done * 100 / total));
  } else {
    std::fprintf(stderr, "\r%s: %lld %s\033[K", what_.c_str(), static_cast<long long>(done),
                 unit_.c_str());
  }
  std::fflush(stderr);
  drawn_ = true;
}

}  // namespace tolva
