// What the activity journal costs the writes, side by side with the same
// writes made with the journal switched off (a switch of the journal's
// that only the benchmark turns off; the program always writes it):
//   first-start  the folder's first start after it was generated: POSTINGS.DAT
//                and JOURNAL.DAT made, the journal's opening entry written
//                (every record); timed, once
//   form-save    a form's save: one add, and one rewrite of a charge, each
//                in a save's unit as the forms make them (the write locks
//                taken, the commit durable when it returns, the read locks
//                let go of after it), and one add outside a save (a
//                transaction of its own); on and off in turns, a sample each
//   import       what an import writes: the first N charges of the file
//                added again in one whole unit, as the import adds them,
//                into a fresh copy each run; with
//                --what import-off the same without the journal
//   period-setup two months of a form's charges after the generator's day,
//                into a copy of the files of their own (not timed)
//   sales-journal the sales journal of the last of the two months read and
//                printed to a file (and of the first, a past month, as
//                past_seconds); with --what sales-journal-scan its baseline,
//                the same journal entries read bare
//                (tolva_bench_period_scan.cc)
//   history-setup a copy of the files whose journal holds twice as many
//                changes as there are open items, the open items as many as
//                before (not timed): a posting run, the charges it paid off
//                added back in whole units as imports add them, then edits
//                of charges spread over the file
//   account-history the account history of customers spread over that
//                copy, each read and printed to a file; the slowest
//                customer's time as seconds, the median as median_seconds
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "bench/tolva_bench.h"
#include "bench/tolva_bench_run.h"
#include "context/context.h"
#include "data/journal.h"
#include "data/sql_engine.h"
#include "printers/printer_file.h"
#include "reports/account_history.h"
#include "reports/account_history_report.h"
#include "reports/period_journals.h"
#include "reports/period_journals_report.h"
#include "testing/fake_platform.h"
#include "tools/datagen.h"

