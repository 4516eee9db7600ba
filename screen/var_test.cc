/*
 * Exercises Var on local variables: text is cut and padded, numbers are rounded and held within
 * each type's range, and FormatVar turns both into field text. Each Var points at its local, so
 * the tests can write through the reference and read the variable directly.
 */
#include "screen/var.h"

#include <gtest/gtest.h>

#include <limits>

#include "base/day_number.h"
#include "screen/picture.h"

namespace tolva {
namespace {

TEST(VarTest, StringsCutAndPad) {
  Str<5> s;
  const Var v(s);
  v.SetText("ABCDEFG");
  EXPECT_EQ(v.text(), "ABCDE");
  v.SetText("AB");
  EXPECT_EQ(v.text(), "AB   ");
  // A string variable has no numeric value, whatever its text.
  EXPECT_EQ(v.number(), 0);
  v.Clear();
  EXPECT_EQ(v.text(), "     ");
}

TEST(VarTest, NumbersByType) {
  int16_t i16 = 0;
  int32_t i32 = 0;
  int64_t i64 = 0;
  uint8_t u8 = 0;
  double real = 0;
  for (const Var v : {Var(i16), Var(i32), Var(i64), Var(u8)}) {
    v.SetNumber(2.5);  // whole-number variables round half away from zero
    EXPECT_EQ(v.integer(), 3);
    EXPECT_EQ(v.number(), 3);
    EXPECT_TRUE(v.text().empty());
    v.Clear();
    EXPECT_EQ(v.integer(), 0);
  }
  const Var r(real);
  r.SetNumber(-2.5);
  EXPECT_EQ(r.number(), -2.5);
  // The stored -2.5 is unchanged; only the integer reading rounds it, away from zero.
  EXPECT_EQ(r.integer(), -3);
  // Out of range values stop at the type's limits instead of wrapping.
  Var(i16).SetNumber(1e9);
  EXPECT_EQ(i16, std::numeric_limits<int16_t>::max());
  Var(u8).SetNumber(-4);
  EXPECT_EQ(u8, 0);
}

TEST(VarTest, FormatVarShowsWhatTheFieldShows) {
  Str<8> name("SMITH");
  double amount = -12.345;
  int32_t date = DayNumber(1990, 1, 5);
  int64_t phone = 5551234;
  int16_t mode = 2;
  EXPECT_EQ(FormatVar(Var(name), Picture::String(5)), "SMITH");
  EXPECT_EQ(FormatVar(Var(name), Picture::String(3)), "SMI");
  EXPECT_EQ(FormatVar(Var(name), Picture::String(10)), "SMITH     ");
  EXPECT_EQ(FormatVar(Var(amount), kPicAmount), "     12.35-");
  EXPECT_EQ(FormatVar(Var(date), kPicDate), " 1/05/90");
  // Day number 0 stands for no date and shows as blanks between the slashes.
  date = 0;
  EXPECT_EQ(FormatVar(Var(date), kPicDate), "  /  /  ");
  // Seven digits leave three places of the pattern over, which fill with zeros.
  EXPECT_EQ(FormatVar(Var(phone), kPicPhone), "(000)555-1234");
  EXPECT_EQ(FormatVar(Var(mode), Picture::String(3)), "2  ");
}

}  // namespace
}  // namespace tolva
