// The activity journal against the files: over random sequences of form
// edits and deletes, posting runs, undos, imports and units given up, the
// journal played back gives the five files exactly after every step; a
// folder made before the journal begins it with every record it holds; a
// change made by another tool is named by file and record.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "accounts/posting_undo.h"
#include "data/error_codes.h"
#include "data/folder_connection.h"
#include "data/journal.h"
#include "data/journal_read.h"
#include "data/journal_replay.h"
#include "reports/account_history.h"
#include "testing/files_context.h"
#include "testing/journal_dump.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::FilesContext;
using testing::ReplayFindings;
using testing::Item;
using testing::Payment;
using testing::ScratchDir;

std::vector<int32_t> RecordNumbers(Context& ctx, RecordFile& file) {
  std::vector<int32_t> out;
  file.SetRecordOrder();
  for (file.Next(); ctx.files.ErrorCode() == 0; file.Next()) out.push_back(file.Pointer());
  return out;
}

double Cents(std::mt19937& g, int lo, int hi) {
  const int c = std::uniform_int_distribution<int>(lo, hi)(g);
  return std::stod(std::to_string(c / 100) + "." + (c % 100 < 10 ? "0" : "") +
                   std::to_string(c % 100));
}

// One random step, as the program would make it; what it was, for the
// trace.
std::string RandomStep(Context& ctx, std::mt19937& g) {
  auto pick = [&g](int n) { return std::uniform_int_distribution<int>(0, n - 1)(g); };
  const std::string cusno = "C000" + std::to_string(1 + pick(4));
  DataStore& files = ctx.files;
  switch (pick(10)) {
    case 0:
    case 1: {
      const JournalSource source(files, JournalKind::kForm, "UPDCHGES");
      ctx.REC = Item(cusno, 33000 + pick(40), pick(6) == 0 ? -Cents(g, 1, 9999) : Cents(g, 1, 50000),
                     "R" + std::to_string(pick(100)));
      files.REC().Add();
      return "charge added";
    }
    case 2: {
      const JournalSource source(files, JournalKind::kForm, "UPDPMTS");
      ctx.PAY = Payment(cusno, 33030 + pick(10), pick(5) == 0 ? Cents(g, 1, 99) : Cents(g, 1, 40000));
      files.PAY().Add();
      return "payment added";
    }
    case 3: {
      const JournalSource source(files, JournalKind::kForm, "UPDCHGES");
      const std::vector<int32_t> all = RecordNumbers(ctx, files.REC());
      if (all.empty()) return "nothing to change";
      files.REC().Get(all[pick(static_cast<int>(all.size()))]);
      ctx.REC.AMOUNT = Cents(g, 1, 30000);
      ctx.REC.REF = "E" + std::to_string(pick(100));
      // Now and then put under another customer, as the form allows.
      const bool moved = pick(3) == 0 && !(ctx.REC.CUSNO == cusno);
      if (moved) ctx.REC.CUSNO = cusno;
      files.REC().Put();
      return moved ? "charge moved" : "charge changed";
    }
    case 4: {
      const bool charge = pick(2) == 0;
      const JournalSource source(files, JournalKind::kForm, charge ? "UPDCHGES" : "UPDPMTS");
      RecordFile& file = charge ? files.REC() : files.PAY();
      const std::vector<int32_t> all = RecordNumbers(ctx, file);
      if (all.empty()) return "nothing to delete";
      file.Get(all[pick(static_cast<int>(all.size()))]);
      file.Delete();
      return charge ? "charge deleted" : "payment deleted";
    }
    case 5: {
      const JournalSource source(files, JournalKind::kForm, "UPDACCTS");
      ctx.CUS = testing::Customer{.cusno = cusno, .name = "NAME " + cusno}.record();
      files.CUS().GetByKey(KeyId::CUS_CUSNAMNDX);
      if (files.ErrorCode() == 0) {
        ctx.CUS.ADDR1 = "STREET " + std::to_string(pick(99));
        files.CUS().Put();
        return "customer changed";
      }
      ctx.CUS = testing::Customer{.cusno = cusno, .name = "NAME " + cusno}.record();
      files.CUS().Add();
      return "customer added";
    }
    case 6:
      APLYPMT(ctx);
      return "posted";
    case 7: {
      const int32_t run = LastRunNotUndone(ctx);
      if (run == 0) return "nothing to undo";
      const JournalSource source(files, JournalKind::kUndo, "undo-posting");
      UndoPlan plan = PlanUndo(ctx, run);
      if (!plan.conflicts.empty()) return "undo refused";
      return CarryOutUndo(ctx, plan) ? "undone" : "undo failed";
    }
    case 8: {
      // As the import adds them: one whole unit, batched, now and then
      // more rows than a batch and than the journal holds back at a time.
      const JournalSource source(files, JournalKind::kImport, "rows.csv");
      files.BeginWholeUnit();
      for (int i = pick(4) == 0 ? 60 + pick(80) : 1 + pick(5); i > 0; --i) {
        ctx.REC = Item(cusno, 33000 + pick(40), Cents(g, 1, 9999), "IMP");
        files.REC().AddBatched();
      }
      files.CommitUnit();
      return "imported";
    }
    default: {
      // A unit given up leaves nothing, in the files or in the journal.
      files.BeginUnit();
      ctx.REC = Item(cusno, 33000, 87.15, "GONE");
      files.REC().Add();
      files.RollbackUnit();
      return "unit rolled back";
    }
  }
}

