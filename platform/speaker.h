// The speaker: a beep of a frequency (Hz) and a duration (clock ticks).
#pragma once

namespace tolva {

class Speaker {
 public:
  virtual ~Speaker() = default;
  virtual void Beep(int frequency, int duration) = 0;
};

}  // namespace tolva
