/*
 * Pins down how money amounts are rounded, written and read, mostly through tables of cases.
 * Amounts go through a cycle: a double is rounded to cents, the cents are written as text, the
 * text is parsed back, and the cents are turned into a double again, with exact equality expected.
 * Other tables hold the texts the parser must refuse, with the reason for each, and the digit
 * rounding underneath. Seeded random amounts then repeat the cycle over a far wider range. The
 * tests share only the two 64-bit limits and can run in any order.
 */
#include "base/money.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iomanip>
#include <limits>
#include <random>

namespace tolva {
namespace {

// The ends of what a count can hold, reached through Parse or the constructor; Cents::Round stops
// far earlier, at 10^17.
constexpr int64_t kMost = std::numeric_limits<int64_t>::max();
constexpr int64_t kLeast = std::numeric_limits<int64_t>::min();

// An amount on file, the cents it shows as, and their text: the text reads
// back as the cents, and the cents' amount is the double of the text.
TEST(CentsTest, AnAmountsCentsTextAndDouble) {
  struct Case {
    double amount;
    int64_t cents;
    const char* text;
  };
  // 2.675 lies too near a tie for RoundedUnits, so the text decides: 14 digits give
  // 26750000000000, three are kept, and the 5 after them lifts 267 to 268.
  const Case cases[] = {
      {87.15, 8715, "87.15"},
      {65.44, 6544, "65.44"},
      {0.07, 7, "0.07"},
      {143.32, 14332, "143.32"},
      {89.95, 8995, "89.95"},
      {33.33, 3333, "33.33"},
      {-33.33, -3333, "-33.33"},
      {-0.07, -7, "-0.07"},
      {-1234.5, -123450, "-1234.50"},
      {459.95 - 250 - 89.95, 12000, "120.00"},  // 119.99999999999999
      {1.4210854715202004e-14, 0, "0.00"},      // a binary rest
      {-0.004, 0, "0.00"},
      // Ties, half away from zero; in the decimal text, though the double
      // lies below them.
      {0.005, 1, "0.01"},
      {-0.005, -1, "-0.01"},
      {0.015, 2, "0.02"},
      {-0.015, -2, "-0.02"},
      {2.675, 268, "2.68"},
      {-2.675, -268, "-2.68"},
      {1.005, 101, "1.01"},
      {-143.325, -14333, "-143.33"},
      // The largest an amount field holds, and the tie above it.
      {9999999.99, 999999999, "9999999.99"},
      {-9999999.99, -999999999, "-9999999.99"},
      {9999999.995, 1000000000, "10000000.00"},
      {123456789012.34, 12345678901234, "123456789012.34"},
      // Far past any field the count stops at 10^17; not a number is none.
      {1e300, 100'000'000'000'000'000, "1000000000000000.00"},
      {-std::numeric_limits<double>::infinity(), -100'000'000'000'000'000, "-1000000000000000.00"},
      {std::numeric_limits<double>::quiet_NaN(), 0, "0.00"},
  };
  for (const Case& c : cases) {
    // Seventeen digits tell neighbouring doubles apart in a failure message, where the default six
    // would show 119.99999999999999 as 120.
    EXPECT_EQ(Cents::Round(c.amount).count(), c.cents) << std::setprecision(17) << c.amount;
    EXPECT_EQ(Cents::Round(c.amount).text(), c.text) << std::setprecision(17) << c.amount;
    const ParsedCents read = Cents::Parse(c.text);
    EXPECT_TRUE(read) << c.text;
    EXPECT_EQ(read.cents, Cents(c.cents)) << c.text;
    EXPECT_EQ(Cents(c.cents).amount(), std::strtod(c.text, nullptr)) << c.text;
  }
}

TEST(CentsTest, ParseReadsOnlyTheStrictForm) {
  struct Case {
    const char* text;
    CentsError error;
    int64_t cents;
  };
  // The limit applies to cents, not to the digits typed: 92233720368547759 fits in 64 bits but
  // becomes too large while the two missing decimals are filled with zeros. A minus sign allows
  // one cent more, hence the different last digits accepted at the two ends.
  const Case cases[] = {
      {"87.15", CentsError::kNone, 8715},
      {"+65.44", CentsError::kNone, 6544},
      {"-0.07", CentsError::kNone, -7},
      {"65.4", CentsError::kNone, 6540},
      {"143", CentsError::kNone, 14300},
      {"0", CentsError::kNone, 0},
      {"-0.00", CentsError::kNone, 0},
      {"007.10", CentsError::kNone, 710},
      {"9999999.99", CentsError::kNone, 999999999},
      {"92233720368547758.07", CentsError::kNone, kMost},
      {"-92233720368547758.08", CentsError::kNone, kLeast},
      {"92233720368547758.08", CentsError::kTooLarge, 0},
      {"-92233720368547758.09", CentsError::kTooLarge, 0},
      {"92233720368547759", CentsError::kTooLarge, 0},
      {"100000000000000000000000", CentsError::kTooLarge, 0},
      {"", CentsError::kEmpty, 0},
      {"-", CentsError::kEmpty, 0},
      {"+", CentsError::kEmpty, 0},
      {"0.005", CentsError::kTooManyDecimals, 0},
      {"-0.005", CentsError::kTooManyDecimals, 0},
      {"1.000", CentsError::kTooManyDecimals, 0},
      {"1.", CentsError::kNotAnAmount, 0},
      {".5", CentsError::kNotAnAmount, 0},
      {"-.5", CentsError::kNotAnAmount, 0},
      {"1,234.50", CentsError::kNotAnAmount, 0},
      {"$45.00", CentsError::kNotAnAmount, 0},
      {" 1", CentsError::kNotAnAmount, 0},
      {"1 ", CentsError::kNotAnAmount, 0},
      {"1e3", CentsError::kNotAnAmount, 0},
      {"--5", CentsError::kNotAnAmount, 0},
      {"+-5", CentsError::kNotAnAmount, 0},
      {"5-", CentsError::kNotAnAmount, 0},
      {"1.2.3", CentsError::kNotAnAmount, 0},
      {"1.5x", CentsError::kNotAnAmount, 0},
      {"0x10", CentsError::kNotAnAmount, 0},
  };
  for (const Case& c : cases) {
    const ParsedCents read = Cents::Parse(c.text);
    EXPECT_EQ(read.error, c.error) << '"' << c.text << '"';
    EXPECT_EQ(static_cast<bool>(read), c.error == CentsError::kNone) << '"' << c.text << '"';
    // The cents column counts only for texts that are accepted; the zeros beside the errors are
    // not compared.
    if (read) {
      EXPECT_EQ(read.cents.count(), c.cents) << '"' << c.text << '"';
    }
  }
}

TEST(CentsTest, TextAtTheLimitsReadsBack) {
  // kLeast has no positive counterpart in 64 bits, so it checks that text and Parse work on an
  // unsigned magnitude; kLeast + 1 is the first that has one.
  for (int64_t n : {kMost, kLeast, kLeast + 1, int64_t{-1}, int64_t{1}, int64_t{-100}}) {
    const std::string text = Cents(n).text();
    const ParsedCents read = Cents::Parse(text);
    ASSERT_TRUE(read) << text;
    EXPECT_EQ(read.cents.count(), n) << text;
  }
  EXPECT_EQ(Cents(kMost).text(), "92233720368547758.07");
  EXPECT_EQ(Cents(kLeast).text(), "-92233720368547758.08");
  EXPECT_EQ(Cents(-1).text(), "-0.01");
  EXPECT_LT(Cents(-1), Cents(0));
}

// Arbitrary cents up to 14 digits: the amount is the double of the decimal
// text, rounds back to the cents, and the text reads back.
TEST(CentsTest, ArbitraryCentsAreTheDoubleOfTheirText) {
  std::mt19937_64 rng(12);
  for (int i = 0; i < 40000; ++i) {
    // Both ways of rounding get their share: 10^10 cents stays below the 10^11 bound of
    // RoundedUnits, while nearly all of the 14-digit amounts exceed it and go through the decimal
    // text.
    const int64_t span = i % 2 ? 10'000'000'000 : 99'999'999'999'999;
    const int64_t cents = static_cast<int64_t>(rng() % (2 * span + 1)) - span;
    char text[32];
    // The sign is printed apart because division drops it below one unit: -7 / 100 is 0, yet the
    // text must be "-0.07".
    std::snprintf(text, sizeof text, "%s%lld.%02lld", cents < 0 ? "-" : "",
                  static_cast<long long>(std::llabs(cents) / 100),
                  static_cast<long long>(std::llabs(cents) % 100));
    // Exact equality holds because counts of 14 digits are exact in a double, so the division and
    // strtod both give the double nearest the same decimal.
    ASSERT_EQ(Cents(cents).amount(), std::strtod(text, nullptr)) << text;
    ASSERT_EQ(Cents::Round(Cents(cents).amount()).count(), cents) << text;
    ASSERT_EQ(Cents(cents).text(), text);
    ASSERT_EQ(Cents::Parse(text).cents.count(), cents) << text;
  }
}

TEST(RoundDigitsTest, HalfAwayFromZeroOnTheDigitAfterTheCut) {
  struct Case {
    const char* digits;
    int keep;
    const char* rounded;
  };
  // Only the digit after the cut counts, so 26749 stays 267. A carry through nines adds a digit:
  // 99950 cut to three gives 1000. Keeping no digits can still round up to 1, while a negative
  // keep always gives 0.
  const Case cases[] = {
      {"26750", 3, "268"}, {"26749", 3, "267"}, {"99950", 3, "1000"}, {"5", 0, "1"}, {"4", 0, "0"},
      {"12", 4, "1200"},   {"00712", 3, "7"},   {"123", -1, "0"},     {"", 2, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(RoundDigits(c.digits, c.keep), c.rounded) << c.digits << " to " << c.keep;
  }
}

}  // namespace
}  // namespace tolva
