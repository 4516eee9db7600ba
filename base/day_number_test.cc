/*
 * Pins the day count to known dates, then checks its limits, the leap rule and the window for
 * two-digit years. The known dates fix where the count starts; the walk over the whole range shows
 * that it has no gaps or repeats and that both conversions agree on each day.
 */
#include "base/day_number.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(DayNumberTest, KnownDates) {
  struct Case {
    int y, m, d;
    int32_t n;
  };
  // 1900 is no leap year, so 28 February and 1 March are neighbours (36221, 36222); in 2000 the
  // 29th takes 72746 and March starts at 72747.
  const Case cases[] = {
      {1801, 1, 1, 4},          {1901, 1, 1, 36528},
      {2099, 12, 31, 109211},   {1900, 2, 28, 36221},
      {1900, 3, 1, 36222},      {2000, 2, 29, 72746},
      {2000, 3, 1, 72747},      {1990, 1, 5, 69039},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DayNumber(c.y, c.m, c.d), c.n) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(CivilFromDay(c.n), (CivilDate{c.y, c.m, c.d})) << c.n;
  }
}

TEST(DayNumberTest, InvalidDatesAndOutOfRange) {
  EXPECT_EQ(DayNumber(1990, 2, 29), 0);
  EXPECT_EQ(DayNumber(1900, 2, 29), 0);
  EXPECT_EQ(DayNumber(1990, 4, 31), 0);
  EXPECT_EQ(DayNumber(1990, 13, 1), 0);
  EXPECT_EQ(DayNumber(1990, 0, 1), 0);
  EXPECT_EQ(DayNumber(1990, 1, 0), 0);
  // By plain counting this would be day 3, but dates are valid only from 1 January 1801, day 4.
  EXPECT_EQ(DayNumber(1800, 12, 31), 0);
  EXPECT_EQ(DayNumber(2100, 1, 1), 0);
  EXPECT_EQ(CivilFromDay(0), CivilDate{});
  EXPECT_EQ(CivilFromDay(3), CivilDate{});
  EXPECT_EQ(CivilFromDay(kLastDay + 1), CivilDate{});
  EXPECT_EQ(CivilFromDay(-5), CivilDate{});
}

TEST(DayNumberTest, LeapRule) {
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2000, 2), 29);
  EXPECT_EQ(DaysInMonth(1996, 2), 29);
  EXPECT_EQ(DaysInMonth(1990, 2), 28);
  EXPECT_EQ(DaysInMonth(1990, 12), 31);
  EXPECT_EQ(DaysInMonth(1990, 11), 30);
  EXPECT_EQ(DaysInMonth(1990, 13), 0);
}

TEST(DayNumberTest, EveryDayRoundTripsInOrder) {
  CivilDate prev = CivilFromDay(kFirstDay);
  ASSERT_EQ(prev, (CivilDate{1801, 1, 1}));
  for (int32_t n = kFirstDay + 1; n <= kLastDay; ++n) {
    const CivilDate d = CivilFromDay(n);
    // ASSERT stops at the first bad day; one slip could otherwise be reported for thousands of
    // days after it.
    ASSERT_EQ(DayNumber(d.year, d.month, d.day), n);
    // Consecutive day numbers are consecutive calendar days.
    const bool next_day = d.year == prev.year && d.month == prev.month &&
                          d.day == prev.day + 1;
    const bool next_month = d.day == 1 &&
                            prev.day == DaysInMonth(prev.year, prev.month) &&
                            ((d.year == prev.year && d.month == prev.month + 1) ||
                             (d.year == prev.year + 1 && d.month == 1 &&
                              prev.month == 12));
    ASSERT_TRUE(next_day || next_month) << n;
    prev = d;
  }
  EXPECT_EQ(prev, (CivilDate{2099, 12, 31}));
}

TEST(DayNumberTest, TwoDigitYearWindow) {
  struct Case {
    int yy, current, full;
  };
  // The window starts 79 years back. For 2026 that is 1947, so 47 is its first year and 46 its
  // last, 2046; for 1920 it is 1841, so 41 gives 1841 and 40 gives 1940.
  const Case cases[] = {
      {5, 2026, 2005},  {46, 2026, 2046}, {47, 2026, 1947}, {99, 2026, 1999},
      {0, 2026, 2000},  {26, 2026, 2026}, {5, 1920, 1905},  {40, 1920, 1940},
      {41, 1920, 1841}, {99, 1920, 1899}, {90, 1990, 1990}, {10, 1990, 2010},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ExpandTwoDigitYear(c.yy, c.current), c.full)
        << c.yy << " in " << c.current;
  }
}

}  // namespace
}  // namespace tolva
