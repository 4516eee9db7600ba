// What the activity journal costs the writes, side by side with the same
// writes made with the journal switched off (a switch of the journal's
// that only the benchmark turns off; the program always writes it):
//   first-start  the folder's first start after it was generated: POSTINGS.DAT
//                and JOURNAL.DAT made, the journal's opening entry written
//                (every record); timed, once
//   form-save    a form's save: one add, and one rewrite of a charge, each
//                a write of its own that is durable when it returns, as the
//                forms make them; on and off in turns, a sample each
//   import       what an import writes: the first N charges of the file
//                added again in one whole unit, as the import adds them,
//                into a fresh copy each run; with
//                --what import-off the same without the journal
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/tolva_bench.h"
#include "bench/tolva_bench_run.h"
#include "context/context.h"
#include "data/journal.h"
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

int FormSave(const JobArgs& a) {
  const std::string copy = a.work + "/form-save";
  std::filesystem::remove_all(copy);
  CopyFiles(a.dir, copy);
  testing::FakePlatform fake(datagen::Today());
  Context ctx(fake.platform, copy);
  OpenFiles(ctx);
  RecordFile& rec = ctx.files.REC();
  Picker pick(7);
  std::vector<double> add[2], put[2];  // [0] journal off, [1] on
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
    Clock::time_point start = Clock::now();
    rec.Add();
    add[on].push_back(SecondsSince(start) * 1e6);
    rec.Get(1 + static_cast<int32_t>(pick.Below(rec.Records())));
    ctx.REC.AMOUNT = ctx.REC.AMOUNT + 0.07;
    start = Clock::now();
    rec.Put();
    put[on].push_back(SecondsSince(start) * 1e6);
  }
  ctx.files.Journal().SetRecording(true);
  EmitSamples("add_off", add[0]);
  EmitSamples("add_on", add[1]);
  EmitSamples("put_off", put[0]);
  EmitSamples("put_on", put[1]);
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

}  // namespace

int JournalJob(const JobArgs& a) {
  if (a.what == "first-start") return FirstStart(a);
  if (a.what == "form-save") return FormSave(a);
  return ImportUnit(a);
}

}  // namespace tolva::bench
