#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <set>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "accounts/accounts.h"
#include "base/money.h"
#include "testing/files_context.h"
#include "testing/pg_server.h"
#include "testing/records.h"

namespace tolva {
namespace {

using testing::CreditFrom;
using testing::FilesContext;
using testing::Item;
using testing::Payment;
using testing::ScratchDir;

// An amount to the cent, and in full when it is not the double of whole
// cents (a binary rest shows as "0.00 (1.4210854715202004e-14)").
std::string ShowAmount(double amount) {
  char text[64];
  if (amount == Cents::Round(amount).amount()) {
    std::snprintf(text, sizeof text, "%.2f", amount);
  } else {
    std::snprintf(text, sizeof text, "%.2f (%.17g)", amount, amount);
  }
  return text;
}

// Records as one line each, so that a mismatch reads well.
std::string Show(const RecRecord& r) {
  const std::string amount = ShowAmount(r.AMOUNT);
  return r.CUSNO.str() + " " + std::to_string(r.DATE) + " " + amount + " [" + r.REF.str() +
         "] [" + r.DESC.str() + "] [" + r.ACCT.str() + "]";
}
std::string Show(const PayRecord& p) {
  const std::string amount = ShowAmount(p.PMTAMT);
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
    // Amounts a double does not hold exactly, paid to the cent: nothing is
    // left on file, not even a charge at a binary rest that prints as 0.00.
    {"three charges paid to the cent",
     {Item("00001", kDay, 250.00), Item("00001", kDay + 1, 89.95), Item("00001", kDay + 2, 120.00)},
     {Payment("00001", kDay + 20, 459.95)}, {}, {}},
    {"three other charges paid to the cent",
     {Item("00002", kDay, 49.99), Item("00002", kDay + 1, 60.00), Item("00002", kDay + 2, 33.33)},
     {Payment("00002", kDay + 20, 143.32)}, {}, {}},
    {"a charge reduced to the exact cents left",
     {Item("00001", kDay, 89.95), Item("00001", kDay + 1, 143.32)},
     {Payment("00001", kDay + 20, 123.27)}, {Item("00001", kDay + 1, 110.00)}, {}},
    {"a rest of a few cents kept as a credit",
     {Item("00001", kDay, 0.07), Item("00001", kDay + 1, 33.33)},
     {Payment("00001", kDay + 20, 33.47)}, {CreditFrom(Payment("00001", kDay + 20, 33.47), 0.07)},
     {}},
    // The next payment starts after the charge that left the rest, as
    // though no credit had been added, and merges that credit too.
    {"a kept rest merges into the next payment",
     {kCharge40, kCharge25, Item("00001", kDay + 10, 10.00)},
     {kPay6540, Payment("00001", kDay + 21, 20.00, "LAST")},
     {CreditFrom(Payment("00001", kDay + 21, 20.00, "LAST"), 10.40)}, {}},
};

void PrintTo(const PostingCase& c, std::ostream* os) { *os << c.name; }

class PostingCases
    : public ::testing::TestWithParam<std::tuple<PostingCase, testing::Engine>> {};

TEST_P(PostingCases, BothFilesAfterTheRun) {
  const PostingCase& c = std::get<0>(GetParam());
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(std::get<1>(GetParam())));
  testing::AddItems(f.ctx, c.items);
  testing::AddPayments(f.ctx, c.payments);
  for (int run = 0; run < c.runs; ++run) APLYPMT(f.ctx);
  EXPECT_EQ(ShowAll(testing::ReadItems(f.ctx)), ShowAll(c.items_after));
  EXPECT_EQ(ShowAll(testing::ReadPayments(f.ctx)), ShowAll(c.payments_after));
}

INSTANTIATE_TEST_SUITE_P(
    Posting, PostingCases,
    ::testing::Combine(::testing::ValuesIn(kCases),
                       ::testing::Values(testing::Engine::kFolder, testing::Engine::kServer)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).name;
      std::replace_if(name.begin(), name.end(), [](char ch) { return !std::isalnum(ch); }, '_');
      return name + "_" +
             (std::get<1>(info.param) == testing::Engine::kFolder ? "Folder" : "Server");
    });

// On a folder's files and on a database server's.
class Posting : public ::testing::TestWithParam<testing::Engine> {};
INSTANTIATE_TEST_SUITE_P(Engines, Posting,
                         ::testing::Values(testing::Engine::kFolder, testing::Engine::kServer),
                         testing::EngineName);