TEST(JournalReplay, RandomEditsPostingsUndosAndImportsReplayToTheFiles) {
  std::map<std::string, int> done;
  for (unsigned seed = 1; seed <= 25; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    ScratchDir dir;
    FilesContext f(dir.path());
    std::mt19937 g(seed);
    for (int step = 0; step < 30; ++step) {
      const std::string what = RandomStep(f.ctx, g);
      ++done[what];
      ASSERT_EQ(ReplayFindings(dir.path()), "") << "after step " << step << ": " << what;
      // Each account's story ends where its open items stand, which is
      // the summary report's total for the customer.
      for (const char* cusno : {"C0001", "C0002", "C0003", "C0004"}) {
        const AccountStory story = ReadAccountStory(f.ctx, Str<5>(cusno), 0, 0);
        ASSERT_TRUE(story.whole()) << cusno << " after step " << step << ": " << what;
        ASSERT_EQ(story.closing, story.on_file) << cusno << " after step " << step << ": " << what;
        ASSERT_EQ(story.lines.empty() ? 0 : story.lines.back().balance, story.closing);
      }
    }
  }
  // Every kind of change was tried, the posting runs and undos that write.
  for (const char* what : {"charge added", "charge changed", "charge moved", "charge deleted",
                           "payment deleted",
                           "customer added", "customer changed", "undone", "imported"})
    EXPECT_GT(done[what], 3) << what;
}

std::vector<std::string> Lines(Context& ctx) { return testing::JournalChanges(ctx, false); }

TEST(JournalReplay, EachWriterIsNamedWithWhatItDid) {
  ScratchDir dir;
  FilesContext f(dir.path());
  Context& ctx = f.ctx;
  {
    const JournalSource source(ctx.files, JournalKind::kForm, "UPDCHGES");
    ctx.REC = Item("C0001", 33000, 87.15);
    ctx.files.REC().Add();
  }
  ctx.PAY = Payment("C0001", 33010, 65.44);
  ctx.files.PAY().Add();  // no source named: still journaled
  APLYPMT(ctx);
  EXPECT_EQ(Lines(ctx), (std::vector<std::string>{
                            "FORM UPDCHGES 0 RECVABLE.DAT 1 ADDED",
                            "OTHER  0 PAYMNTS.DAT 1 ADDED",
                            "POSTING APLYPMT 1 RECVABLE.DAT 1 CHANGED",
                            "POSTING APLYPMT 1 PAYMNTS.DAT 1 DELETED",
                        }));
  const JournalSource source(ctx.files, JournalKind::kUndo, "undo-posting");
  UndoPlan plan = PlanUndo(ctx, 1);
  ASSERT_TRUE(CarryOutUndo(ctx, plan));
  const std::vector<std::string> lines = Lines(ctx);
  ASSERT_EQ(lines.size(), 6u);
  EXPECT_EQ(lines[4].rfind("UNDO undo-posting 1 ", 0), 0u) << lines[4];
  EXPECT_EQ(ReplayFindings(dir.path()), "");
}

