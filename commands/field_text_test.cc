// The pieces of text the commands write, and the dates they read.
#include <gtest/gtest.h>

#include "base/day_number.h"
#include "commands/dates.h"
#include "commands/field_text.h"
#include "screen/picture.h"

namespace tolva {
namespace {

TEST(FieldText, CsvQuotesOnlyWhatNeedsIt) {
  const std::string fields[] = {"plain", "a,b", "say \"hi\"", "two\nlines", "", " x "};
  EXPECT_EQ(CsvRecord(fields), "plain,\"a,b\",\"say \"\"hi\"\"\",\"two\nlines\",, x \r\n");
}

TEST(FieldText, StringsLoseTrailingBlanksAndBecomeUtf8) {
  EXPECT_EQ(PlainText("CAF\x82   "), "CAF\xC3\xA9");
  EXPECT_EQ(PlainText("  lead kept  "), "  lead kept");
  EXPECT_EQ(PlainText(std::string_view("\x01\xB0\xFF", 3)), "\xE2\x98\xBA\xE2\x96\x91\xC2\xA0");
  EXPECT_EQ(IsoDate(DayNumber(2026, 2, 28)), "2026-02-28");
  EXPECT_EQ(IsoDate(0), "");
}

TEST(CommandDates, IsoAndTheScreensWay) {
  const int32_t today = DayNumber(2026, 12, 22);
  struct Case {
    const char* text;
    int32_t day;
  };
  const Case cases[] = {
      {"2026-01-05", DayNumber(2026, 1, 5)}, {"1/5/26", DayNumber(2026, 1, 5)},
      {"01/05/1926", DayNumber(1926, 1, 5)}, {"12/31/99", DayNumber(1999, 12, 31)},
      {"2024-02-29", DayNumber(2024, 2, 29)}, {"2026-02-29", 0},
      {"2/29/26", 0},                        {"13/1/26", 0},
      {"", 0},                               {"tomorrow", 0},
      {"2100-01-01", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCommandDate(c.text, today), c.day) << c.text;
}

}  // namespace
}  // namespace tolva
