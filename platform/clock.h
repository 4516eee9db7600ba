// The system clock: today as a day number (days since 28 December 1800;
// see base/day_number.h) and the time of day.
#pragma once

#include <cstdint>

namespace tolva {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int32_t Today() = 0;
  // The time of day as HHMMSS (143205 for 2:32:05 pm), local time.
  virtual int32_t TimeOfDay() = 0;
};

}  // namespace tolva
