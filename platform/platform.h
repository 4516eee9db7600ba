// The devices the program runs on, bundled so that the program context holds
// one object and tests can install doubles for each.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/keyboard.h"
#include "platform/printer.h"
#include "platform/speaker.h"

namespace tolva {

struct Platform {
  Console* console = nullptr;
  Keyboard* keyboard = nullptr;
  Speaker* speaker = nullptr;
  Clock* clock = nullptr;
  Printer* printer = nullptr;
  Terminator* terminator = nullptr;
};

}  // namespace tolva
