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
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/tolva_bench.h"
#include "bench/tolva_bench_run.h"
#include "context/context.h"
#include "data/journal.h"
#include "printers/printer_file.h"
#include "reports/period_journals.h"
#include "reports/period_journals_report.h"
#include "testing/fake_platform.h"
#include "tools/datagen.h"

namespace tolva::bench {
namespace {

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

int FormSave(const JobArgs& a) {
  const std::string copy = a.work + "/form-save";
  std::filesystem::remove_all(copy);
  CopyFiles(a.dir, copy);
  testing::FakePlatform fake(datagen::Today());
  Context ctx(fake.platform, copy);
  OpenFiles(ctx);
  RecordFile& rec = ctx.files.REC();
  Picker pick(7);
  std::vector<double> add[2], put[2], lone[2];  // [0] journal off, [1] on
  const int n = std::max(4, std::min(a.reps, 400));
  for (int i = 0; i < n; ++i) {
    const bool on = i % 2 == 1;
    ctx.files.Journal().SetRecording(on);
    ctx.REC = RecRecord{};
    ctx.REC.DATE = datagen::Today();
    ctx.REC.CUSNO = "00100";
    ctx.REC.ACCT = "BENCH ACCOUNT";
    ctx.REC.REF = "B" + std::to_string(i);
    ctx.REC.DESC = "SALE";
    ctx.REC.AMOUNT = 87.15;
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
    std::filesystem::remove_all(copy);
    CopyFiles(a.dir, copy);
    testing::FakePlatform fake(datagen::Today());
    Context ctx(fake.platform, copy);
    OpenFiles(ctx);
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
      rec.Add();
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
  const std::string copy = PeriodFolder(a);
  std::filesystem::remove_all(copy);
  CopyFiles(a.dir, copy);
  testing::FakePlatform fake(datagen::Today());
  Context ctx(fake.platform, copy);
  OpenFiles(ctx);
  const JournalSource source(ctx.files, JournalKind::kForm, "UPDCHGES");
  const int64_t saves = std::clamp<int64_t>(a.items / 2000, 5, 50);
  Picker pick(11);
  int64_t charges = 0;
  for (int day = 1; day <= 2 * kPeriodDays; ++day) {
    fake.clock.Set(datagen::Today() + day);
    for (int64_t save = 0; save < saves; ++save) {
      ctx.files.BeginUnit();
      for (int i = 0; i < kChargesPerSave; ++i) {
        ctx.REC = RecRecord{};
        ctx.REC.DATE = datagen::Today() + day;
        ctx.REC.CUSNO = "00100";
        ctx.REC.ACCT = "BENCH ACCOUNT";
        ctx.REC.REF = "S" + std::to_string(charges++);
        ctx.REC.DESC = "SALE";
        ctx.REC.AMOUNT = static_cast<double>(pick.Below(1000000) + 7) / 100;
        ctx.files.REC().Add();
      }
      ctx.files.CommitUnit();
    }
  }
  Emit("charges", static_cast<double>(charges / 2));
  return 0;
}

int SalesJournalJob(const JobArgs& a) {
  const std::string out = a.work + "/SALES.PRN";
  FilePrinter printer(out);
  testing::FakePlatform fake(datagen::Today());
  fake.platform.printer = &printer;
  Context ctx(fake.platform, PeriodFolder(a));
  OpenFiles(ctx);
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

}  // namespace

std::string PeriodFolder(const JobArgs& a) { return a.work + "/period"; }

int32_t PeriodFirstDay(bool last) { return datagen::Today() + 1 + (last ? kPeriodDays : 0); }

int JournalJob(const JobArgs& a) {
  if (a.what == "first-start") return FirstStart(a);
  if (a.what == "form-save") return FormSave(a);
  if (a.what == "period-setup") return PeriodSetup(a);
  if (a.what == "sales-journal") return SalesJournalJob(a);
  if (a.what == "sales-journal-scan") return PeriodScanJob(a);
  return ImportUnit(a);
}

}  // namespace tolva::bench
