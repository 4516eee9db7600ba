// The detailed and summary period reports, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "reports/print_test_fixture.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using testing::PageEnd;
using testing::Right;
using testing::Row;
using testing::SameStream;

constexpr int32_t kJan1 = testing::kTestToday;
const std::string kFooter = "\n\n\r\r";

// --- detailed -----------------------------------------------------------------

std::string DetHeader() {
  // Six line feeds, and no CR in front, because on a later page this text comes directly after the
  // footer.
  return "\n\r" + Row({{30, "DETAILED PERIOD REPORT"}}) + "\n\n\r" + Row({{2, "NO.       NAME"}}) +
         "\n\r" +
         Row({{9, "DATE      REFERENCE   DESCRIPTION                               AMOUNT"}}) +
         "\n\r" + Row({{2, std::string(78, '=')}}) + "\n\r\r";
}
std::string DetAccount(std::string_view cusno, std::string_view acct) {
  return Row({{2, cusno, 5}, {12, acct, 25}}) + "\n\r\r";
}
std::string DetDetail(std::string_view date, std::string_view ref, std::string_view desc,
                      std::string_view amount) {
  return Row({{7, date}, {19, ref, 8}, {31, desc, 14}, {69, Right(amount, 11)}}) + "\n\r\r";
}
// Counts as two lines in the page sums below, for the blank line it leaves behind; heading, detail
// and period total count one each.
std::string DetAccountTotal(std::string_view total) {
  return Row({{44, "* * *  ACCOUNT TOTAL"}, {66, Right(total, 14)}}) + "\n\n\r\r";
}
std::string DetPeriodTotal(std::string_view total) {
  return Row({{44, "* * *  PERIOD TOTAL"}, {65, Right(total, 15)}}) + "\n\r\r";
}

// --- summary --------------------------------------------------------------------

std::string SumHeader() {
  return "\n\r" + Row({{30, "PERIOD SUMMARY REPORT"}}) + "\n\n\r" +
         Row({{5, "NO.       NAME                                                    AMOUNT"}}) +
         "\n\r" + Row({{5, std::string(72, '=')}}) + "\n\r\r";
}
std::string SumAccount(std::string_view cusno, std::string_view acct) {
  return Row({{5, cusno, 5}, {15, acct, 25}}) + "\n\r\r";
}
std::string SumAccountTotal(std::string_view total) {
  return Row({{39, "* * *  TOTAL"}, {62, Right(total, 15)}}) + "\n\n\r\r";
}
std::string SumPeriodTotal(std::string_view total) {
  return Row({{39, "* * *  PERIOD TOTAL"}, {62, Right(total, 15)}}) + "\n\r\r";
}

class PeriodReportTest : public testing::PrintTest {
 protected:
  // A0001's newer charge goes in first and under another name, to show that order and heading
  // follow the date. B0002 has a lone credit, and C0003's two entries cancel out, so a zero total
  // must still be printed.
  void AddFixture() {
    AddCharge("A0001", "ACME CORP", kJan1 + 2, 25.5, "INV-2", "PARTS");
    AddCharge("A0001", "ACME CO", kJan1 + 1, 100, "INV-1", "SERVICE");
    AddCharge("B0002", "BETA SUPPLY", kJan1, -40, "", "CREDIT");
    AddCharge("C0003", "CEE CORP", kJan1, 10, "X1", "SERVICE");
    AddCharge("C0003", "CEE CORP", kJan1 + 3, -10, "", "CREDIT");
  }
};

