// The devices the program runs on, bundled so that the program context holds
// one object and tests can install doubles for each.
#pragma once

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit.h"
#include "platform/folder_lock.h"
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
  // The claims of the data folder, shared with the other programs working
  // in it; none (a program alone, as in most tests) when null.
  FolderLock* folder_lock = nullptr;
  const char* folder = ".";
  // How long a save waits for another program's run or save before it
  // tells the operator it was not made (TOLVA_SAVE_WAIT seconds).
  int save_wait_ms = 30000;
};

}  // namespace tolva