namespace tolva::bench {
namespace {

// A charge a form or an import adds: a sale to `cusno` on `date`.
RecRecord Charge(int32_t date, const std::string& cusno, const std::string& ref, double amount) {
  RecRecord r;
  r.DATE = date;
  r.CUSNO = cusno;
  r.ACCT = "BENCH ACCOUNT";
  r.REF = ref;
  r.DESC = "SALE";
  r.AMOUNT = amount;
  return r;
}

int FirstStart(const JobArgs& a) {
  testing::FakePlatform fake(datagen::Today());
  Context ctx(fake.platform, a.dir);
  const Clock::time_point start = Clock::now();
  OpenFiles(ctx);
  Emit("seconds", SecondsSince(start));
  Emit("journal_bytes", static_cast<double>(std::filesystem::file_size(a.dir + "/JOURNAL.DAT")));
  EmitPeakMemory();
  return 0;
}

// One save as a form makes it, in microseconds: the unit that takes the
// write locks, the write, the commit; then the read locks let go of, as
// the console does while it waits for the operator's next key.
template <typename Write>
double Save(Context& ctx, Write write) {
  const Clock::time_point start = Clock::now();
  if (!ctx.files.BeginSave(30000)) std::_Exit(1);
  write();
  if (!ctx.files.EndSave(&ctx.files.REC())) std::_Exit(1);
  const double micros = SecondsSince(start) * 1e6;
  ctx.files.LetGo();
  return micros;
}

// A fresh copy of the files of `from` in `folder`, and a context over it
// with its files open.
struct CopyContext {
  CopyContext(const std::string& from, const std::string& folder)
      : ctx(fake.platform, Fresh(from, folder)) {
    OpenFiles(ctx);
  }
  static std::string Fresh(const std::string& from, const std::string& folder) {
    std::filesystem::remove_all(folder);
    CopyFiles(from, folder);
    return folder;
  }
  testing::FakePlatform fake{datagen::Today()};
  Context ctx;
};

int FormSave(const JobArgs& a) {
  CopyContext copy(a.dir, a.work + "/form-save");
  Context& ctx = copy.ctx;
  RecordFile& rec = ctx.files.REC();
  Picker pick(7);
  std::vector<double> add[2], put[2], lone[2];  // [0] journal off, [1] on
  const int n = std::max(4, std::min(a.reps, 400));
  for (int i = 0; i < n; ++i) {
    const bool on = i % 2 == 1;
    ctx.files.Journal().SetRecording(on);
    ctx.REC = Charge(datagen::Today(), "00100", "B" + std::to_string(i), 87.15);
    add[on].push_back(Save(ctx, [&] { rec.Add(); }));
    rec.Get(1 + static_cast<int32_t>(pick.Below(rec.Records())));
    ctx.REC.AMOUNT = ctx.REC.AMOUNT + 0.07;
    put[on].push_back(Save(ctx, [&] { rec.Put(); }));
    // The same add made outside a save: a transaction of its own.
    ctx.REC.REF = "L" + std::to_string(i);
    const Clock::time_point start = Clock::now();
    rec.Add();
    lone[on].push_back(SecondsSince(start) * 1e6);
    ctx.files.LetGo();
  }
  ctx.files.Journal().SetRecording(true);
  EmitSamples("add_off", add[0]);
  EmitSamples("add_on", add[1]);
  EmitSamples("put_off", put[0]);
  EmitSamples("put_on", put[1]);
  EmitSamples("lone_off", lone[0]);
  EmitSamples("lone_on", lone[1]);
  EmitPeakMemory();
  return 0;
}

int ImportUnit(const JobArgs& a) {
  const bool on = a.what != "import-off";
  const std::string copy = a.work + (on ? "/import-on" : "/import-off");
  std::vector<double> seconds;
  int64_t rows = 0;
  for (int rep = 0; rep < a.reps; ++rep) {
    CopyContext fresh(a.dir, copy);
    Context& ctx = fresh.ctx;
    // The charges to add, read before the clock starts, as the import
    // reads its CSV first.
    std::vector<RecRecord> charges;
    RecordFile& rec = ctx.files.REC();
    rec.SetOrder(KeyId::REC_TRANACTNDX);
    for (rec.Next(); ctx.files.ErrorCode() == 0 && static_cast<int64_t>(charges.size()) <
                                                       std::min<int64_t>(a.items, kImportRows);
         rec.Next())
      charges.push_back(ctx.REC);
    ctx.files.Journal().SetRecording(on);
    const JournalSource source(ctx.files, JournalKind::kImport, "bench.csv");
    const Clock::time_point start = Clock::now();
    ctx.files.BeginWholeUnit();
    for (const RecRecord& r : charges) {
      ctx.REC = r;
      rec.AddBatched();
    }
    ctx.files.CommitUnit();
    seconds.push_back(SecondsSince(start));
    rows = static_cast<int64_t>(charges.size());
  }
  Emit("seconds", Best(seconds));
  Emit("rows", static_cast<double>(rows));
  EmitPeakMemory();
  return 0;
}

// Each working day of the two months, a few customers' charges saved by
// the charges form, several to a save; more of them in larger files.
int PeriodSetup(const JobArgs& a) {
  CopyContext copy(a.dir, PeriodFolder(a));
  Context& ctx = copy.ctx;
  const JournalSource source(ctx.files, JournalKind::kForm, "UPDCHGES");
  const int64_t saves = std::clamp<int64_t>(a.items / 2000, 5, 50);
  Picker pick(11);
  int64_t charges = 0;
  for (int day = 1; day <= 2 * kPeriodDays; ++day) {
    copy.fake.clock.Set(datagen::Today() + day);
    for (int64_t save = 0; save < saves; ++save) {
      ctx.files.BeginUnit();
      for (int i = 0; i < kChargesPerSave; ++i) {
        ctx.REC = Charge(datagen::Today() + day, "00100", "S" + std::to_string(charges++),
                         static_cast<double>(pick.Below(1000000) + 7) / 100);
        ctx.files.REC().Add();
      }
      ctx.files.CommitUnit();
    }
  }
  Emit("charges", static_cast<double>(charges / 2));
  return 0;
}

// A context over `folder`, its files open, whose printer appends to the
// file `out` (which writes a regular file 64 KiB at a time).
struct PrintingContext {
  PrintingContext(const std::string& out, const std::string& folder)
      : printer(out), ctx(PrintTo(fake, printer), folder) {
    OpenFiles(ctx);
  }
  static Platform& PrintTo(testing::FakePlatform& f, Printer& p) {
    f.platform.printer = &p;
    return f.platform;
  }
  FilePrinter printer;
  testing::FakePlatform fake{datagen::Today()};
  Context ctx;
};

int SalesJournalJob(const JobArgs& a) {
  const std::string out = a.work + "/SALES.PRN";
  PrintingContext printing(out, PeriodFolder(a));
  Context& ctx = printing.ctx;
  std::vector<double> seconds[2];  // the last month, the past one
  size_t charges = 0;
  for (int rep = 0; rep < a.reps; ++rep) {
    for (int past = 0; past < 2; ++past) {
      std::filesystem::remove(out);
      const int32_t from = PeriodFirstDay(past == 0);
      const Clock::time_point start = Clock::now();
      const SalesJournal sales = ReadSalesJournal(ctx, from, from + kPeriodDays - 1);
      PrintSalesJournal(ctx, sales);
      seconds[past].push_back(SecondsSince(start));
      if (past == 0) charges = sales.charges.size();
    }
  }
  std::filesystem::remove(out);
  Emit("seconds", Best(seconds[0]));
  Emit("past_seconds", Best(seconds[1]));
  Emit("charges", static_cast<double>(charges));
  EmitPeakMemory();
  return 0;
}

std::string HistoryFolder(const JobArgs& a) { return a.work + "/history"; }

int64_t JournalChanges(Context& ctx) {
  std::string schema;
  SqlConnection* c = ctx.files.Journal().ReadConnection(&schema);
  Prepared s;
  int64_t n = 0;
  if (c != nullptr &&
      s.Prepare(*c, "SELECT max(\"RECNO\") FROM \"" + schema + "\".\"CHANGES\"") &&
      s->Step() == SqlResult::kRow)
    n = s->ColumnInt64(0);
  return n;
}

int HistorySetup(const JobArgs& a) {
  CopyContext copy(a.dir, HistoryFolder(a));
  Context& ctx = copy.ctx;
  RecordFile& rec = ctx.files.REC();
  APLYPMT(ctx);
  const int64_t customers = datagen::CustomerCount(a.items);
  constexpr int32_t kUnit = 100000;
  Picker pick(13);
  {
    const JournalSource source(ctx.files, JournalKind::kImport, "bench.csv");
    for (int64_t added = 0; rec.Records() < a.items;) {
      ctx.files.BeginWholeUnit();
      for (int32_t i = 0; i < kUnit && rec.Records() < a.items; ++i, ++added) {
        ctx.REC =
            Charge(datagen::Today() + 1, datagen::CustomerNumber(pick.Below(customers), customers),
                   "A" + std::to_string(added), static_cast<double>(pick.Below(100000) + 7) / 100);
        rec.Add();
      }
      ctx.files.CommitUnit();
    }
  }
  const JournalSource source(ctx.files, JournalKind::kForm, "UPDCHGES");
  rec.SetRecordOrder();
  rec.Previous();
  const int32_t last = rec.Pointer();
  for (int64_t edits = 2 * a.items - JournalChanges(ctx); edits > 0;) {
    ctx.files.BeginWholeUnit();
    for (int32_t i = 0; i < kUnit && edits > 0; ++i) {
      rec.Get(1 + static_cast<int32_t>(pick.Below(last)));
      if (ctx.files.ErrorCode() != 0) continue;
      ctx.REC.DESC = ctx.REC.DESC == "CORRECTED" ? "SALE" : "CORRECTED";
      rec.Put();
      --edits;
    }
    ctx.files.CommitUnit();
  }
  Emit("items", rec.Records());
  Emit("changes", static_cast<double>(JournalChanges(ctx)));
  return 0;
}

int AccountHistoryJob(const JobArgs& a) {
  const std::string out = a.work + "/ACCOUNT.PRN";
  PrintingContext printing(out, HistoryFolder(a));
  Context& ctx = printing.ctx;
  const int64_t customers = datagen::CustomerCount(a.items);
  constexpr int kCustomers = 9;
  std::vector<double> best(kCustomers, 1e9);
  size_t lines = 0;
  for (int rep = 0; rep < a.reps; ++rep) {
    for (int i = 0; i < kCustomers; ++i) {
      const int64_t c =
          static_cast<int64_t>((i + 0.5) / kCustomers * static_cast<double>(customers));
      Str<5> cusno;
      cusno = datagen::CustomerNumber(c, customers);
      std::filesystem::remove(out);
      const Clock::time_point start = Clock::now();
      const AccountStory story = ReadAccountStory(ctx, cusno, 0, 0);
      PrintAccountHistory(ctx, story, false);
      best[i] = std::min(best[i], SecondsSince(start));
      if (!story.whole()) {
        std::fprintf(stderr, "account history: the story of %s is not whole\n",
                     std::string(cusno.view()).c_str());
        return 1;
      }
      lines = std::max(lines, story.lines.size());
    }
  }
  std::filesystem::remove(out);
  Emit("seconds", *std::max_element(best.begin(), best.end()));
  Emit("median_seconds", Median(best));
  Emit("lines", static_cast<double>(lines));
  Emit("items", ctx.files.REC().Records());
  Emit("changes", static_cast<double>(JournalChanges(ctx)));
  EmitPeakMemory();
  return 0;
}

}  // namespace

std::string PeriodFolder(const JobArgs& a) { return a.work + "/period"; }

int32_t PeriodFirstDay(bool last) { return datagen::Today() + 1 + (last ? kPeriodDays : 0); }

int JournalJob(const JobArgs& a) {
  if (a.what == "first-start") return FirstStart(a);
  if (a.what == "form-save") return FormSave(a);
  if (a.what == "period-setup") return PeriodSetup(a);
  if (a.what == "sales-journal") return SalesJournalJob(a);
  if (a.what == "sales-journal-scan") return PeriodScanJob(a);
  if (a.what == "history-setup") return HistorySetup(a);
  if (a.what == "account-history") return AccountHistoryJob(a);
  return ImportUnit(a);
}

}  // namespace tolva::bench
