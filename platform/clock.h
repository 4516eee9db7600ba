// The system clock, as the day number of today (days since 28 December
// 1800; see base/day_number.h).
#pragma once

#include <cstdint>

namespace tolva {

class Clock {
 public:
  virtual ~Clock() = default;
  virtual int32_t Today() = 0;
};

}  // namespace tolva
