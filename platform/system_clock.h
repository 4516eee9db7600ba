// The operating system's clock: today's local date as a day number.
#pragma once

#include "platform/clock.h"

namespace tolva {

class SystemClock : public Clock {
 public:
  // Today in the local time zone; 0 if the date lies outside the range of
  // day numbers (1801-2099) or the clock cannot be read.
  //
  // Testing aid: when the environment variable TOLVA_TODAY holds a valid
  // date written YYYY-MM-DD, that date is today instead (end-to-end tests
  // need a date that does not move). Any other value is ignored.
  int32_t Today() override;
  // The local time of day; 0 if the clock cannot be read.
  int32_t TimeOfDay() override;
};

// The day number of a YYYY-MM-DD text (exactly that shape, a date that
// exists in 1801-2099), or 0.
int32_t ParseIsoDate(const char* text);

}  // namespace tolva