// A0001 takes 5 lines, B0002 4, C0003 5 and the period total 1, which is 15 of the 58. The sum is
// 125.50 - 40.00 + 0.00 = 85.50.
TEST_F(PeriodReportTest, DetailedPrintsEveryItemUnderTheNameOfTheGroupsOldest) {
  AddFixture();
  DETPRDPRNT(ctx);
  const std::string expected =
      "\r" + DetHeader() + DetAccount("A0001", "ACME CO") +
      DetDetail(" 1/02/90", "INV-1", "SERVICE", "100.00 ") +
      DetDetail(" 1/03/90", "INV-2", "PARTS", "25.50 ") + DetAccountTotal("125.50 ") +
      DetAccount("B0002", "BETA SUPPLY") + DetDetail(" 1/01/90", "", "CREDIT", "40.00-") +
      DetAccountTotal("40.00-") + DetAccount("C0003", "CEE CORP") +
      DetDetail(" 1/01/90", "X1", "SERVICE", "10.00 ") +
      DetDetail(" 1/04/90", "", "CREDIT", "10.00-") + DetAccountTotal("0.00 ") +
      DetPeriodTotal("85.50 ") + PageEnd(58 - 15, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
}

// Each record leaves one CR between heading and total, hence two for A0001 and one for B0002. A
// customer takes three lines however many records it has, so three customers and the period total
// make 10.
TEST_F(PeriodReportTest, SummaryPrintsOnlyTheTotalsOfTheSameGroups) {
  AddFixture();
  SUMPRDPRNT(ctx);
  const std::string expected = "\r" + SumHeader() + SumAccount("A0001", "ACME CO") + "\r\r" +
                               SumAccountTotal("125.50 ") + SumAccount("B0002", "BETA SUPPLY") +
                               "\r" + SumAccountTotal("40.00-") + SumAccount("C0003", "CEE CORP") +
                               "\r\r" + SumAccountTotal("0.00 ") + SumPeriodTotal("85.50 ") +
                               PageEnd(59 - 10, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
}

// With no records there is no customer heading or total, just the one-line period total, which
// leaves 58 - 1 and 59 - 1 lines to fill. The second report follows in the same stream with a CR
// of its own.
TEST_F(PeriodReportTest, AnEmptyFilePrintsOnePageWithAZeroPeriodTotal) {
  DETPRDPRNT(ctx);
  SUMPRDPRNT(ctx);
  EXPECT_TRUE(SameStream("\r" + DetHeader() + DetPeriodTotal("0.00 ") + PageEnd(57, kFooter) +
                             "\r" + SumHeader() + SumPeriodTotal("0.00 ") + PageEnd(58, kFooter),
                         printed()));
}

// Eleven is the fewest charges of this size that overflow: ten make 99,999,999.90, which the
// 14-column mask still holds, eleven make 109,999,999.89. The sum itself is kept, as the period
// total shows.
TEST_F(PeriodReportTest, AnAccountTotalTooWideForItsMaskShowsAsterisksBesideThePeriodTotal) {
  for (int i = 0; i < 11; ++i) AddCharge("X0001", "BIG SPENDER", kJan1 + i, 9999999.99);
  DETPRDPRNT(ctx);
  std::string details;
  for (int i = 0; i < 11; ++i) {
    char date[32];
    std::snprintf(date, sizeof date, " 1/%02d/90", i + 1);
    details += DetDetail(date, "", "", "9999999.99 ");
  }
  EXPECT_TRUE(SameStream("\r" + DetHeader() + DetAccount("X0001", "BIG SPENDER") + details +
                             DetAccountTotal(std::string(14, '*')) +
                             DetPeriodTotal("109,999,999.89 ") + PageEnd(58 - 15, kFooter),
                         printed()));

  // The summary's account total has one integer digit more.
  fake.printer.bytes.clear();
  // The eleven charges now cost no lines, only CRs, so the page uses 1 + 2 + 1 = 4.
  SUMPRDPRNT(ctx);
  EXPECT_TRUE(SameStream("\r" + SumHeader() + SumAccount("X0001", "BIG SPENDER") +
                             std::string(11, '\r') + SumAccountTotal("109,999,999.89 ") +
                             SumPeriodTotal("109,999,999.89 ") + PageEnd(59 - 4, kFooter),
                         printed()));
}

TEST_F(PeriodReportTest, DetailedKeepsNoCustomerTogetherAcrossAPageBreak) {
  // n items of 1.00 for A0001 from 1 January, then one for B0002.
  auto details = [](int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i) {
      char date[32];
      // Item 31 is 1/31 and item 32 becomes 2/01; the blank-padded month matches the date picture.
      std::snprintf(date, sizeof date, "%2d/%02d/90", i <= 31 ? 1 : 2, i <= 31 ? i : i - 31);
      out += DetDetail(date, "", "", "1.00 ");
    }
    return out;
  };
  const std::string h = DetHeader();
  const std::string a = DetAccount("A0001", "ACME CO");
  const std::string b = DetAccount("B0002", "BETA SUPPLY");
  const std::string b_item = DetDetail(" 1/01/90", "", "", "2.00 ");
  struct Case {
    int n;
    bool with_b;
    std::string expected;
  };
  // The first case leaves B0002's heading alone at the foot of the page; page two then holds 1 + 2
  // + 1 = 4 lines. In the second, one line is left but the account total needs two, so it moves
  // over and page two has 58 - 3 = 55 to fill. Neither page two repeats the customer's heading.
  const Case cases[] = {
      // 1 + 54 + 2 lines, then B's heading on the page's last body line
      // and its item on the next page.
      {54, true,
       "\r" + h + a + details(1, 54) + DetAccountTotal("54.00 ") + b + PageEnd(0, kFooter) + h +
           b_item + DetAccountTotal("2.00 ") + DetPeriodTotal("56.00 ") + PageEnd(54, kFooter)},
      // 1 + 56 lines: the account total starts the next page.
      {56, false,
       "\r" + h + a + details(1, 56) + PageEnd(1, kFooter) + h + DetAccountTotal("56.00 ") +
           DetPeriodTotal("56.00 ") + PageEnd(55, kFooter)},
  };
  for (const Case& c : cases) {
    testing::PrintWorld w;
    for (int i = 0; i < c.n; ++i) w.AddCharge("A0001", "ACME CO", kJan1 + i, 1);
    if (c.with_b) w.AddCharge("B0002", "BETA SUPPLY", kJan1, 2);
    DETPRDPRNT(w.ctx);
    EXPECT_TRUE(SameStream(c.expected, w.printed())) << c.n << " items";
  }
}

// Nineteen customers at three lines take 57 of the 59, and the twentieth's heading is the 58th.
// Its total needs two lines, so it goes to page two with the period total, leaving 59 - 3 = 56 to
// fill.
TEST_F(PeriodReportTest, SummarySplitsTheTwentiethCustomerAcrossPages) {
  std::string customers;
  for (int i = 1; i <= 20; ++i) {
    const std::string cusno = testing::Numbered('C', i);
    AddCharge(cusno, "CUSTOMER", kJan1, 1);
    customers += SumAccount(cusno, "CUSTOMER") + "\r";
    // The twentieth total is left out here, as the page end and a header come before it.
    if (i < 20) customers += SumAccountTotal("1.00 ");
  }
  SUMPRDPRNT(ctx);
  EXPECT_TRUE(SameStream("\r" + SumHeader() + customers + PageEnd(1, kFooter) + SumHeader() +
                             SumAccountTotal("1.00 ") + SumPeriodTotal("20.00 ") +
                             PageEnd(56, kFooter),
                         printed()));
}

}  // namespace
}  // namespace tolva