// A form's save is a unit checked against what others saved (BeginSave,
// EndSave): each save is an entry of its own, with its own time, however
// many follow it in the same console.
TEST(JournalReplay, EachCheckedSaveIsAnEntryOfItsOwn) {
  ScratchDir dir;
  {
    FilesContext f(dir.path());
    Context& ctx = f.ctx;
    for (const double amount : {87.15, 65.44, 0.07}) {
      const JournalSource source(ctx.files, JournalKind::kForm, "UPDCHGES");
      ASSERT_TRUE(ctx.files.BeginSave(1000));
      ctx.REC = Item("C0001", 33000, amount);
      ctx.files.REC().Add();
      ASSERT_TRUE(ctx.files.EndSave(&ctx.files.REC()));
    }
  }
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir.path() / "JOURNAL.DAT").c_str(), &db), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db,
                               "SELECT COUNT(*), COUNT(DISTINCT ENTRY) FROM CHANGES "
                               "WHERE CAST(ACTION AS TEXT) LIKE 'ADDED%'",
                               -1, &st, nullptr),
            SQLITE_OK)
      << sqlite3_errmsg(db);
  ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
  EXPECT_EQ(sqlite3_column_int(st, 0), 3);
  EXPECT_EQ(sqlite3_column_int(st, 1), 3);
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_EQ(ReplayFindings(dir.path()), "");
}

// A whole unit's changes, which the journal writes a batch at a time: a
// failed add takes back those written and those held alike; a unit that
// commits has every add in the journal, in order, whatever the batches.
TEST(JournalReplay, AWholeUnitsChangesFallAndStandWithIt) {
  ScratchDir dir;
  FilesContext f(dir.path());
  Context& ctx = f.ctx;
  auto customer = [](int n) {
    const std::string cusno = "C" + std::to_string(1000 + n);
    return testing::Customer{.cusno = cusno, .name = "NAME " + cusno}.record();
  };
  testing::Add(ctx, customer(0));
  const std::vector<std::string> before = Lines(ctx);
  {
    const JournalSource source(ctx.files, JournalKind::kImport, "gone.csv");
    ctx.files.BeginWholeUnit();
    for (int n = 1; n <= 150; ++n) {
      ctx.CUS = customer(n);
      ctx.files.CUS().Add();
      ASSERT_EQ(ctx.files.ErrorCode(), 0);
    }
    ctx.CUS = customer(0);
    ctx.files.CUS().Add();
    EXPECT_EQ(ctx.files.ErrorCode(), kErrDuplicateKey);
    ctx.files.RollbackUnit();
  }
  EXPECT_EQ(ctx.files.CUS().Records(), 1);
  EXPECT_EQ(Lines(ctx), before);
  EXPECT_EQ(ReplayFindings(dir.path()), "");
  for (const int rows : {64, 70, 3}) {
    SCOPED_TRACE(rows);
    const int first = ctx.files.CUS().Records();
    {
      const JournalSource source(ctx.files, JournalKind::kImport, "kept.csv");
      ctx.files.BeginWholeUnit();
      for (int n = first; n < first + rows; ++n) {
        ctx.CUS = customer(n);
        ctx.files.CUS().Add();
      }
      ctx.files.CommitUnit();
    }
    const std::vector<std::string> lines = Lines(ctx);
    ASSERT_EQ(lines.size(), static_cast<size_t>(first + rows));
    for (int n = first; n < first + rows; ++n)
      EXPECT_EQ(lines[n], "IMPORT kept.csv 0 CUSTMERS.DAT " + std::to_string(n + 1) + " ADDED");
    EXPECT_EQ(ReplayFindings(dir.path()), "");
  }
}

