// Taking a posting run back: over random data sets, post, undo and find
// every file as before, every record at its number and in every key order;
// post again and find the files as after the first post. And the record
// number rule when a record added since took a number the run freed.
#include "accounts/posting_undo.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "accounts/accounts.h"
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

// A file's records as (record number, record) in record-number order, and
// the record numbers in each of its keys' orders.
template <class R>
struct FileDump {
  std::vector<std::pair<int32_t, R>> records;
  std::vector<std::vector<int32_t>> key_orders;
  bool operator==(const FileDump&) const = default;
};

template <class R>
FileDump<R> Dump(Context& ctx, RecordFile& file, const R& buffer, std::vector<KeyId> keys) {
  FileDump<R> d;
  file.SetRecordOrder();
  for (file.Next(); ctx.files.ErrorCode() == 0; file.Next())
    d.records.emplace_back(file.Pointer(), buffer);
  for (KeyId key : keys) {
    d.key_orders.emplace_back();
    file.SetOrder(key);
    for (file.Next(); ctx.files.ErrorCode() == 0; file.Next())
      d.key_orders.back().push_back(file.Pointer());
  }
  return d;
}

struct FiveFiles {
  FileDump<RecRecord> rec;
  FileDump<DesRecord> des;
  FileDump<CusRecord> cus;
  FileDump<PayRecord> pay;
  FileDump<ConRecord> con;
  bool operator==(const FiveFiles&) const = default;
};

FiveFiles DumpAll(Context& ctx) {
  DataStore& f = ctx.files;
  return {Dump(ctx, f.REC(), ctx.REC, {KeyId::REC_TRANDATNDX, KeyId::REC_TRANACTNDX}),
          Dump(ctx, f.DES(), ctx.DES, {KeyId::DES_DESCNDX}),
          Dump(ctx, f.CUS(), ctx.CUS, {KeyId::CUS_CUSNAMNDX, KeyId::CUS_NAMNDX}),
          Dump(ctx, f.PAY(), ctx.PAY, {KeyId::PAY_PYACCTNDX}),
          Dump(ctx, f.CON(), ctx.CON, {KeyId::CON_CONAM})};
}

// Arbitrary cents between `lo` and `hi` cents, as the form would store them
// (the double of the typed amount, not always exact).
double Cents(std::mt19937& g, int lo, int hi) {
  const int c = std::uniform_int_distribution<int>(lo, hi)(g);
  return std::stod(std::to_string(c / 100) + "." + (c % 100 < 10 ? "0" : "") +
                   std::to_string(c % 100));
}

// Several customers with charges, older credits and payments, some of them
// below 1.00, on a few days so that dates repeat; a description and a
// company format so that all five files hold something.
void AddRandomData(Context& ctx, unsigned seed) {
  std::mt19937 g(seed);
  auto pick = [&g](int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); };
  const int customers = 2 + pick(5);
  for (int c = 0; c < customers; ++c) {
    const std::string cusno = "C000" + std::to_string(c + 1);
    testing::Add(ctx, testing::Customer{.cusno = cusno, .name = "NAME " + cusno}.record());
    for (int i = pick(6); i > 0; --i) {
      const bool credit = pick(5) == 0;
      const double amount = credit ? -Cents(g, 1, 9999) : Cents(g, 1, 50000);
      testing::Add(ctx, Item(cusno, 33000 + pick(30), amount, "R" + std::to_string(i)));
    }
  }
  testing::Add(ctx, testing::Description("SALE"));
  testing::Add(ctx, testing::SampleFormat("01", "MAIN"));
  for (int i = 1 + pick(10); i > 0; --i) {
    const std::string cusno = "C000" + std::to_string(pick(customers + 1) + 1);  // one unknown
    const double amount = pick(4) == 0 ? Cents(g, 1, 99) : Cents(g, 1, 60000);
    testing::Add(ctx, Payment(cusno, 33020 + pick(5), amount, "CHECK " + std::to_string(i)));
  }
}

// On a folder's files and on a database server's.
class PostingUndo : public ::testing::TestWithParam<testing::Engine> {};
INSTANTIATE_TEST_SUITE_P(Engines, PostingUndo,
                         ::testing::Values(testing::Engine::kFolder, testing::Engine::kServer),
                         testing::EngineName);

TEST_P(PostingUndo, UndoGivesBackTheFilesAndPostingAgainGivesTheSameFiles) {
  int posted_runs = 0;
  for (unsigned seed = 1; seed <= 40; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchDir dir;
    FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
    AddRandomData(f.ctx, seed);
    const FiveFiles before = DumpAll(f.ctx);
    APLYPMT(f.ctx);
    const FiveFiles first = DumpAll(f.ctx);
    const int32_t run = LastRunNotUndone(f.ctx);
    if (run == 0) {  // only payments below 1.00: nothing posted
      EXPECT_EQ(first, before);
      continue;
    }
    ++posted_runs;
    UndoPlan plan = PlanUndo(f.ctx, run);
    ASSERT_TRUE(plan.conflicts.empty());
    ASSERT_TRUE(CarryOutUndo(f.ctx, plan));
    for (const UndoAction& a : plan.actions) {
      if (a.kind == UndoAction::Kind::kPutBack) {
        EXPECT_EQ(a.new_recno, a.recno);
      }
    }
    EXPECT_EQ(DumpAll(f.ctx), before);
    EXPECT_EQ(LastRunNotUndone(f.ctx), 0);

    APLYPMT(f.ctx);
    EXPECT_EQ(DumpAll(f.ctx), first);
    EXPECT_EQ(LastRunNotUndone(f.ctx), run + 1);
  }
  EXPECT_GT(posted_runs, 25);  // the data sets did post, most of them
}

