/*
 * Hands out scripted keys and captures printed bytes, counting overruns and print runs as it goes.
 */
#include "testing/fake_platform.h"

#include "platform/key_codes.h"

namespace tolva::testing {

int ScriptedKeyboard::NextKey() {
  int key = kKeyCtrlEsc;
  if (keys_.empty()) {
    ++overrun_;
  } else {
    key = keys_.front();
    keys_.pop_front();
  }
  // The key has already left the queue, so pending() no longer counts it.
  if (on_key) on_key(key);
  return key;
}

bool CapturePrinter::Write(std::string_view data, std::string* reason) {
  if (fail_writes > 0) {
    --fail_writes;
    *reason = fail_reason;
    return false;
  }
  // A failed write starts no run.
  if (!in_run_) {
    in_run_ = true;
    ++runs;
  }
  bytes.append(data);
  return true;
}

bool CapturePrinter::EndRun(std::string*) {
  in_run_ = false;
  return true;
}

}  // namespace tolva::testing
