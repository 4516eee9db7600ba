#include "reports/rounding.h"

#include <gtest/gtest.h>

#include <random>

#include "screen/picture.h"

namespace tolva {
namespace {

// What printing and reading back give, the definition the quick way must
// agree with whenever it answers.
bool PrintedValue(double v, std::string_view mask, double* out) {
  return ParseNumber(FormatNumber(v, mask), mask, out);
}

TEST(RoundForMaskTest, AgreesWithPrintingAndReadingBack) {
  const std::string_view masks[] = {"zzzzzzzzzz9.99S", "zz,zzz,zz9.99S", "zzz,zz9", "z9.99S",
                                    "zzz,zzz,zz9.99S"};
  std::mt19937_64 rng(42);
  std::uniform_real_distribution<double> frac(-1, 1);
  int answered = 0, declined = 0;
  for (std::string_view mask : masks) {
    for (int i = 0; i < 200000; ++i) {
      // Magnitudes from cents to beyond what the masks hold, and sums of
      // cents that land on ties.
      const double v =
          i % 3 == 0   ? frac(rng) * std::pow(10.0, static_cast<int>(rng() % 13))
          : i % 3 == 1 ? static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 200
                       : 0.01 * static_cast<double>(rng() % 100000) + 0.005;
      double quick = 0;
      if (!RoundForMask(v, mask, &quick)) {
        ++declined;
        continue;
      }
      ++answered;
      double printed = 0;
      ASSERT_TRUE(PrintedValue(v, mask, &printed)) << v << " through " << mask;
      ASSERT_EQ(quick, printed) << v << " through " << mask;
    }
  }
  EXPECT_GT(answered, 100000);  // it answers for every value that is not a tie or too large
  EXPECT_GT(declined, 0);
}

TEST(RoundForMaskTest, DeclinesWhereOnlyPrintingCanTell) {
  double out = 0;
  EXPECT_FALSE(RoundForMask(0.015, "zz9.99S", &out));         // a tie in decimal text
  EXPECT_FALSE(RoundForMask(1000.0, "z9.99S", &out));         // asterisks
  EXPECT_FALSE(RoundForMask(-1.0, "zz9.99", &out));           // no sign position
  EXPECT_FALSE(RoundForMask(5e10, "zzzzzzzzzz9.99S", &out));  // too large to be sure
  EXPECT_TRUE(RoundForMask(0.004, "zz9.99S", &out));
  EXPECT_EQ(out, 0.0);
  EXPECT_TRUE(RoundForMask(-12.346, "zz9.99S", &out));
  EXPECT_EQ(out, -12.35);
}

}  // namespace
}  // namespace tolva
