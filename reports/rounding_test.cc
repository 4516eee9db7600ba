#include "reports/rounding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <limits>
#include <random>
#include <vector>

#include "base/money.h"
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

// The quick way and the definition held together: over arbitrary cents,
// ties and the limits, an amount prints as its cents (Cents::Round), reads
// back as their double (Cents::amount), and the quick way, when it
// answers, gives those cents and that double; a running total in units
// plus an amount in cents is the sum of the cents.
TEST(RoundForMaskTest, AgreesWithTheCentsAnAmountPrintsAs) {
  constexpr std::string_view kField = "zzzzzz9.99S";  // an amount field
  constexpr std::string_view kWide = "zzzzzzzzzzzz9.99S";
  std::vector<double> values = {
      87.15, 65.44, 0.07, 143.32, -87.15, -65.44, -0.07, -143.32, 459.95 - 250 - 89.95,
      1.4210854715202004e-14, -0.004, 0.004,
      0.005, -0.005, 0.015, -0.015, 2.675, -2.675, 1.005, -143.325,  // ties
      9999999.99, -9999999.99, 9999999.994, 9999999.995, -9999999.995, 10000000.0,
      999999999.99, 1e9 - 0.005, 1e11, -1e11, 1e15, 1e300,
      std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
      std::numeric_limits<double>::min(), std::numeric_limits<double>::denorm_min(),
      std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity(),
      std::numeric_limits<double>::quiet_NaN()};
  // Running sums of cents (a total a printout adds), ties between two
  // cents, just below them, and thirds.
  std::mt19937_64 rng(11);
  double total = 0;
  for (int i = 0; i < 20000; ++i) {
    total += static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 100;
    const double tie =
        static_cast<double>(static_cast<int64_t>(rng() % 2000000001) - 1000000000) / 100 + 0.005;
    for (double v : {total, tie, std::nextafter(tie, 0.0), total / 3}) values.push_back(v);
  }
  int answered = 0;
  for (std::string_view mask : {kField, kWide}) {
    const MaskRounding m = RoundingOf(mask);
    for (double v : values) {
      const Cents cents = Cents::Round(v);
      const int64_t magnitude = cents.count() < 0 ? -cents.count() : cents.count();
      double shown = 0;
      const bool printed = ParseNumber(FormatNumber(v, mask), mask, &shown);
      ASSERT_EQ(printed, std::isfinite(v) && magnitude < m.limit)
          << std::setprecision(17) << v << " through " << mask;
      if (printed) {
        ASSERT_EQ(cents.count(), std::llround(shown * 100)) << std::setprecision(17) << v;
        ASSERT_EQ(cents.amount(), shown) << std::setprecision(17) << v << " through " << mask;
      }
      double quick = 0;
      int64_t units = 0;
      if (!RoundForMask(v, m, &quick, &units)) continue;
      ++answered;
      ASSERT_TRUE(printed) << std::setprecision(17) << v << " through " << mask;
      ASSERT_EQ(units, cents.count()) << std::setprecision(17) << v << " through " << mask;
      ASSERT_EQ(quick, cents.amount()) << std::setprecision(17) << v << " through " << mask;
      // An amount in cents added to the total so far.
      const Cents amount(static_cast<int64_t>(rng() % 2000001) - 1000000);
      int64_t sum = 0;
      if (AddWholeUnits(units, amount.amount(), m, &sum)) {
        ASSERT_EQ(sum, cents.count() + amount.count()) << std::setprecision(17) << v;
        ASSERT_EQ(Cents::Round(UnitsValue(units, m) + amount.amount()).count(), sum)
            << std::setprecision(17) << v;
      }
    }
  }
  EXPECT_GT(answered, static_cast<int>(values.size()) * 3 / 4);  // all but ties and the too large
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

// A total in whole units plus an amount gives, when it answers, the units
// that rounding the sum of the doubles gives; it answers for every amount
// in whole units (or within a hair of them) whose sum the mask shows, and
// for no amount with a fraction of a unit.
TEST(AddWholeUnitsTest, AgreesWithRoundingTheSumOfTheDoubles) {
  const std::string_view masks[] = {"zzz,zzz,zz9.99S", "zz,zzz,zz9.99S", "zzz9.99", "zzzz9",
                                    "zz9.999S"};
  // Offsets from a whole number of units: within the tolerance, then not.
  constexpr double kNear[] = {0, 1e-9, -1e-9, 3e-5, -3e-5};
  constexpr double kOff[] = {1e-3, -1e-3, 0.5, -0.5, 0.25, 0.999};
  std::mt19937_64 rng(11);
  for (std::string_view mask : masks) {
    const MaskRounding m = RoundingOf(mask);
    const int64_t most = std::min<int64_t>(m.limit, kQuickUnits) - 1;
    for (int i = 0; i < 300000; ++i) {
      // Totals anywhere up to the limits, near them and near zero.
      const int64_t span = i % 4 == 0 ? 100 : i % 4 == 1 ? 100000 : most;
      const int64_t units = static_cast<int64_t>(rng() % (2 * span + 1)) - span;
      const int64_t k = static_cast<int64_t>(rng() % (2 * span + 1)) - span;
      const bool near = i % 3 != 0;
      const double offset = near ? kNear[rng() % 5] : kOff[rng() % 6];
      const double amount = (static_cast<double>(k) + offset) / m.scale;
      const double total = UnitsValue(units, m);
      double rounded = 0;
      int64_t by_doubles = 0;
      const bool quick = RoundForMask(total + amount, m, &rounded, &by_doubles);
      const int64_t exact = units + k;
      const bool shown = (exact < 0 ? -exact : exact) <= most && (exact >= 0 || m.sign);
      int64_t sum = 0;
      const bool answered = AddWholeUnits(units, amount, m, &sum);
      ASSERT_EQ(answered, near && shown) << units << " + " << amount << " through " << mask;
      if (!answered) continue;
      ASSERT_TRUE(quick) << units << " + " << amount << " through " << mask;
      ASSERT_EQ(sum, by_doubles) << units << " + " << amount << " through " << mask;
      ASSERT_EQ(UnitsValue(sum, m), rounded);
    }
  }
}

TEST(AddWholeUnitsTest, DeclinesBeyondWhatTheMaskShows) {
  const MaskRounding big = RoundingOf("zzz,zzz,zz9.99S");
  const MaskRounding unsigned_mask = RoundingOf("zzz9.99");
  const MaskRounding wide = RoundingOf("zzzzzzzzzzzz9.99S");
  const struct {
    const char* what;
    const MaskRounding& mask;
    int64_t units;
    double amount;
    bool answers;
    int64_t sum;
  } kCases[] = {
      {"cents", big, 8995, 33.33, true, 12328},
      {"to zero", big, 7, -0.07, true, 0},
      {"below zero", big, 7, -143.32, true, -14325},
      {"the largest the mask shows", big, 99'999'999'900, 0.99, true, 99'999'999'999},
      {"one cent beyond", big, 99'999'999'999, 0.01, false, 0},
      {"beyond, negative", big, -99'999'999'999, -0.01, false, 0},
      {"half a cent", big, 100, 0.005, false, 0},
      {"a thousandth of a cent off", big, 100, 0.01001, false, 0},
      {"a hair off a cent", big, 100, 0.01 + 1e-12, true, 101},
      {"a third", big, 100, 1.0 / 3, false, 0},
      {"not a number", big, 100, std::nan(""), false, 0},
      {"below zero without a sign", unsigned_mask, 7, -0.08, false, 0},
      {"zero without a sign", unsigned_mask, 7, -0.07, true, 0},
      {"beyond the mask", unsigned_mask, 999'999, 0.01, false, 0},
      {"too large to be sure on a wider mask", wide, 99'999'999'999, 0.01, false, 0},
      {"below that on a wider mask", wide, 99'999'999'998, 0.01, true, 99'999'999'999},
  };
  for (const auto& c : kCases) {
    int64_t sum = 0;
    EXPECT_EQ(AddWholeUnits(c.units, c.amount, c.mask, &sum), c.answers) << c.what;
    if (c.answers) {
      EXPECT_EQ(sum, c.sum) << c.what;
    }
  }
}

}  // namespace
}  // namespace tolva
