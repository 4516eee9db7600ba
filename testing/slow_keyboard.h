// A keyboard whose operator types slowly: no key is waiting when a
// procedure looks ahead, so it does the work it leaves undone while keys
// are typed ahead (a table's locator searches after every character). From
// `ahead_after` keys handed out on, every scripted key is typed ahead.
#pragma once

#include <cstddef>

#include "testing/fake_platform.h"

namespace tolva::testing {

class SlowKeyboard : public ScriptedKeyboard {
 public:
  int NextKey() override {
    ++taken_;
    return ScriptedKeyboard::NextKey();
  }
  int PeekKey() override { return taken_ >= ahead_after ? ScriptedKeyboard::PeekKey() : 0; }
  size_t ahead_after = static_cast<size_t>(-1);

 private:
  size_t taken_ = 0;
};

}  // namespace tolva::testing
