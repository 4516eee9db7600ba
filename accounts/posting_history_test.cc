// What a posting run writes to POSTINGS.DAT: a run record with its counts
// and totals, and one step per item paid off, reduced or credit left, each
// with the records as they were and their record numbers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "base/money.h"
#include "data/posting_history.h"
#include "testing/files_context.h"
#include "testing/pg_server.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::FilesContext;
using testing::Item;
using testing::Payment;
using testing::ScratchDir;

// A step as one line: run, seq, action, payment number and cents, item
// number and cents as it was, applied, left, credit number and cents.
std::string Show(const HistoryStepRecord& a) {
  return std::to_string(a.RUN) + "." + std::to_string(a.SEQ) + " " + a.ACTION.str() + " pay " +
         std::to_string(a.PAYRECNO) + " " + a.PAY.CUSNO.str() + " " +
         std::to_string(Cents::Round(a.PAY.PMTAMT).count()) + " item " +
         std::to_string(a.ITEMRECNO) + " " + std::to_string(Cents::Round(a.ITEM.AMOUNT).count()) +
         " applied " + std::to_string(a.APPLIED) + " left " + std::to_string(a.LEFT) + " credit " +
         std::to_string(a.CRRECNO) + " " + std::to_string(Cents::Round(a.CREDIT.AMOUNT).count());
}

std::vector<std::string> Steps(Context& ctx) {
  std::vector<std::string> out;
  for (const auto& a : ctx.files.History().Applied(0)) out.push_back(Show(a));
  return out;
}

// On a folder's files and on a database server's.
class PostingHistory : public ::testing::TestWithParam<testing::Engine> {};
INSTANTIATE_TEST_SUITE_P(Engines, PostingHistory,
                         ::testing::Values(testing::Engine::kFolder, testing::Engine::kServer),
                         testing::EngineName);

TEST_P(PostingHistory, EveryStepWithTheRecordsAsTheyWere) {
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
  f.fake.clock.SetTime(141503);
  const RecRecord first = Item("00001", 33000, 89.95, "A-1", "SALE", "SMITH");
  testing::AddItems(f.ctx, {first, Item("00001", 33001, 33.33), Item("00002", 33000, 143.32)});
  const PayRecord pay = Payment("00001", 33020, 143.32, "CHECK 7", "SMITH CO");
  testing::AddPayments(f.ctx, {pay, Payment("00002", 33020, 100.07), Payment("00002", 33021, 0.75)});
  APLYPMT(f.ctx);

  EXPECT_EQ(Steps(f.ctx), (std::vector<std::string>{
                              "1.1 DELETED pay 1 00001 14332 item 1 8995 applied 8995 left 0 credit 0 0",
                              "1.2 DELETED pay 1 00001 14332 item 2 3333 applied 3333 left 0 credit 0 0",
                              "1.3 CREDIT  pay 1 00001 14332 item 0 0 applied 2004 left 0 credit 4 -2004",
                              "1.4 REDUCED pay 2 00002 10007 item 3 14332 applied 10007 left 4325 credit 0 0",
                          }));
  auto steps = f.ctx.files.History().Applied(1);
  ASSERT_EQ(steps.size(), 4u);
  EXPECT_EQ(steps[0].PAY, pay);     // the payment as entered, every field
  EXPECT_EQ(steps[0].ITEM, first);  // the item as it was, every field
  EXPECT_EQ(steps[2].CREDIT, testing::CreditFrom(pay, 20.04));
  EXPECT_EQ(steps[3].ITEM.AMOUNT, 143.32);

  auto runs = f.ctx.files.History().Runs();
  ASSERT_EQ(runs.size(), 1u);
  const HistoryRunRecord& r = runs[0];
  EXPECT_EQ(r.RUN, 1);
  EXPECT_EQ(r.DATE, 82000);  // the platform's clock, not the system's
  EXPECT_EQ(r.TIME, 141503);
  EXPECT_EQ(r.PAYMENTS, 2);
  EXPECT_EQ(r.ITEMS, 3);
  EXPECT_EQ(r.CREDITS, 1);
  EXPECT_EQ(r.POSTED, 14332 + 10007);
  EXPECT_EQ(r.CREDITED, -2004);
  EXPECT_EQ(r.UNDONE, "N");

  // The next run is numbered after it, and its own steps start at 1.
  testing::AddPayments(f.ctx, {Payment("00002", 33030, 43.25)});
  APLYPMT(f.ctx);
  EXPECT_EQ(f.ctx.files.History().LastRun(), 2);
  ASSERT_EQ(f.ctx.files.History().Applied(2).size(), 1u);
  EXPECT_EQ(Show(f.ctx.files.History().Applied(2)[0]),
            "2.1 DELETED pay 4 00002 4325 item 3 4325 applied 4325 left 0 credit 0 0");
}

// A payment that runs past the last open item becomes a credit, and the
// run counts it with the others.
TEST_P(PostingHistory, APaymentPastTheLastItemIsCounted) {
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
  testing::AddItems(f.ctx, {Item("00001", 33000, 89.95)});
  testing::AddPayments(f.ctx, {Payment("00001", 33020, 50.01), Payment("00009", 33020, 33.33)});
  APLYPMT(f.ctx);
  auto runs = f.ctx.files.History().Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].PAYMENTS, 2);
  EXPECT_EQ(runs[0].POSTED, 5001 + 3333);
  EXPECT_EQ(runs[0].CREDITS, 1);
  EXPECT_EQ(runs[0].CREDITED, -3333);
}

TEST_P(PostingHistory, ARunThatPostsNothingWritesNothing) {
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
  APLYPMT(f.ctx);  // nothing waiting
  testing::AddItems(f.ctx, {Item("00001", 33000, 40.00)});
  testing::AddPayments(f.ctx, {Payment("00001", 33020, 0.99), Payment("00001", 33021, -5.00)});
  APLYPMT(f.ctx);  // only payments below one
  EXPECT_TRUE(f.ctx.files.History().Runs().empty());
  EXPECT_TRUE(Steps(f.ctx).empty());
}

}  // namespace
}  // namespace tolva
