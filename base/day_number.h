// Day numbers: whole days since 28 December 1800 in the Gregorian calendar
// (1 January 1801 is 4, 31 December 2099 is 109211). 0 means no date.
#pragma once

#include <cstdint>

namespace tolva {

inline constexpr int32_t kFirstDay = 4;        // 1 January 1801
inline constexpr int32_t kLastDay = 109211;    // 31 December 2099

struct CivilDate {
  int year = 0;
  int month = 0;
  int day = 0;
  bool operator==(const CivilDate&) const = default;
};

// Days in `month` (1-12) of `year`, by the Gregorian leap-year rule.
int DaysInMonth(int year, int month);

// The day number of a calendar date, or 0 when the date does not exist or
// lies outside 1 January 1801 .. 31 December 2099.
int32_t DayNumber(int year, int month, int day);

// The calendar date of a day number in the valid range; {0,0,0} otherwise.
CivilDate CivilFromDay(int32_t day_number);

// The full year for a two-digit year typed by the operator: the century
// that puts it between 79 years before and 20 years after `current_year`
// (in 2026, 47-99 mean 1947-1999 and 00-46 mean 2000-2046).
int ExpandTwoDigitYear(int yy, int current_year);

}  // namespace tolva
