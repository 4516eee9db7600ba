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
};

}  // namespace tolva
