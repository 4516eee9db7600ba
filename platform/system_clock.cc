/*
 * Turns the system's local time into plain integers, a day number for the date and decimal digits
 * for the time. A valid date in the environment overrides the clock for Today, but not for
 * TimeOfDay.
 */
#include "platform/system_clock.h"

#include <stdlib.h>
#include <time.h>

#include "base/day_number.h"

namespace tolva {

int32_t ParseIsoDate(const char* text) {
  if (text == nullptr) return 0;
  int parts[3] = {0, 0, 0};
  const int widths[3] = {4, 2, 2};
  const char* p = text;
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && *p++ != '-') return 0;
    for (int d = 0; d < widths[i]; ++d, ++p) {
      // The closing NUL fails this test too, so p does not run past a short text.
      if (*p < '0' || *p > '9') return 0;
      parts[i] = parts[i] * 10 + (*p - '0');
    }
  }
  if (*p != '\0') return 0;
  return DayNumber(parts[0], parts[1], parts[2]);
}

int32_t SystemClock::Today() {
  if (int32_t fixed = ParseIsoDate(getenv("TOLVA_TODAY")); fixed != 0) return fixed;
  time_t now = time(nullptr);
  tm local;
  if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) {
    return 0;
  }
  return DayNumber(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
}

int32_t SystemClock::TimeOfDay() {
  time_t now = time(nullptr);
  tm local;
  if (now == static_cast<time_t>(-1) || localtime_r(&now, &local) == nullptr) return 0;
  // 14:05:09 becomes 140509; midnight gives 0, as a failed clock does.
  return local.tm_hour * 10000 + local.tm_min * 100 + local.tm_sec;
}

}  // namespace tolva
