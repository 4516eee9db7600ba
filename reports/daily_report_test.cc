// The daily charges report, byte for byte, and its parameter screen.
#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <string>
#include <tuple>
#include <vector>

#include "platform/key_codes.h"
#include "reports/print_test_fixture.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using testing::Numbered;
using testing::PageEnd;
using testing::Right;
using testing::Row;
using testing::SameStream;

// The test's today is January 1, so adding 3 gives the 4th.
constexpr int32_t kJan4 = testing::kTestToday + 3;
constexpr int32_t kJan5 = testing::kTestToday + 4;
constexpr int32_t kJan6 = testing::kTestToday + 5;

// Two line feeds, which count towards the form but not towards the 59 lines of the page body.
const std::string kFooter = "\n\n\r\r";

// `date` is given as printed, 8 characters with a blank for a missing leading digit: " 1/05/90".
std::string Header(std::string_view date) {
  return "\n\r" + Row({{25, "DAILY CHARGES REPORT -"}, {48, date}}) + "\n\n\r" +
         Row({{2,
               "NO.     ACCOUNT                     REFERENCE    DESCRIPTION           AMOUNT"}}) +
         "\n\r" + Row({{2, std::string(78, '=')}}) + "\n\r\r";
}

// `amount` must come already right-aligned in 11 characters, the last one being the sign's place:
// a minus for a credit, otherwise a blank. It then ends at column 79.
std::string Detail(std::string_view cusno, std::string_view acct, std::string_view ref,
                   std::string_view desc, std::string_view amount) {
  return Row({{2, cusno, 5}, {10, acct, 25}, {39, ref, 8}, {51, desc, 14}, {69, amount}}) +
         "\n\r\r";
}

// Takes two lines of the page, the first of them blank. `total` is 15 characters wide, sign place
// included.
std::string Total(std::string_view total) {
  return "\n\r" + Row({{43, "* * *  TOTAL"}, {65, total}}) + "\n\r\r";
}

// The details of customers `from` to `to`, one charge of 1.00 each.
std::string Details(int from, int to) {
  // With `from` above `to` the result is empty.
  std::string out;
  for (int i = from; i <= to; ++i) {
    out += Detail(Numbered('C', i), "CUSTOMER " + Numbered('C', i), "", "", Right("1.00 ", 11));
  }
  return out;
}

using DailyReportTest = testing::PrintTest;

