#include "base/day_number.h"

namespace tolva {
namespace {

// Days from 1 March of year 0 of the proleptic Gregorian calendar; shifting
// the year start to March puts the leap day at the end of the year, so the
// month lengths before it follow a fixed pattern.
int64_t DaysFromCivil(int64_t y, int m, int d) {
  y -= m <= 2;
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const int64_t yoe = y - era * 400;                          // [0, 399]
  const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;  // [0, 146096]
  return era * 146097 + doe;
}

CivilDate CivilFromDays(int64_t z) {
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const int64_t mp = (5 * doy + 2) / 153;
  const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
  return {year, month, day};
}

// Day 0 of the system's count.
const int64_t kEpoch = DaysFromCivil(1800, 12, 28);

bool IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

int DaysInMonth(int year, int month) {
  static constexpr int kLength[12] = {31, 28, 31, 30, 31, 30,
                                      31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  if (month == 2 && IsLeap(year)) return 29;
  return kLength[month - 1];
}

int32_t DayNumber(int year, int month, int day) {
  if (year < 1801 || year > 2099) return 0;
  if (day < 1 || day > DaysInMonth(year, month)) return 0;
  return static_cast<int32_t>(DaysFromCivil(year, month, day) - kEpoch);
}

CivilDate CivilFromDay(int32_t day_number) {
  if (day_number < kFirstDay || day_number > kLastDay) return {};
  return CivilFromDays(kEpoch + day_number);
}

int ExpandTwoDigitYear(int yy, int current_year) {
  if (yy < 0 || yy > 99) return yy;
  // The window holds exactly one year of each two-digit ending.
  const int first = current_year - 79;
  return first + ((yy - first) % 100 + 100) % 100;
}

}  // namespace tolva
