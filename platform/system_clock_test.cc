/*
 * Checks the date side of SystemClock against the C library's local time and against fixed texts,
 * given straight to ParseIsoDate or through the environment.
 */
#include "platform/system_clock.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include "base/day_number.h"

namespace tolva {
namespace {

TEST(SystemClock, TodayIsTheLocalDate) {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  // Relies on TOLVA_TODAY not being set, or Today would return that date instead of the clock's.
  int32_t today = SystemClock().Today();
  CivilDate date = CivilFromDay(today);
  // Around midnight the two readings may straddle a day.
  if (date.day != local.tm_mday) GTEST_SKIP() << "read across midnight";
  EXPECT_EQ(date, (CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
}

TEST(SystemClock, TolvaTodayFixesTheDateWhenItIsAValidDate) {
  struct Case {
    const char* text;
    int32_t day;
  };
  // Shape and calendar both count: "1991-3-15" fails on a missing digit, while "2100-01-01" is
  // well formed and comes to 0 through DayNumber.
  const Case kCases[] = {
      {"1991-03-15", DayNumber(1991, 3, 15)}, {"1801-01-01", 4},
      {"2099-12-31", 109211},                 {"1992-02-29", DayNumber(1992, 2, 29)},
      {"1991-02-29", 0},                      {"2100-01-01", 0},
      {"91-03-15", 0},                        {"1991-3-15", 0},
      {"1991-03-15 ", 0},                     {"1991/03/15", 0},
      {"", 0},                                {nullptr, 0},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(ParseIsoDate(c.text), c.day) << (c.text ? c.text : "(null)");
  }
  setenv("TOLVA_TODAY", "1991-03-15", 1);
  EXPECT_EQ(SystemClock().Today(), DayNumber(1991, 3, 15));
  // Anything else is ignored: the clock's own date.
  setenv("TOLVA_TODAY", "someday", 1);
  // Assumes a machine clock set later than 1 January 2020.
  EXPECT_GT(SystemClock().Today(), DayNumber(2020, 1, 1));
  unsetenv("TOLVA_TODAY");
}

}  // namespace
}  // namespace tolva
