#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "accounts/posting_fixture.h"
#include "app/procedures.h"

namespace tolva {
namespace {

using testing::CreditFrom;
using testing::FilesContext;
using testing::Item;
using testing::Payment;
using testing::ScratchDir;

// Records as one line each, amounts to the cent (a sign shows on a rest
// that is not a whole cent away from zero), so that a mismatch reads well.
std::string Show(const RecRecord& r) {
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.2f", r.AMOUNT);
  return r.CUSNO.str() + " " + std::to_string(r.DATE) + " " + amount + " [" + r.REF.str() +
         "] [" + r.DESC.str() + "] [" + r.ACCT.str() + "]";
}
std::string Show(const PayRecord& p) {
  char amount[32];
  std::snprintf(amount, sizeof amount, "%.2f", p.PMTAMT);
  return p.CUSNO.str() + " " + std::to_string(p.DATE) + " " + amount + " [" + p.DESC.str() +
         "] [" + p.PMTACCT.str() + "]";
}
template <class T>
std::vector<std::string> ShowAll(const std::vector<T>& records) {
  std::vector<std::string> out;
  for (const T& r : records) out.push_back(Show(r));
  return out;
}

constexpr int32_t kDay = 33000;

const PayRecord kPay50 = Payment("00001", kDay + 20, 50.00);
const PayRecord kPay65 = Payment("00001", kDay + 20, 65.00);
const PayRecord kPay6540 = Payment("00001", kDay + 20, 65.40, "CASH", "SMITH CO");
const PayRecord kPay70 = Payment("00001", kDay + 20, 70.00, "CHECK 112", "SMITH CO");
const PayRecord kPay075 = Payment("00001", kDay + 20, 0.75);
const RecRecord kCharge40 = Item("00001", kDay, 40.00);
const RecRecord kCharge25 = Item("00001", kDay + 5, 25.00);

struct PostingCase {
  const char* name;
  std::vector<RecRecord> items;
  std::vector<PayRecord> payments;
  std::vector<RecRecord> items_after;     // in REC:TRANACTNDX order
  std::vector<PayRecord> payments_after;  // in PAY:PYACCTNDX order
  int runs = 1;
};

RecRecord WithAmount(RecRecord r, double amount) {
  r.AMOUNT = amount;
  return r;
}

const PostingCase kCases[] = {
    {"part of the second charge left",
     {kCharge40, kCharge25}, {kPay50}, {WithAmount(kCharge25, 15.00)}, {}},
    {"both charges paid exactly", {kCharge40, kCharge25}, {kPay65}, {}, {}},
    {"a rest below one kept as a credit",
     {kCharge40, kCharge25}, {kPay6540}, {CreditFrom(kPay6540, 0.40)}, {}},
    {"the rest of the payment becomes a credit",
     {kCharge40, kCharge25}, {kPay70}, {CreditFrom(kPay70, 5.00)}, {}},
    {"a payment below one waits through every run",
     {kCharge40, kCharge25}, {kPay075}, {kCharge40, kCharge25}, {kPay075}, 3},
    {"a customer without items, then later customers",
     {Item("00002", kDay, 30.00), Item("00003", kDay, 20.00)},
     {Payment("00001", kDay + 1, 100.00), Payment("00002", kDay + 1, 30.00),
      Payment("00003", kDay + 1, 5.00)},
     {CreditFrom(Payment("00001", kDay + 1, 100.00), 100.00), Item("00003", kDay, 15.00)},
     {}},
    {"an older credit merged into the payment",
     {Item("00001", kDay, -10.00, "", "OVERPAID")}, {Payment("00001", kDay + 9, 30.00)},
     {CreditFrom(Payment("00001", kDay + 9, 30.00), 40.00)}, {}},
    {"two payments of one customer between two others",
     {Item("00001", kDay, 11.00), Item("00002", kDay, 30.00), Item("00003", kDay, 12.00)},
     {Payment("00002", kDay + 1, 50.00, "FIRST"), Payment("00002", kDay + 2, 50.00, "SECOND")},
     {Item("00001", kDay, 11.00), CreditFrom(Payment("00002", kDay + 2, 50.00, "SECOND"), 70.00),
      Item("00003", kDay, 12.00)},
     {}},
    // The next payment starts after the charge that left the rest, as
    // though no credit had been added, and merges that credit too.
    {"a kept rest merges into the next payment",
     {kCharge40, kCharge25, Item("00001", kDay + 10, 10.00)},
     {kPay6540, Payment("00001", kDay + 21, 20.00, "LAST")},
     {CreditFrom(Payment("00001", kDay + 21, 20.00, "LAST"), 10.40)}, {}},
};

void PrintTo(const PostingCase& c, std::ostream* os) { *os << c.name; }

class PostingCases : public ::testing::TestWithParam<PostingCase> {};

TEST_P(PostingCases, BothFilesAfterTheRun) {
  const PostingCase& c = GetParam();
  ScratchDir dir;
  FilesContext f(dir.path());
  testing::AddItems(f.ctx, c.items);
  testing::AddPayments(f.ctx, c.payments);
  for (int run = 0; run < c.runs; ++run) APLYPMT(f.ctx);
  EXPECT_EQ(ShowAll(testing::ReadItems(f.ctx)), ShowAll(c.items_after));
  EXPECT_EQ(ShowAll(testing::ReadPayments(f.ctx)), ShowAll(c.payments_after));
}

INSTANTIATE_TEST_SUITE_P(Posting, PostingCases, ::testing::ValuesIn(kCases),
                         [](const auto& info) {
                           std::string name = info.param.name;
                           std::replace_if(name.begin(), name.end(),
                                           [](char ch) { return !std::isalnum(ch); }, '_');
                           return name;
                         });

TEST(Posting, ShowsTheBlinkingWindowWhileItWorks) {
  ScratchDir dir;
  FilesContext f(dir.path());
  testing::AddPayments(f.ctx, {kPay50});
  APLYPMT(f.ctx);
  ASSERT_GT(f.fake.console.presents(), 0);
  // The last picture handed to the console is the posting window's.
  const CellGrid& grid = f.fake.console.grid();
  int found_row = 0, found_col = 0;
  for (int r = 0; r < kScreenRows && !found_row; ++r) {
    std::string line;
    for (const Cell& cell : grid[r]) line.push_back(static_cast<char>(cell.ch));
    size_t at = line.find("POSTING PAYMENTS.  PLEASE WAIT...");
    if (at != std::string::npos) {
      found_row = r;
      found_col = static_cast<int>(at);
    }
  }
  ASSERT_NE(found_row, 0);
  const Cell message = grid[found_row][found_col];
  EXPECT_EQ(message.attr, Attr(kYellow, kRed) | 0x80);
  std::string title;
  for (int c = 0; c < 8; ++c) title.push_back(static_cast<char>(grid[found_row - 3][found_col + 13 + c].ch));
  EXPECT_EQ(title, "PAYMENTS");
  EXPECT_EQ(grid[found_row - 3][found_col + 13].attr, Attr(kBrightWhite, kRed));
  EXPECT_FALSE(f.fake.console.cursor().visible);
}

// Random files of charges, credits, zero items and payments of every size:
// every customer's balance falls by exactly what was posted for it, and only
// the payments below 1.00 stay waiting.
TEST(Posting, BalancesFallByWhatWasPosted) {
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<RecRecord> items;
    std::vector<PayRecord> pays;
    const int customers = pick(1, 8);
    auto cusno = [&] {
      char no[12];
      std::snprintf(no, sizeof no, "%05d", pick(1, customers));
      return std::string(no);
    };
    for (int i = pick(0, 40); i > 0; --i) {
      int kind = pick(0, 9);
      double cents = kind == 0 ? 0 : kind == 1 ? -pick(1, 5000) : pick(1, 30000);
      items.push_back(Item(cusno(), kDay + pick(0, 30), cents / 100));
    }
    for (int i = pick(0, 15); i > 0; --i) {
      int kind = pick(0, 7);
      double cents = kind == 0 ? pick(-200, 99) : kind == 1 ? pick(100, 150) : pick(100, 40000);
      pays.push_back(Payment(cusno(), kDay + pick(0, 40), cents / 100));
    }
    std::map<std::string, double> expected;
    for (const RecRecord& r : items) expected[r.CUSNO.str()] += r.AMOUNT;
    std::vector<std::string> waiting;
    for (const PayRecord& p : pays) {
      if (p.PMTAMT >= 1) {
        expected[p.CUSNO.str()] -= p.PMTAMT;
      } else {
        waiting.push_back(Show(p));
      }
    }

    ScratchDir dir;
    FilesContext f(dir.path());
    f.ctx.files.BeginUnit();
    testing::AddItems(f.ctx, items);
    testing::AddPayments(f.ctx, pays);
    f.ctx.files.CommitUnit();
    APLYPMT(f.ctx);

    std::map<std::string, double> balance;
    for (const RecRecord& r : testing::ReadItems(f.ctx)) balance[r.CUSNO.str()] += r.AMOUNT;
    for (const auto& [customer, want] : expected) {
      EXPECT_NEAR(balance[customer], want, 1e-6) << customer;
    }
    std::vector<std::string> left = ShowAll(testing::ReadPayments(f.ctx));
    std::sort(left.begin(), left.end());
    std::sort(waiting.begin(), waiting.end());
    EXPECT_EQ(left, waiting);
  }
}

}  // namespace
}  // namespace tolva
