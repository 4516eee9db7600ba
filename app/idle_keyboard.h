// The keyboard of a console that shares its folder: before it waits for
// the operator, the files let go of their read locks (DataStore::LetGo),
// so that another console's save need not wait for this one's operator.
#pragma once

#include "data/record_file.h"
#include "platform/keyboard.h"

namespace tolva {

class IdleKeyboard : public Keyboard {
 public:
  IdleKeyboard(Keyboard& keys, DataStore& files) : keys_(keys), files_(files) {}
  int NextKey() override {
    Idle();
    return keys_.NextKey();
  }
  int PeekKey() override { return keys_.PeekKey(); }
  int WaitKey(int timeout_ms) override {
    Idle();
    return keys_.WaitKey(timeout_ms);
  }

 private:
  void Idle() {
    if (keys_.PeekKey() == 0) files_.LetGo();
  }
  Keyboard& keys_;
  DataStore& files_;
};

}  // namespace tolva
