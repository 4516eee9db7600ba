// The pieces of text the commands write, and the dates they read.
#include <gtest/gtest.h>

#include <CLI/CLI.hpp>

#include "base/day_number.h"
#include "commands/dates.h"
#include "commands/field_text.h"
#include "screen/picture.h"
#include "testing/fake_platform.h"

namespace tolva {
namespace {

TEST(FieldText, CsvQuotesOnlyWhatNeedsIt) {
  // Blanks and tabs at either end too: a reader trims them from a field
  // that is not quoted.
  const std::string fields[] = {"plain", "a,b", "say \"hi\"", "two\nlines", "", " x ",
                                "in side", "tab\t"};
  // The array goes through the template overload, which takes the count from it. The empty field
  // leaves two commas side by side, and "in side" stays bare because only blanks at the ends call
  // for quotes.
  EXPECT_EQ(CsvRecord(fields),
            "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",,\" x \",in side,\"tab\t\"\r\n");
}

TEST(FieldText, AmountsAsPeopleWriteThem) {
  struct Case {
    const char* text;
    bool read;
    int64_t cents;
  };
  // "-$-5" uses up both turns of the sign loop, so its second minus meets the digit loop and no
  // digit is counted. "1234,567" fails at the comma, its first group being four long, and
  // "12345678" has eight digits where seven are the limit.
  const Case cases[] = {
      {"1234.56", true, 123456},  {"1,234.50", true, 123450}, {"$45.00", true, 4500},
      {"-$0.07", true, -7},       {"$-87.15", true, -8715},   {"65.4", true, 6540},
      {"9,999,999.99", true, 999999999}, {"143.32", true, 14332}, {"0", true, 0},
      {"1.234,50", false, 0},     {"1.234", false, 0},        {"--5", false, 0},
      {"-$-5", false, 0},         {"1,23.00", false, 0},      {"1234,567", false, 0},
      {"12345678", false, 0},     {"", false, 0},             {"$", false, 0},
      {"1.", false, 0},           {"+5", false, 0},           {"5 ", false, 0},
  };
  for (const Case& c : cases) {
    int64_t cents = -1;
    EXPECT_EQ(ParseAmountText(c.text, &cents), c.read) << c.text;
    if (c.read) {
      EXPECT_EQ(cents, c.cents) << c.text;
    }
  }
}

TEST(FieldText, EchoedValuesAreCutAndEscaped) {
  EXPECT_EQ(Echoed("C0001"), "C0001");
  // The length of 8 keeps the NUL and what follows it; a plain literal would end after "A".
  EXPECT_EQ(Echoed(std::string("A\0B\nC\r\t\x01", 8)), "A\\0B\\nC\\r\\t\\x01");
  EXPECT_EQ(Echoed("CAF\xC3\xA9 \xE9"), "CAF\xC3\xA9 \\xE9");
  // The cut is decided only when more text remains after 40 characters, so the next case, exactly
  // 40 long, gets no dots.
  EXPECT_EQ(Echoed(std::string(1000000, '7')), std::string(40, '7') + "...");
  EXPECT_EQ(Echoed(std::string(40, '7')), std::string(40, '7'));
}

TEST(FieldText, StringsLoseTrailingBlanksAndBecomeUtf8) {
  EXPECT_EQ(PlainText("CAF\x82   "), "CAF\xC3\xA9");
  EXPECT_EQ(PlainText("  lead kept  "), "  lead kept");
  // Only the byte 32 is trimmed, before conversion, so a final 0xFF stays and comes out as a
  // no-break space.
  EXPECT_EQ(PlainText(std::string_view("\x01\xB0\xFF", 3)), "\xE2\x98\xBA\xE2\x96\x91\xC2\xA0");
  EXPECT_EQ(IsoDate(DayNumber(2026, 2, 28)), "2026-02-28");
  EXPECT_EQ(IsoDate(0), "");
}

TEST(CommandDates, IsoAndTheScreensWay) {
  // A fixed day keeps the two-digit years below from depending on when the test runs.
  const int32_t today = DayNumber(2026, 12, 22);
  struct Case {
    const char* text;
    int32_t day;
  };
  // A day of 0 marks text that must be refused, such as February 29 of 2026, which is no leap
  // year.
  const Case cases[] = {
      {"2026-01-05", DayNumber(2026, 1, 5)}, {"1/5/26", DayNumber(2026, 1, 5)},
      {"01/05/1926", DayNumber(1926, 1, 5)}, {"12/31/99", DayNumber(1999, 12, 31)},
      {"2024-02-29", DayNumber(2024, 2, 29)}, {"2026-02-29", 0},
      {"2/29/26", 0},                        {"13/1/26", 0},
      {"", 0},                               {"tomorrow", 0},
      {"2100-01-01", 0},                     {"x1y2z91", 0},
      {"-1/2/91", 0},                        {"1-2-91", 0},
      {"1/2/3", 0},                          {"2026-1-05", 0},
      {" 2026-01-05", 0},                    {"111/1/26", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandDate(c.text, today), c.day) << c.text;
}

// A date option reads a two-digit year by the commands' clock, which a
// test may put in place of the system's.
TEST(CommandDates, TheOptionsTodayIsTheCommandsClock) {
  // The same text, 1/2/30, must give 1930 under the first clock and 2030 under the second.
  for (const auto& [today, day] : {std::pair{DayNumber(1990, 6, 1), DayNumber(1930, 1, 2)},
                                   std::pair{DayNumber(2026, 6, 1), DayNumber(2030, 1, 2)}}) {
    testing::FixedClock clock(today);
    UseCommandClock(&clock);
    CLI::App app;
    int32_t read = 0;
    AddDateOption(app, "--as-of", &read, "");
    // CLI11 takes a vector of arguments last one first, hence the value before its option.
    app.parse(std::vector<std::string>{"1/2/30", "--as-of"});
    EXPECT_EQ(read, day);
    EXPECT_EQ(CommandClock().Today(), today);
  }
  // The last clock was a local of the loop body, so its pointer must be replaced before later code
  // asks for the date.
  UseCommandClock(nullptr);
}

}  // namespace
}  // namespace tolva
