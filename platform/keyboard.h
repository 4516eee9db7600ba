// The keyboard, already translated into the program's key codes (see
// key_codes.h). Reading blocks; looking at the waiting key does not.
#pragma once

namespace tolva {

class Keyboard {
 public:
  virtual ~Keyboard() = default;
  // Takes the next key, waiting for one. Ctrl-Break arrives as kKeyCtrlBreak.
  virtual int NextKey() = 0;
  // The key code of the key waiting to be read, without taking it; 0 if none.
  virtual int PeekKey() = 0;
  // Takes the next key, waiting at most `timeout_ms` for one; 0 when none
  // came in time. Without an override it waits as NextKey does.
  virtual int WaitKey(int timeout_ms) {
    (void)timeout_ms;
    return NextKey();
  }
};

}  // namespace tolva