TEST_P(Posting, ShowsTheBlinkingWindowWhileItWorks) {
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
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

// Random files in arbitrary cents: charges, credits, zero items, amounts an
// older run left a binary remainder on, and payments of every size (below
// 1.00, zero and negative ones included). Some customers are paid off by a
// single payment, to the cent or with cents to spare. After the run:
// - every customer's balance fell by exactly the payments of 1.00 or more,
//   to the cent;
// - no open item prints as 0.00 unless it was on file so before, and every
//   amount either is untouched or is the exact double of its cents;
// - a paid-off customer has no charge left: nothing at all when paid to the
//   cent, else one credit of what was over;
// - only the payments below 1.00 are still waiting.
// Paid-off customers have charges of 1.00 or more only: a charge below the
// minimum, or a credit after a charge, can stay behind a payment that
// covers it, by the rules of the run.
TEST_P(Posting, BalancesFallByWhatWasPostedToTheCent) {
  for (unsigned seed = 1; seed <= 60; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    std::vector<RecRecord> items;
    std::vector<PayRecord> pays;
    std::map<std::string, int64_t> over;  // paid-off customers: cents over their charges
    const int customers = pick(1, 8);
    for (int c = 1; c <= customers; ++c) {
      char no[12];
      std::snprintf(no, sizeof no, "%05d", c);
      // A few payments that stay waiting, for any customer.
      for (int i = pick(-2, 1); i > 0; --i) {
        pays.push_back(Payment(no, kDay + pick(0, 40), pick(-200, 99) / 100.0, "SMALL"));
      }
      if (pick(0, 2) == 0) {
        int64_t sum = 0;
        for (int i = pick(1, 5); i > 0; --i) {
          const int cents = pick(100, 30000);
          sum += cents;
          items.push_back(Item(no, kDay + pick(0, 30), cents / 100.0));
        }
        const int kind = pick(0, 2);
        const int64_t extra = kind == 0 ? 0 : kind == 1 ? pick(1, 99) : pick(100, 5000);
        over[no] = extra;
        pays.push_back(Payment(no, kDay + 31, static_cast<double>(sum + extra) / 100));
        continue;
      }
      for (int i = pick(0, 8); i > 0; --i) {
        const int kind = pick(0, 11);
        double amount = kind == 0   ? 0
                        : kind == 1 ? -pick(1, 5000) / 100.0
                        : kind == 2 ? pick(0, 3) * 1.4210854715202004e-14  // a binary rest
                        : kind == 3 ? pick(1, 30000) / 100.0 + 0.004      // not whole cents
                                    : pick(1, 30000) / 100.0;
        items.push_back(Item(no, kDay + pick(0, 30), amount));
      }
      for (int i = pick(0, 3); i > 0; --i) {
        const int cents = pick(0, 3) == 0 ? pick(100, 150) : pick(100, 40000);
        pays.push_back(Payment(no, kDay + pick(0, 40), cents / 100.0));
      }
    }
    std::shuffle(items.begin(), items.end(), rng);
    std::shuffle(pays.begin(), pays.end(), rng);

    std::map<std::string, int64_t> expected;
    std::multiset<std::string> before;
    for (const RecRecord& r : items) {
      expected[r.CUSNO.str()] += Cents::Round(r.AMOUNT).count();
      before.insert(Show(r));
    }
    std::vector<std::string> waiting;
    for (const PayRecord& p : pays) {
      if (Cents::Round(p.PMTAMT).count() >= 100) {
        expected[p.CUSNO.str()] -= Cents::Round(p.PMTAMT).count();
      } else {
        waiting.push_back(Show(p));
      }
    }

    ScratchDir dir;
    FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
    f.ctx.files.BeginUnit();
    testing::AddItems(f.ctx, items);
    testing::AddPayments(f.ctx, pays);
    f.ctx.files.CommitUnit();
    APLYPMT(f.ctx);

    std::map<std::string, int64_t> balance;
    std::map<std::string, std::vector<std::string>> left_of;
    for (const RecRecord& r : testing::ReadItems(f.ctx)) {
      const int64_t cents = Cents::Round(r.AMOUNT).count();
      balance[r.CUSNO.str()] += cents;
      left_of[r.CUSNO.str()].push_back(Show(r));
      const bool untouched = before.count(Show(r)) > 0;
      if (!untouched) {
        EXPECT_NE(cents, 0) << "new at 0.00: " << Show(r);
        EXPECT_EQ(r.AMOUNT, Cents(cents).amount()) << Show(r);
      }
    }
    for (const auto& [customer, want] : expected) {
      EXPECT_EQ(balance[customer], want) << customer;
    }
    for (const auto& [customer, extra] : over) {
      const std::vector<std::string>& left = left_of[customer];
      if (extra == 0) {
        EXPECT_TRUE(left.empty()) << customer << ": " << ::testing::PrintToString(left);
      } else {
        ASSERT_EQ(left.size(), 1u) << customer << ": " << ::testing::PrintToString(left);
        EXPECT_EQ(balance[customer], -extra) << left[0];
      }
    }
    std::vector<std::string> left = ShowAll(testing::ReadPayments(f.ctx));
    std::sort(left.begin(), left.end());
    std::sort(waiting.begin(), waiting.end());
    EXPECT_EQ(left, waiting);
  }
}

}  // namespace
}  // namespace tolva