TEST_P(PostingUndo, UndoingTwiceGoesOneRunFurtherBack) {
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
  testing::AddItems(f.ctx, {Item("00001", 33000, 89.95), Item("00001", 33001, 33.33)});
  const PayRecord first_payment = Payment("00001", 33020, 50.07);
  const PayRecord second_payment = Payment("00001", 33021, 143.32);
  testing::AddPayments(f.ctx, {first_payment});
  const FiveFiles before = DumpAll(f.ctx);
  APLYPMT(f.ctx);
  const FiveFiles after_first = DumpAll(f.ctx);
  testing::AddPayments(f.ctx, {second_payment});
  APLYPMT(f.ctx);

  struct Step {
    const FiveFiles* items_as;
    std::vector<PayRecord> waiting;
  } steps[] = {{&after_first, {second_payment}}, {&before, {first_payment, second_payment}}};
  for (const Step& step : steps) {
    UndoPlan plan = PlanUndo(f.ctx, LastRunNotUndone(f.ctx));
    ASSERT_TRUE(plan.conflicts.empty());
    ASSERT_TRUE(CarryOutUndo(f.ctx, plan));
    EXPECT_EQ(DumpAll(f.ctx).rec, step.items_as->rec);
    EXPECT_EQ(testing::ReadPayments(f.ctx), step.waiting);
  }
  EXPECT_EQ(LastRunNotUndone(f.ctx), 0);
}

TEST_P(PostingUndo, ARecordAddedSinceKeepsTheNumberItTookAndTheRunsRecordGetsANewOne) {
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
  testing::AddItems(f.ctx, {Item("00001", 33000, 89.95), Item("00002", 33000, 33.33)});
  testing::AddPayments(f.ctx, {Payment("00002", 33020, 33.33)});
  APLYPMT(f.ctx);  // item 2 paid off, payment 1 posted: both numbers free
  const RecRecord later_item = Item("00003", 33030, 0.07);
  const PayRecord later_payment = Payment("00003", 33030, 143.32);
  ASSERT_EQ(testing::Add(f.ctx, later_item), 2);
  ASSERT_EQ(testing::Add(f.ctx, later_payment), 1);

  UndoPlan plan = PlanUndo(f.ctx, 1);
  ASSERT_TRUE(plan.conflicts.empty());
  ASSERT_TRUE(CarryOutUndo(f.ctx, plan));
  ASSERT_EQ(plan.actions.size(), 2u);
  EXPECT_EQ(plan.actions[0].recno, 2);
  EXPECT_EQ(plan.actions[0].new_recno, 3);
  EXPECT_EQ(plan.actions[1].recno, 1);
  EXPECT_EQ(plan.actions[1].new_recno, 2);
  f.ctx.files.REC().Get(2);
  EXPECT_EQ(f.ctx.REC, later_item);
  f.ctx.files.REC().Get(3);
  EXPECT_EQ(f.ctx.REC, Item("00002", 33000, 33.33));
  f.ctx.files.PAY().Get(1);
  EXPECT_EQ(f.ctx.PAY, later_payment);
  f.ctx.files.PAY().Get(2);
  EXPECT_EQ(f.ctx.PAY, Payment("00002", 33020, 33.33));
}

// Paying off the file's last record frees the number the credit is then
// given: the undo says it as the credit removed and the charge put back.
TEST_P(PostingUndo, ACreditAtTheNumberOfTheChargeItPaidOffGoesAndTheChargeComesBack) {
  ScratchDir dir;
  FilesContext f(dir.path(), 82000, testing::DatabaseFor(GetParam()));
  const RecRecord charge = Item("00002", 33000, 143.32);
  testing::AddItems(f.ctx, {Item("00001", 33000, 89.95), charge});
  testing::AddPayments(f.ctx, {Payment("00002", 33020, 150.07)});
  APLYPMT(f.ctx);
  f.ctx.files.REC().Get(2);
  ASSERT_EQ(f.ctx.REC.AMOUNT, -6.75);  // the credit took number 2

  UndoPlan plan = PlanUndo(f.ctx, 1);
  ASSERT_TRUE(plan.conflicts.empty());
  ASSERT_EQ(plan.actions.size(), 3u);
  EXPECT_EQ(plan.actions[0].kind, UndoAction::Kind::kRemove);
  EXPECT_EQ(plan.actions[0].recno, 2);
  EXPECT_EQ(plan.actions[1].kind, UndoAction::Kind::kPutBack);
  EXPECT_EQ(plan.actions[1].new_recno, 2);
  ASSERT_TRUE(CarryOutUndo(f.ctx, plan));
  f.ctx.files.REC().Get(2);
  EXPECT_EQ(f.ctx.REC, charge);
}

}  // namespace
}  // namespace tolva