// The charges of the 4th and the 6th must show neither as lines nor in the total: 1234.50 less
// 40.00 is 1,194.50. Two details and the two lines of the total leave 55 of 59 lines.
TEST_F(DailyReportTest, PrintsTheDaysTransactionsInCustomerOrderWithTheirTotal) {
  AddCharge("B0002", "BETA SUPPLY", kJan5, 1234.5, "INV-2", "SERVICE");
  AddCharge("A0001", "ACME CO", kJan5, -40, "", "PAYMENT");
  AddCharge("A0001", "ACME CO", kJan4, 99, "OLD", "SERVICE");
  AddCharge("C0003", "CEE CORP", kJan6, 10, "NEXT", "SERVICE");
  ctx.LAST_DATE = kJan5;
  DALYRPTPR(ctx);
  const std::string expected = "\r" + Header(" 1/05/90") + "\r" +
                               Detail("A0001", "ACME CO", "", "PAYMENT", "     40.00-") +
                               Detail("B0002", "BETA SUPPLY", "INV-2", "SERVICE", "   1234.50 ") +
                               "\r" + Total("      1,194.50 ") + PageEnd(55, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
  EXPECT_EQ(fake.printer.runs, 1);
}

// The day's items come in customer-number order and, for one customer, in
// the order they were entered, whatever the items of the days around them;
// a customer number below a blank (written by another tool) is the
// lowest. The day before holds the highest number there is.
TEST_F(DailyReportTest, OnlyTheDaysItemsInCustomerThenEntryOrder) {
  // Both are five bytes long; the X ends the hex escape. `top` on the 4th has exactly the date and
  // customer number from which the report starts its read, so it shows that this item stays out.
  const std::string low = "\x01X001", top = "\xff\xff\xff\xff\xff";
  struct Item {
    std::string cusno;
    int32_t date;
    const char* ref;
    double amount;
  };
  // Entered with customers and days mixed. The refs of the day's items number each customer's
  // charges in order of entry, and the amounts differ, so a swapped, missing or extra item changes
  // the output.
  const Item items[] = {
      {"C0300", kJan5, "C-1", 1}, {"Z9999", kJan4, "OLD", 90},
      {"A0100", kJan5, "A-1", 2}, {"A0001", kJan6, "NEXT", 91},
      {"B0200", kJan5, "B-1", 3}, {low, kJan5, "X-1", 4},
      {"A0100", kJan5, "A-2", 5}, {top, kJan4, "OLD", 92},
      {"C0300", kJan5, "C-2", 6}, {"\x01\x01\x01\x01\x01", kJan6, "NEXT", 93},
      {"A0100", kJan5, "A-3", 8}, {"B0200", kJan5, "B-2", 9},
      {low, kJan5, "X-2", 10},    {"A0001", kJan4, "OLD", 94},
  };
  for (const Item& i : items) AddCharge(i.cusno, "ACCOUNT " + i.cusno, i.date, i.amount, i.ref);
  ctx.LAST_DATE = kJan5;
  DALYRPTPR(ctx);
  std::string details;
  for (const auto& [cusno, ref, amount] :
       std::initializer_list<std::tuple<std::string, const char*, const char*>>{
           {low, "X-1", "4.00 "},
           {low, "X-2", "10.00 "},
           {"A0100", "A-1", "2.00 "},
           {"A0100", "A-2", "5.00 "},
           {"A0100", "A-3", "8.00 "},
           {"B0200", "B-1", "3.00 "},
           {"B0200", "B-2", "9.00 "},
           {"C0300", "C-1", "1.00 "},
           {"C0300", "C-2", "6.00 "}}) {
    details += Detail(cusno, "ACCOUNT " + cusno, ref, "", Right(amount, 11));
  }
  // The nine amounts add up to 48.00; nine details and the total's two lines leave 48 of the 59.
  EXPECT_TRUE(SameStream("\r" + Header(" 1/05/90") + "\r" + details + "\r" +
                             Total(Right("48.00 ", 15)) + PageEnd(48, kFooter),
                         printed()));
}

// The item of the day before makes sure the file is not simply empty. The two returns around the
// details follow each other directly.
TEST_F(DailyReportTest, ADayWithoutTransactionsPrintsOnePageWithAZeroTotal) {
  AddCharge("A0001", "ACME CO", kJan4, 99);
  ctx.LAST_DATE = kJan5;
  DALYRPTPR(ctx);
  EXPECT_TRUE(SameStream(
      "\r" + Header(" 1/05/90") + "\r\r" + Total(Right("0.00 ", 15)) + PageEnd(57, kFooter),
      printed()));
}

TEST_F(DailyReportTest, TheTotalGoesToPageTwoWhenItNoLongerFits) {
  struct Case {
    int n;
    std::string expected;
  };
  const std::string h = Header(" 1/05/90");
  // The total needs two lines and is never split. After 57 details it just fills the page. After
  // 58 one line is left, so the total moves on alone, though the return before it is still sent on
  // page one. With 60, page one holds 59 details, and the last one shares page two with the total,
  // leaving 56 lines.
  const Case cases[] = {
      {57,
       "\r" + h + "\r" + Details(1, 57) + "\r" + Total(Right("57.00 ", 15)) + PageEnd(0, kFooter)},
      {58, "\r" + h + "\r" + Details(1, 58) + "\r" + PageEnd(1, kFooter) + h +
               Total(Right("58.00 ", 15)) + PageEnd(57, kFooter)},
      {60, "\r" + h + "\r" + Details(1, 59) + PageEnd(0, kFooter) + h + Details(60, 60) + "\r" +
               Total(Right("60.00 ", 15)) + PageEnd(56, kFooter)},
  };
  for (const Case& c : cases) {
    testing::PrintWorld w;
    for (int i = 1; i <= c.n; ++i)
      w.AddCharge(Numbered('C', i), "CUSTOMER " + Numbered('C', i), kJan5, 1);
    w.ctx.LAST_DATE = kJan5;
    DALYRPTPR(w.ctx);
    EXPECT_TRUE(SameStream(c.expected, w.printed())) << c.n << " transactions";
  }
}

TEST_F(DailyReportTest, TheScreenShowsLastDateAndPrintsNothingWhenLeft) {
  AddCharge("A0001", "ACME CO", kJan5, 10);
  ctx.LAST_DATE = kJan5;
  std::vector<std::string> window;
  // Copies the window each time a key is asked for, since the screen is gone once DALYRPT returns.
  fake.keyboard.on_key = [&](int) {
    const int r = ctx.screen.WindowRow(), c = ctx.screen.WindowCol();
    // Screen rows and columns count from 1, as do those in the screen's table, while substr counts
    // from 0. The title at row 2, column 18 is therefore r + 1 and c + 16, and the prompt at row
    // 5, column 12 is r + 4 and c + 10.
    window = {ctx.screen.Line(r + 1).substr(c + 16, 12), ctx.screen.Line(r + 4).substr(c + 10, 24)};
  };
  // Either key leaves the screen without starting the printer.
  for (int key : {kKeyEsc, kKeyCtrlEsc}) {
    fake.keyboard.Push(key);
    DALYRPT(ctx);
    EXPECT_EQ(printed(), "") << key;
    EXPECT_EQ(fake.printer.runs, 0);
  }
  EXPECT_EQ(window, (std::vector<std::string>{"DAILY REPORT", "Date to Print:   1/05/90"}));
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

TEST_F(DailyReportTest, TheScreenRefusesABlankDateAndPrintsTheDateTyped) {
  AddCharge("A0001", "ACME CO", kJan5, 10);
  // Starts on another day than the one typed, so that the checks below can tell the typed date
  // from the old one.
  ctx.LAST_DATE = kJan4;
  fake.keyboard.Push({kKeyCtrlHome, kKeyEnter});  // blanked: refused
  fake.keyboard.Type("01/05/90");
  fake.keyboard.Push(kKeyEnter);
  DALYRPT(ctx);
  // One beep in all: the blank date is refused and the typed one accepted.
  EXPECT_EQ(fake.speaker.beeps, (std::vector<std::pair<int, int>>{{150, 16}}));
  EXPECT_EQ(ctx.LAST_DATE, kJan5);  // kept for the next screen
  EXPECT_EQ(ctx.REQUEST_MODE, kRequestChange);
  const std::string head = "\r" + Header(" 1/05/90");
  // The start of the output is enough to show which day was printed; the tests above compare the
  // full layout.
  EXPECT_EQ(printed().substr(0, head.size()), head);
  EXPECT_NE(printed().find("ACME CO"), std::string::npos);
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

}  // namespace
}  // namespace tolva
