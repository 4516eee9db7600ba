#include "screen/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <iomanip>
#include <iterator>
#include <limits>
#include <random>
#include <vector>

#include "base/day_number.h"
#include "base/money.h"

namespace tolva {
namespace {

// Expected texts are as long as their masks, blanks included, since LayOut overwrites a copy of
// the mask and an overflow fills the same width with asterisks.
TEST(PictureTest, FormatNumber) {
  struct Case {
    double value;
    const char* mask;
    const char* shown;
  };
  // Ties take the text route: 2.675 reads as 26750000000000 with exponent 0, the first three
  // digits are kept, and the 5 after them turns 267 into 268. In 9999999.995 the same step carries
  // nine 9s into a ten-digit 1000000000, leaving eight integer digits for seven positions, hence
  // the asterisks.
  const Case cases[] = {
      // Zero shows 0 in the units position and the decimals.
      {0, "zzzzzz9.99S", "      0.00 "},
      {-0.0, "zzzzzz9.99S", "      0.00 "},
      {-0.004, "zzzzzz9.99S", "      0.00 "},  // no minus once rounded to 0
      {0.5, "zzzzzz9.99S", "      0.50 "},
      {12.3, "zzzzzz9.99S", "     12.30 "},
      {-12.3, "zzzzzz9.99S", "     12.30-"},
      {9999999.99, "zzzzzz9.99S", "9999999.99 "},
      // Overflow, also when rounding carries into one digit too many.
      {10000000, "zzzzzz9.99S", "***********"},
      {-10000000, "zzzzzz9.99S", "***********"},
      {9999999.995, "zzzzzz9.99S", "***********"},
      // Half away from zero, as the decimal text reads.
      {0.125, "zzzzzz9.99S", "      0.13 "},
      {2.675, "zzzzzz9.99S", "      2.68 "},
      {1.005, "zzzzzz9.99S", "      1.01 "},
      {-0.125, "zzzzzz9.99S", "      0.13-"},
      {-2.675, "zzzzzz9.99S", "      2.68-"},
      {0.124999, "zzzzzz9.99S", "      0.12 "},
      {0.1 + 0.2, "zzzzzz9.99S", "      0.30 "},
      // Wider masks.
      {1234567890.12, "zzzzzzzzz9.99S", "1234567890.12 "},
      {-5, "zzzzzzzzzz9.99S", "          5.00-"},
      {12345678901.5, "zzzzzzzzzz9.99S", "12345678901.50 "},
      {123456789012.0, "zzzzzzzzzz9.99S", "***************"},
      // Separators only after the first digit shown.
      {0, "zz,zzz,zz9.99S", "         0.00 "},
      {999, "zz,zzz,zz9.99S", "       999.00 "},
      {1000, "zz,zzz,zz9.99S", "     1,000.00 "},
      {-1234567.891, "zz,zzz,zz9.99S", " 1,234,567.89-"},
      {12345678, "zz,zzz,zz9.99S", "12,345,678.00 "},
      {123456789, "zz,zzz,zz9.99S", "**************"},
      {123456789, "zzz,zzz,zz9.99S", "123,456,789.00 "},
      {0, "zzz,zz9", "      0"},
      {42, "zzz,zz9", "     42"},
      {1234, "zzz,zz9", "  1,234"},
      {999999, "zzz,zz9", "999,999"},
      {1000000, "zzz,zz9", "*******"},
      {2.5, "zzz,zz9", "      3"},
      {-1, "zzz,zz9", "*******"},  // no sign position to show it
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FormatNumber(c.value, c.mask), c.shown)
        << c.value << " in " << c.mask;
  }
}

// Day numbers outside kFirstDay to kLastDay come back from CivilFromDay with year 0, which leaves
// only the separators. The text drops the century, so it does not identify a day on its own.
TEST(PictureTest, FormatDate) {
  EXPECT_EQ(FormatDate(0), "  /  /  ");
  EXPECT_EQ(FormatDate(-1), "  /  /  ");
  EXPECT_EQ(FormatDate(kLastDay + 1), "  /  /  ");
  EXPECT_EQ(FormatDate(DayNumber(1990, 1, 5)), " 1/05/90");
  EXPECT_EQ(FormatDate(DayNumber(2026, 12, 22)), "12/22/26");
  EXPECT_EQ(FormatDate(kFirstDay), " 1/01/01");
  EXPECT_EQ(FormatDate(kLastDay), "12/31/99");
}

// FormatNumber works the digits out as a whole number wherever that is
// certain to give what the decimal text gives; both ways must print alike
// for every value, near ties, at the limits and beyond.
TEST(PictureTest, FormatNumberPrintsAsTheDecimalTextDoes) {
  // Every mask the program prints or shows numbers with, and masks of 0, 3
  // and 6 decimals.
  const std::string_view masks[] = {kPicAmount.mask,   "zzz,zz9",         "zz,zzz,zz9.99S",
                                    "zzz,zzz,zz9.99S", "zzzzzzzzz9.99S",  "zzzzzzzzzz9.99S",
                                    "zzzz9S",          "zzz,zz9.999S",    "z9.999999S"};
  // Picked for the branches of both routes. At two decimals 0.005 keeps no digits and rounds up to
  // 1 unit, 0.0049999999 keeps none and gives 0, and 5e-324 asks for a negative count of digits
  // and also gives 0. The large values cross the 10^11 unit limit, and those that are not finite
  // print as asterisks.
  std::vector<double> values = {
      0, -0.0, 0.004, -0.004, 0.005, -0.005, 0.0049999999, 0.015, 0.125, -0.125, 2.675, 1.005,
      0.5, -0.5, 2.5, -2.5, 0.0005, 0.0000005, 9999999.99, -9999999.99, 9999999.995, 1e7,
      99999.5, 999999999.99, -999999999.99, 999999999.995, 1e9, 99999999999.99, 1e11, 1e12,
      123456789012.5, 1e14 + 0.5, 9.2e18, 1e19, 1e300, -1e300, 5e-324, 2.2250738585072014e-308,
      std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
      -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  // One generator feeds all the loops below, so an extra draw in one of them changes the values of
  // those after it.
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> unit(0, 1);
  // Magnitudes from a ten-thousandth to 10^16, either sign.
  for (int i = 0; i < 15000; ++i) {
    // The remainder is cast to int before 4 is taken off, because the generator returns an
    // unsigned type and a remainder below 4 would wrap to a huge exponent.
    const double v = unit(rng) * std::pow(10.0, static_cast<int>(rng() % 21) - 4);
    values.push_back(rng() % 2 ? -v : v);
  }
  // Running totals of cents, as the reports add them up.
  double total = 0;
  for (int i = 0; i < 15000; ++i) {
    // Each step is between -10000.00 and 10000.00. The sum gathers binary error, so totals lie
    // slightly off the exact cent, as stored sums do.
    total += static_cast<double>(static_cast<int64_t>(rng() % 2000001) - 1000000) / 100;
    values.push_back(total);
  }
  // Decimal ties at every number of decimals up to 6, up to 10^11 units:
  // the doubles on either side of them, and values up to a little over a
  // thousandth of a unit away, where the 14 digits printing keeps can move
  // a value onto the tie.
  for (int i = 0; i < 6000; ++i) {
    const double scale = std::pow(10.0, static_cast<int>(rng() % 7));
    // The whole part stays below 10^11, so adding 0.5 is exact in a double and only the division
    // rounds: 267.5 / 100 gives the double for 2.675.
    const double tie = (static_cast<double>(rng() % 100000000000) + 0.5) / scale;
    // RoundedUnits declines within 0.001 of a unit of a tie. Reaching to 0.0011 puts values on
    // both sides of that cutoff, where a margin set too small would first show.
    const double near = unit(rng) * 0.0011 / scale;
    for (double v : {tie, std::nextafter(tie, 0.0), std::nextafter(tie, 1e300), tie - near,
                     tie + near})
      values.push_back(rng() % 2 ? -v : v);
  }
  // Any bit pattern at all.
  for (int i = 0; i < 6000; ++i) {
    const uint64_t bits = rng();
    double v;
    // Copying the bytes keeps the bit pattern, where a conversion would keep the number. This
    // brings in NaNs, infinities and subnormals.
    std::memcpy(&v, &bits, sizeof v);
    values.push_back(v);
  }
  // Counts how often the whole-number route accepts a value at two decimals. Where it declines,
  // FormatNumber itself calls FormatNumberThroughText, and the comparison below cannot fail.
  int by_units = 0;
  for (std::string_view mask : masks) {
    for (double v : values) {
      ASSERT_EQ(FormatNumber(v, mask), FormatNumberThroughText(v, mask))
          << std::setprecision(17) << v << " through " << mask;
      int64_t units = 0;
      by_units += RoundedUnits(v, 2, &units);
    }
  }
  // At least half must have gone the direct way, or the loop would mostly have compared the text
  // route with itself.
  EXPECT_GT(by_units, static_cast<int>(std::size(masks) * values.size() / 2));
}

// Runs two days past either end of the valid range. The date parts come from the same CivilFromDay
// that FormatDate calls, so this checks the layout, not the calendar arithmetic.
TEST(PictureTest, FormatDateOfEveryDay) {
  for (int32_t day = kFirstDay - 2; day <= kLastDay + 2; ++day) {
    const CivilDate d = CivilFromDay(day);
    char expected[16] = "  /  /  ";
    if (d.year != 0)
      std::snprintf(expected, sizeof expected, "%2d/%02d/%02d", d.month, d.day, d.year % 100);
    ASSERT_EQ(FormatDate(day), expected) << day;
  }
}

// The mask has ten digit positions. A seven-digit number leaves three leading 9s, shown as 0,
// while eleven digits or a negative number fill all 13 characters with asterisks.
TEST(PictureTest, FormatPattern) {
  const std::string_view phone = kPicPhone.mask;
  EXPECT_EQ(FormatPattern(5551234, phone), "(000)555-1234");
  EXPECT_EQ(FormatPattern(0, phone), "(000)000-0000");
  EXPECT_EQ(FormatPattern(2125551234, phone), "(212)555-1234");
  EXPECT_EQ(FormatPattern(9999999999, phone), "(999)999-9999");
  EXPECT_EQ(FormatPattern(10000000000, phone), "*************");
  EXPECT_EQ(FormatPattern(-5551234, phone), "*************");
}

TEST(PictureTest, ParseNumber) {
  struct Case {
    const char* text;
    const char* mask;
    bool ok;
    double value;
  };
  // Digits are rounded as text: 1.005 becomes 1005, three digits are kept, and the 5 makes it 101,
  // so 1.01. Blank text has no digits and is padded to zero. Leading zeros go before the width
  // check, which is why 0001234567 fits seven positions.
  const Case cases[] = {
      {"      0.00 ", "zzzzzz9.99S", true, 0},
      {"           ", "zzzzzz9.99S", true, 0},
      {"     12.30-", "zzzzzz9.99S", true, -12.3},
      {"-12.3", "zzzzzz9.99S", true, -12.3},
      {"12-", "zzzzzz9.99S", true, -12},
      {"  1,234.5", "zzzzzz9.99S", true, 1234.5},
      {"9999999.99", "zzzzzz9.99S", true, 9999999.99},
      {"0001234567", "zzzzzz9.99S", true, 1234567},
      {"1.005", "zzzzzz9.99S", true, 1.01},  // kept as the field shows it
      {".5", "zzzzzz9.99S", true, 0.5},
      {"12345678", "zzzzzz9.99S", false, 0},
      {"9999999.995", "zzzzzz9.99S", false, 0},
      {"1.2.3", "zzzzzz9.99S", false, 0},
      {"12a", "zzzzzz9.99S", false, 0},
      {"--1", "zzzzzz9.99S", false, 0},
      {"123,456,789.00", "zzz,zzz,zz9.99S", true, 123456789},
      {"1,234", "zzz,zz9", true, 1234},
      {"-1", "zzz,zz9", false, 0},
  };
  for (const Case& c : cases) {
    double v = -99;
    EXPECT_EQ(ParseNumber(c.text, c.mask, &v), c.ok) << '"' << c.text << '"';
    // In refused rows the value column is only filler, so it is not compared.
    if (c.ok) {
      EXPECT_DOUBLE_EQ(v, c.value) << '"' << c.text << '"';
    }
  }
}

// The values have at most two decimals and fit the mask, so printing loses nothing and the parsed
// double must equal the original exactly.
TEST(PictureTest, NumberTextRoundTrips) {
  for (double v : {0.0, 0.01, -0.01, 12.34, -9999999.99, 1234.5, 0.13}) {
    double back = -99;
    ASSERT_TRUE(ParseNumber(FormatNumber(v, kPicAmount.mask), kPicAmount.mask,
                            &back));
    EXPECT_EQ(back, v);
  }
}

// An amount's text in the strict form reads, typed into an amount field,
// as the double Cents::Parse gives it; and the field shows it as that text.
TEST(PictureTest, AnAmountFieldReadsAmountTextAsItsCents) {
  std::mt19937_64 rng(13);
  for (int i = 0; i < 20000; ++i) {
    const Cents cents(static_cast<int64_t>(rng() % 1'999'999'999) - 999'999'999);
    const std::string text = cents.text();
    double typed = -99;
    ASSERT_TRUE(ParseNumber(text, kPicAmount.mask, &typed)) << text;
    ASSERT_EQ(typed, Cents::Parse(text).cents.amount()) << text;
    const bool negative = cents.count() < 0;
    const std::string digits = negative ? text.substr(1) : text;  // the sign goes behind
    ASSERT_EQ(FormatNumber(typed, kPicAmount.mask),
              std::string(10 - digits.size(), ' ') + digits + (negative ? "-" : " "))
        << text;
  }
}

TEST(PictureTest, ParseDate) {
  struct Case {
    const char* text;
    int current_year;
    bool ok;
    int32_t day;
  };
  // For 2026 the two-digit years run from 1947 to 2046, so 47 and 46 fall in different centuries.
  // Years of 100 or more are taken as typed, which makes 190 out of range. Unseparated digits
  // count as one number, and a fourth number is refused.
  const Case cases[] = {
      {"  /  /  ", 2026, true, 0},
      {"        ", 2026, true, 0},
      {" 1/05/90", 2026, true, DayNumber(1990, 1, 5)},
      {"12/22/26", 2026, true, DayNumber(2026, 12, 22)},
      {" 1/01/05", 2026, true, DayNumber(2005, 1, 1)},
      {" 1/01/05", 1920, true, DayNumber(1905, 1, 1)},
      {" 1/01/47", 2026, true, DayNumber(1947, 1, 1)},
      {" 1/01/46", 2026, true, DayNumber(2046, 1, 1)},
      {"2-29-00", 2026, true, DayNumber(2000, 2, 29)},
      {"1 5 1990", 2026, true, DayNumber(1990, 1, 5)},
      {"12/31/2099", 2026, true, kLastDay},
      {" 2/29/90", 2026, false, 0},
      {"13/01/90", 2026, false, 0},
      {" 0/01/90", 2026, false, 0},
      {" 4/31/90", 2026, false, 0},
      {" 1/00/90", 2026, false, 0},
      {"12/25/  ", 2026, false, 0},  // an incomplete date is refused
      {"12251990", 2026, false, 0},
      {" 1/01/1800", 2026, false, 0},
      {" 1/01/2100", 2026, false, 0},
      {" 1/01/190", 2026, false, 0},
      {" 1/02/03/04", 2026, false, 0},
  };
  for (const Case& c : cases) {
    int32_t day = -1;
    EXPECT_EQ(ParseDate(c.text, c.current_year, &day), c.ok)
        << '"' << c.text << "\" in " << c.current_year;
    if (c.ok) {
      EXPECT_EQ(day, c.day) << '"' << c.text << '"';
    }
  }
}

TEST(PictureTest, ReadLocatorDate) {
  struct Case {
    const char* text;
    int current_year;
    int32_t day;
  };
  // Missing parts count as 0 here: 12/2 has year 0, read as 2000, but 12/ has day 0 and gives no
  // date. A leading slash makes the month 0 and shifts 12 and 25 into day and year. Long runs stop
  // growing at six digits, so they cannot overflow.
  const Case cases[] = {
      {"", 2026, 0},
      {"12", 2026, 0},  // only a month so far
      {"12/", 2026, 0},
      {"12/2", 2026, DayNumber(2000, 12, 2)},  // a missing year reads as 00
      {"12/2", 1920, DayNumber(1900, 12, 2)},
      {"12/25/9", 2026, DayNumber(2009, 12, 25)},
      {"12/25/90", 2026, DayNumber(1990, 12, 25)},
      {"  12/25/90", 2026, DayNumber(1990, 12, 25)},
      {"12/25/05", 1920, DayNumber(1905, 12, 25)},
      {"12-25-1990", 2026, DayNumber(1990, 12, 25)},
      {"12251990", 2026, 0},
      {"/12/25/90", 2026, 0},  // the month must come first
      {"2/29/90", 2026, 0},
      {"2/29/1900", 2026, 0},
      {"2/29/2000", 2026, DayNumber(2000, 2, 29)},
      {"1/1/1800", 2026, 0},
      {"1/1/99999999999", 2026, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadLocatorDate(c.text, c.current_year), c.day)
        << '"' << c.text << "\" in " << c.current_year;
  }
}

TEST(PictureTest, ParsePattern) {
  const std::string_view phone = kPicPhone.mask;
  int64_t v = -1;
  EXPECT_TRUE(ParsePattern("(212)555-1234", phone, &v));
  EXPECT_EQ(v, 2125551234);
  EXPECT_TRUE(ParsePattern("(000)555-1234", phone, &v));
  EXPECT_EQ(v, 5551234);
  // Blanks are accepted anywhere and mask characters are skipped, so an empty field reads as 0 and
  // succeeds.
  EXPECT_TRUE(ParsePattern("(   )   -    ", phone, &v));
  EXPECT_EQ(v, 0);
  EXPECT_TRUE(ParsePattern("555 1234", phone, &v));
  EXPECT_EQ(v, 5551234);
  // Eleven digits are one more than the mask's positions. The next text fails on x, which is
  // neither a digit, a blank nor in the mask.
  EXPECT_FALSE(ParsePattern("(212)555-12345", phone, &v));
  EXPECT_FALSE(ParsePattern("(212)555-12x4", phone, &v));
  EXPECT_EQ(FormatPattern(v, phone), "(000)555-1234");  // v left alone
}

}  // namespace
}  // namespace tolva
