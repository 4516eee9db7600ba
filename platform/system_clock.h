// The operating system's clock: today's local date as a day number.
#pragma once

#include "platform/clock.h"

namespace tolva {

class SystemClock : public Clock {
 public:
  // Today in the local time zone; 0 if the date lies outside the range of
  // day numbers (1801-2099) or the clock cannot be read.
  int32_t Today() override;
};

}  // namespace tolva
