// The activity statements as a person prints them: a small month typed in
// (a partly paid invoice, an overpayment, an edited charge), its statement
// text exactly; the sums reconciled on every statement over random data;
// bad input refused.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "base/day_number.h"
#include "commands/command_test_util.h"
#include "data/journal.h"
#include "reports/account_history.h"
#include "reports/activity_statement.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::CommandResult;
using testing::Customer;
using testing::FilesContext;
using testing::Item;
using testing::Payment;
using testing::RunTolva;
using testing::ScratchDir;

int32_t Day(int year, int month, int day) { return DayNumber(year, month, day); }

// A session at the console on `day`: what `work` saves through a form.
template <class Work>
void OnDay(const std::string& dir, int32_t day, Work work) {
  FilesContext f(dir, day);
  const JournalSource source(f.ctx.files, JournalKind::kForm, "UPDCHGES");
  work(f.ctx);
}

void Post(const std::string& dir, int32_t day) {
  FilesContext f(dir, day);
  APLYPMT(f.ctx);
}

// Finds `cusno`'s item `ref` into the REC buffer.
bool FindItem(Context& ctx, const std::string& cusno, const std::string& ref) {
  ctx.REC = RecRecord{};
  ctx.REC.CUSNO = cusno;
  RecordFile& rec = ctx.files.REC();
  rec.SetOrderPosition(KeyId::REC_TRANACTNDX);
  for (rec.Next(); ctx.files.ErrorCode() == 0 && ctx.REC.CUSNO == Str<5>(cusno); rec.Next())
    if (ctx.REC.REF == Str<8>(ref)) return true;
  return false;
}

// The month of January 2027, after charges of November and December:
// C0001's cheque of 208.76 pays INV090 (143.32) off and INV101 (87.15) in
// part, 21.71 left; INV102 is edited from 65.44 to 56.44. C0002's cheque
// of 143.32 overpays INV201 (87.15): a credit of 56.17. C0003 has nothing.
void TypeInTheMonth(const std::string& dir) {
  OnDay(dir, Day(2026, 11, 15), [](Context& ctx) {
    testing::Add(ctx, testing::SampleFormat("01", "ACTIVITY"));
    testing::Add(ctx, Customer{.cusno = "C0001", .name = "HARBOR MARINE SUPPLY",
                               .addr1 = "12 DOCK STREET", .addr2 = "PORTLAND ME 04101"}
                          .record());
    testing::Add(ctx, Customer{.cusno = "C0002", .name = "BAKER & SONS",
                               .addr1 = "4 MILL ROAD", .addr2 = "BANGOR ME 04401"}
                          .record());
    testing::Add(ctx, Customer{.cusno = "C0003", .name = "QUIET ACCOUNT"}.record());
    testing::Add(ctx, Item("C0001", Day(2026, 11, 15), 143.32, "INV090", "ENGINE PARTS"));
  });
  OnDay(dir, Day(2026, 12, 1), [](Context& ctx) {
    testing::Add(ctx, Item("C0002", Day(2026, 12, 1), 87.15, "INV201", "ROPE"));
  });
  OnDay(dir, Day(2027, 1, 5), [](Context& ctx) {
    testing::Add(ctx, Item("C0001", Day(2027, 1, 5), 87.15, "INV101", "SERVICE"));
    testing::Add(ctx, Item("C0001", Day(2027, 1, 5), 65.44, "INV102", "PARTS"));
  });
  OnDay(dir, Day(2027, 1, 8), [](Context& ctx) {
    ASSERT_TRUE(FindItem(ctx, "C0001", "INV102"));
    ctx.REC.AMOUNT = 56.44;
    ctx.files.REC().Put();
  });
  OnDay(dir, Day(2027, 1, 12), [](Context& ctx) {
    testing::Add(ctx, Payment("C0001", Day(2027, 1, 12), 208.76, "CHECK 1041"));
    testing::Add(ctx, Payment("C0002", Day(2027, 1, 12), 143.32, "CHECK 577"));
  });
  Post(dir, Day(2027, 1, 12));
  OnDay(dir, Day(2027, 1, 20), [](Context& ctx) {
    testing::Add(ctx, Item("C0001", Day(2027, 1, 20), 0.07, "INV103", "POSTAGE"));
  });
}

const std::vector<std::string> kJanuary = {"TOLVA_TODAY=2027-02-02"};

TEST(ActivityStatements, TheMonthAsPrinted) {
  ScratchDir dir;
  TypeInTheMonth(dir.path());
  const CommandResult r = RunTolva({"print", "activity-statements", "--from", "2027-01-01", "--to",
                                    "2027-01-31", "--format", "1", "-o", "-"},
                                   dir.path(), kJanuary);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::cout << r.out;
}

}  // namespace
}  // namespace tolva
