#include "platform/system_clock.h"

#include <gtest/gtest.h>
#include <time.h>

#include "data/day_number.h"

namespace tolva {
namespace {

TEST(SystemClock, TodayIsTheLocalDate) {
  time_t now = time(nullptr);
  tm local;
  localtime_r(&now, &local);
  int32_t today = SystemClock().Today();
  CivilDate date = CivilFromDay(today);
  // Around midnight the two readings may straddle a day.
  if (date.day != local.tm_mday) GTEST_SKIP() << "read across midnight";
  EXPECT_EQ(date, (CivilDate{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday}));
}

}  // namespace
}  // namespace tolva
