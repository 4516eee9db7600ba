#include "platform/system_clock.h"

#include <time.h>

#include "data/day_number.h"

namespace tolva {

int32_t SystemClock::Today() {
  time_t now = time(nullptr);
  tm local;
  if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    return 0;
  }
  return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

}  // namespace tolva
