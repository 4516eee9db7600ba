/*
 * Checks the text helpers at their edges: odd padding, text too long, empty or exactly as wide.
 */
#include <gtest/gtest.h>

#include "screen/screen.h"

namespace tolva {
namespace {

TEST(TextTest, Centre) {
  EXPECT_EQ(Centre("Record will be Added", 30), "     Record will be Added     ");
  EXPECT_EQ(Centre("ab", 5), " ab  ");  // the odd blank goes right
  EXPECT_EQ(Centre("abcdef", 4), "abcd");
  EXPECT_EQ(Centre("", 3), "   ");
  EXPECT_EQ(Centre("abc", 3), "abc");
}

TEST(TextTest, UpperAndTrimRight) {
  // Where char is signed, \x84 is negative; the a-z range test still leaves it alone.
  EXPECT_EQ(Upper("abz AZ 09 \x84"), "ABZ AZ 09 \x84");
  EXPECT_EQ(TrimRight("ab c   "), "ab c");
  EXPECT_EQ(TrimRight("   "), "");
  EXPECT_EQ(TrimRight(" a"), " a");
}

}  // namespace
}  // namespace tolva
