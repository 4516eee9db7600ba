// The payment listing, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "reports/print_test_fixture.h"
#include "reports/reports.h"

namespace tolva {
namespace {

using testing::Numbered;
using testing::PageEnd;
using testing::Right;
using testing::Row;
using testing::SameStream;

constexpr int32_t kJan1 = testing::kTestToday;
// These two line feeds, the header's six and the 58 body lines make up a page of 66 lines.
const std::string kFooter = "\n\n\r\r";

// Leaves out the CR that opens a print run, since page two starts with this header too; the tests
// put that CR in front themselves.
std::string Header(std::string_view date) {
  return "\n\n\r" + Row({{34, "PAYMENT LISTING"}, {72, date}}) + "\n\n\r" +
         Row({{4, "DATE     NUMBER    ACCOUNT                     DESCRIPTION           AMOUNT"}}) +
         "\n\r" + Row({{2, std::string(78, '=')}}) + "\n\r\r";
}
std::string Detail(std::string_view date, std::string_view cusno, std::string_view acct,
                   std::string_view desc, std::string_view amount) {
  return Row({{2, date}, {13, cusno, 5}, {23, acct, 25}, {51, desc, 14}, {69, Right(amount, 11)}}) +
         "\n\r\r";
}
// Takes two body lines, a blank one and the total's own, which is why an empty listing is filled
// up with 56.
std::string Total(std::string_view total) {
  return "\n\r" + Row({{42, "* * *  TOTAL"}, {66, Right(total, 14)}}) + "\n\r\r";
}

using PaymentListingTest = testing::PrintTest;

// The entries go in out of order, so A0001 must come out first, and its entry of 12/27 before that
// of 12/29. The total is 250 + 0.50 - 1.25 = 249.25.
TEST_F(PaymentListingTest, ListsEveryEntryInCustomerOrderWithTodaysDateAndTheTotal) {
  AddPayment("B0002", "BETA SUPPLY", kJan1 - 1, 250, "CHECK 1001");
  AddPayment("A0001", "ACME CO", kJan1 - 3, 0.5, "CASH");
  AddPayment("A0001", "ACME CO", kJan1 - 5, -1.25, "CORRECTION");
  PMTLIST(ctx);
  const std::string expected = "\r" + Header(" 1/01/90") + "\r" +
                               Detail("12/27/89", "A0001", "ACME CO", "CORRECTION", "1.25-") +
                               Detail("12/29/89", "A0001", "ACME CO", "CASH", "0.50 ") +
                               Detail("12/31/89", "B0002", "BETA SUPPLY", "CHECK 1001", "250.00 ") +
                               "\r" + Total("249.25 ") + PageEnd(58 - 5, kFooter);
  EXPECT_TRUE(SameStream(expected, printed()));
}

TEST_F(PaymentListingTest, AnEmptyFilePrintsTheHeaderAndAZeroTotal) {
  PMTLIST(ctx);
  EXPECT_TRUE(SameStream("\r" + Header(" 1/01/90") + "\r\r" + Total("0.00 ") + PageEnd(56, kFooter),
                         printed()));
}

TEST_F(PaymentListingTest, TheTotalGoesToPageTwoWhenItNoLongerFits) {
  auto details = [](int from, int to) {
    std::string out;
    for (int i = from; i <= to; ++i)
      out += Detail(" 1/01/90", Numbered('P', i), "PAYER", "", "1.00 ");
    return out;
  };
  const std::string h = Header(" 1/01/90");
  struct Case {
    int n;
    std::string expected;
  };
  // With 56 entries the total's two lines just fill the 58; with 57 one line is left, so the total
  // moves over whole; with 59 the last entry goes over too, and page two has 58 - 1 - 2 = 55 lines
  // to fill.
  const Case cases[] = {
      {56, "\r" + h + "\r" + details(1, 56) + "\r" + Total("56.00 ") + PageEnd(0, kFooter)},
      {57, "\r" + h + "\r" + details(1, 57) + "\r" + PageEnd(1, kFooter) + h + Total("57.00 ") +
               PageEnd(56, kFooter)},
      {59, "\r" + h + "\r" + details(1, 58) + PageEnd(0, kFooter) + h + details(59, 59) + "\r" +
               Total("59.00 ") + PageEnd(55, kFooter)},
  };
  for (const Case& c : cases) {
    testing::PrintWorld w;
    for (int i = 1; i <= c.n; ++i) w.AddPayment(Numbered('P', i), "PAYER", kJan1, 1);
    PMTLIST(w.ctx);
    EXPECT_TRUE(SameStream(c.expected, w.printed())) << c.n << " entries";
  }
}

// A clock that passes midnight after `calls` readings.
class MidnightClock : public Clock {
 public:
  explicit MidnightClock(int calls) : calls_(calls) {}
  int32_t Today() override { return calls_-- > 0 ? kJan1 : kJan1 + 1; }
  int32_t TimeOfDay() override { return 0; }

 private:
  int calls_;
};

// The 59th entry is one more than page one holds, so a second header is printed, and it must take
// the date anew.
TEST_F(PaymentListingTest, APageStartedAfterMidnightShowsTheNewDate) {
  for (int i = 1; i <= 59; ++i) AddPayment(Numbered('P', i), "PAYER", kJan1, 1);
  // Read before and after the first entry, then after each one: midnight
  // passes after the tenth.
  MidnightClock clock(12);
  // Set only after the payments are in, so adding them uses up none of the twelve readings.
  fake.platform.clock = &clock;
  PMTLIST(ctx);
  const std::string first = Header(" 1/01/90");
  const std::string second = Header(" 1/02/90");
  EXPECT_EQ(printed().substr(1, first.size()), first);
  EXPECT_NE(printed().find(second), std::string::npos);
  // The search begins behind the first header, so the old date may not return on page two.
  EXPECT_EQ(printed().find(first, 1 + first.size()), std::string::npos);
}

}  // namespace
}  // namespace tolva