TEST(JournalReplay, AFolderMadeBeforeTheJournalBeginsWithEveryRecordItHolds) {
  ScratchDir dir;
  {
    FilesContext f(dir.path());
    testing::Add(f.ctx, Item("C0001", 33000, 143.32));
    testing::Add(f.ctx, Item("C0002", 33001, 0.07));
    testing::Add(f.ctx, testing::Description("SALE"));
  }
  std::filesystem::remove(dir.Path("JOURNAL.DAT"));
  EXPECT_EQ(ReplayFindings(dir.path()), "no journal");
  FilesContext f(dir.path());  // the first start since: the journal begins
  const std::vector<std::string> lines = Lines(f.ctx);
  EXPECT_EQ(lines, (std::vector<std::string>{"OPENING on file when the journal began 0 RECVABLE.DAT 1 ADDED",
                                             "OPENING on file when the journal began 0 RECVABLE.DAT 2 ADDED",
                                             "OPENING on file when the journal began 0 DESCRPTS.DAT 1 ADDED"}));
  EXPECT_EQ(ReplayFindings(dir.path()), "");
}

// A period's entries: those of its days, each with its changes, whatever
// came before and after; a customer's within the period likewise.
TEST(JournalReplay, APeriodReadsTheChangesOfItsDaysOnly) {
  ScratchDir dir;
  for (int32_t day = 40000; day < 40006; ++day) {
    FilesContext f(dir.path(), day);
    for (int i = 0; i <= day % 3; ++i) {
      testing::Add(f.ctx, Item(i % 2 ? "C0001" : "C0002", day, 0.07 + i));
    }
  }
  FilesContext f(dir.path(), 40010);
  std::string schema, error;
  SqlConnection* db = f.ctx.files.Journal().ReadConnection(&schema);
  ASSERT_NE(db, nullptr);
  for (int32_t from = 40000; from < 40007; ++from)
    for (int32_t to : {from, from + 2, 0}) {
      for (const std::string cusno : {"", "C0001"}) {
        SCOPED_TRACE(std::to_string(from) + ".." + std::to_string(to) + " " + cusno);
        JournalQuery q;
        q.from = from;
        q.to = to;
        q.cusno = cusno;
        std::vector<int32_t> days;
        ASSERT_TRUE(ReadJournal(*db, schema, q, [&](const JournalLine& l) {
          EXPECT_TRUE(l.has_change);
          days.push_back(l.date);
        }, &error)) << error;
        std::vector<int32_t> want;
        for (int32_t day = 40000; day < 40006; ++day)
          for (int i = 0; i <= day % 3; ++i)
            if (day >= from && (to == 0 || day <= to) && (cusno.empty() || i % 2 == 1))
              want.push_back(day);
        EXPECT_EQ(days, want);
      }
    }
}

void RunSql(const std::string& dir, const char* file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((dir + "/" + file).c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

TEST(JournalReplay, AChangeByAnotherToolIsNamedByFileAndRecord) {
  ScratchDir dir;
  {
    FilesContext f(dir.path());
    testing::Add(f.ctx, Item("C0001", 33000, 87.15));
    testing::Add(f.ctx, Item("C0001", 33001, 65.44));
    testing::Add(f.ctx, Payment("C0001", 33002, 21.71));
  }
  RunSql(dir.path(), "RECVABLE.DAT", "UPDATE RECVABLE SET AMOUNT = 143.32 WHERE RECNO = 2");
  RunSql(dir.path(), "PAYMNTS.DAT", "DELETE FROM PAYMNTS WHERE RECNO = 1");
  RunSql(dir.path(), "RECVABLE.DAT",
         "INSERT INTO RECVABLE SELECT 9, DATE, ACCT, CUSNO, REF, DESC, 0.07 FROM RECVABLE "
         "WHERE RECNO = 1");
  EXPECT_EQ(ReplayFindings(dir.path()),
            "RECVABLE.DAT: record 2: not as the journal leaves it: AMOUNT is 143.32, the "
            "journal's 65.44\n"
            "RECVABLE.DAT: record 9: not in the journal (added by another tool)\n"
            "PAYMNTS.DAT: record 1: in the journal, not on file (deleted by another tool)\n");
  // A change in the journal that cannot be played back is named too.
  RunSql(dir.path(), "JOURNAL.DAT", "UPDATE CHANGES SET AFTER = x'00' WHERE RECNO = 1");
  const std::string found = ReplayFindings(dir.path());
  EXPECT_EQ(found.rfind("JOURNAL.DAT: entry 1 change 1: cannot be read (RECVABLE.DAT record 1)\n", 0),
            0u)
      << found;
}

}  // namespace
}  // namespace tolva
