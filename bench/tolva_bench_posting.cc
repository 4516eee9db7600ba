// The posting run: APLYPMT over a copy of the files, timed from the call to
// its return (one merge pass inside one unit, committed at the end). With
// --what no-history the same run writes no posting history, to weigh what
// the history costs, and with --what no-journal without the activity
// journal; those copies are kept apart from the one the merge baseline
// compares with. On a database (--database) the run posts into that
// database, a fresh copy the parent made, once.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "bench/tolva_bench.h"
#include "context/context.h"
#include "data/journal.h"
#include "data/posting_history.h"
#include "testing/fake_platform.h"
#include "tools/datagen.h"

namespace tolva::bench {

// The posted copy stays in <work>/posted for the merge baseline to compare.
std::string PostedDir(const JobArgs& a) { return a.work + "/posted"; }

int PostingJob(const JobArgs& a) {
  const bool history = a.what != "no-history";
  const bool journal = a.what != "no-journal";
  const std::string posted = history && journal ? PostedDir(a)
                             : history          ? a.work + "/posted-without-journal"
                                                : a.work + "/posted-without-history";
  std::vector<double> seconds;
  int32_t items_before = 0, items_after = 0, pays_before = 0, pays_after = 0;
  const bool on_server = !a.database.empty();
  for (int rep = 0; rep < (on_server ? 1 : a.reps); ++rep) {
    std::filesystem::remove_all(posted);
    if (!on_server) CopyFiles(a.dir, posted);
    else std::filesystem::create_directories(posted);
    testing::FakePlatform fake(datagen::Today());
    Context ctx(fake.platform, posted);
    OpenFiles(ctx);
    ctx.files.History().SetRecording(history);
    ctx.files.Journal().SetRecording(journal);
    items_before = ctx.files.REC().Records();
    pays_before = ctx.files.PAY().Records();
    const Clock::time_point start = Clock::now();
    APLYPMT(ctx);
    seconds.push_back(SecondsSince(start));
    items_after = ctx.files.REC().Records();
    pays_after = ctx.files.PAY().Records();
  }
  Emit("seconds", Best(seconds));
  Emit("seconds_median", Median(seconds));
  Emit("items_before", items_before);
  Emit("items_after", items_after);
  Emit("payments_before", pays_before);
  Emit("payments_after", pays_after);
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
