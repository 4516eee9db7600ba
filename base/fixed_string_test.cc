#include "base/fixed_string.h"

#include <gtest/gtest.h>

namespace tolva {
namespace {

TEST(FixedString, PadsCutsAndComparesInCodeOrder) {
  Str<5> s("A1");
  EXPECT_EQ(s.view(), "A1   ");
  EXPECT_EQ(s.trimmed(), "A1");
  s = "1234567";
  EXPECT_EQ(s.view(), "12345");
  EXPECT_TRUE(Str<5>().blank());
  // Blank sorts below digits and letters: "12" < "12000" < "2".
  EXPECT_LT(Str<5>("12"), Str<5>("12000"));
  EXPECT_LT(Str<5>("12000"), Str<5>("2"));
  // Bytes compare unsigned: code-page characters above 127 sort last.
  EXPECT_LT(Str<1>("z"), Str<1>("\x82"));
}

}  // namespace
}  // namespace tolva
