// The company formats listing, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "reports/print_test_fixture.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using testing::PageEnd;
using testing::Row;
using testing::SameStream;

const std::string kFooter = "\n\n\r\r";

// Spelled out apart from the report's own sections, so that a column moved there by mistake shows
// up as a difference. It feeds eight lines in all.
std::string Header() {
  return "\n\n\r" + Row({{34, "COMPANY FORMATS"}}) + "\n\n\r" +
         Row({{2, "NO.  DESCRIPTION           NAME"}}) + "\n\r" +
         Row({{7, "PHONE                 ADDRESS"}}) + "\n\r" + Row({{7, "COMMENT LINES"}}) +
         "\n\r" + std::string(79, '=') + "\n\r\r";
}
// Lines of 68, 68, 68, 76 and 76 characters, then a blank one.
std::string Detail(const ConRecord& c) {
  return Row({{2, c.CONO.trimmed(), 2}, {7, c.FORMDSC.trimmed(), 20}, {29, c.NAME.trimmed(), 40}}) +
         "\n\r" + Row({{7, c.PHON.trimmed(), 20}, {29, c.ADDR1.trimmed(), 40}}) + "\n\r" +
         Row({{29, c.ADDR2.trimmed(), 40}}) + "\n\r" + Row({{7, c.TOPCOMNT.trimmed(), 70}}) +
         "\n\r" + Row({{7, c.BOTCOMNT.trimmed(), 70}}) + "\n\n\r\r";
}

using FormatListingTest = testing::PrintTest;

// The formats are added as 2, then 10, and expected as 10, then 2: the key compares text, and "1"
// sorts before "2".
TEST_F(FormatListingTest, ListsEveryFormatInTextOrderOfItsNumber) {
  ConRecord two = testing::SampleFormat("2", "STATEMENT");
  // The listing has no field for FUT, so the expected output does not change.
  two.FUT = "X";
  const ConRecord ten = testing::SampleFormat("10", "PAST DUE NOTICE");
  AddFormat(two);
  AddFormat(ten);
  CONAMLIST(ctx);
  // After the details come one return for the group footing and one for the grand total. Two
  // formats of six lines use 12 of the 56 body lines, and closing feeds the other 44.
  EXPECT_TRUE(SameStream(
      "\r" + Header() + "\r" + Detail(ten) + Detail(two) + "\r\r" + PageEnd(56 - 12, kFooter),
      printed()));
}

TEST_F(FormatListingTest, AnEmptyFilePrintsTheHeaderOnAFullPage) {
  CONAMLIST(ctx);
  // The three returns are heading, footing and grand total, which print although there is no
  // record.
  EXPECT_TRUE(SameStream("\r" + Header() + "\r\r\r" + PageEnd(56, kFooter), printed()));
}

TEST_F(FormatListingTest, TheTenthFormatStartsTheSecondPage) {
  auto format = [](int i) { return testing::SampleFormat(std::to_string(i), "FORMAT"); };
  // Numbers 0 to 9 have one digit each, so text order and numeric order agree here.
  for (int i = 0; i < 10; ++i) AddFormat(format(i));
  CONAMLIST(ctx);
  std::string expected = "\r" + Header() + "\r";
  for (int i = 0; i < 9; ++i) expected += Detail(format(i));  // 54 of the 56 body lines
  // The second page repeats the header but not the group heading, and its one format leaves 56 - 6
  // = 50 lines.
  expected += PageEnd(2, kFooter) + Header() + Detail(format(9)) + "\r\r" + PageEnd(50, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
}

}  // namespace
}  // namespace tolva
