/*
 * Fills a Platform with pointers to this object's own stub devices, so that Platform must not
 * outlive it; the printer is the caller's and its pointer is stored as given.
 */
#include "platform/headless_platform.h"

#include <cstdio>
#include <cstdlib>

#include "platform/key_codes.h"

namespace tolva {

HeadlessPlatform::HeadlessPlatform(Printer* printer, Clock* clock) {
  platform_.console = &console_;
  platform_.keyboard = &keyboard_;
  platform_.speaker = &speaker_;
  platform_.clock = clock != nullptr ? clock : &clock_;
  platform_.printer = printer;
  platform_.terminator = &terminator_;
}

int HeadlessPlatform::NoOperator::NextKey() { return kKeyCtrlEsc; }

void HeadlessPlatform::ProcessEnd::Exit(int status) {
  std::fflush(nullptr);
  std::exit(status);
}

}  // namespace tolva
