/*
 * Turns the findings of a check into text lines and an exit status. Both entry points wrap their
 * check, of a folder or of a database's tables, in a function and pass it to one shared routine,
 * which hands it callbacks for the clock, the findings and the progress. The outcome then decides
 * between a complaint with a failed status and a summary line.
 */
#include "commands/check_report.h"

#include <functional>
#include <iostream>
#include <vector>

#include "commands/command.h"
#include "commands/data_folder.h"
#include "commands/progress.h"
#include "data/folder_check.h"
#include "data/record_file.h"
#include "platform/system_clock.h"

namespace tolva {
namespace {

std::string Counted(int64_t n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Problems(const CheckCounts& c) {
  return Counted(c.errors, "error", "errors") + ", " + Counted(c.warnings, "warning", "warnings");
}

// The report of what `check` finds, however it checks.
int Report(const std::function<CheckOutcome(const CheckRun&)>& check, bool repair,
           const std::string& what, std::ostream& out) {
  Progress progress(what, "records");
  CheckRun run;
  run.repair = repair;
  run.clock = [](int32_t* day, int32_t* time) {
    SystemClock clock;
    *day = clock.Today();
    *time = clock.TimeOfDay();
  };
  auto say = [&](const CheckFinding& f, bool mended) {
    out << f.file << (f.error ? ": error: " : ": warning: ") << f.text;
    if (mended && !f.mended.empty()) out << " -- repaired: " << f.mended;
    out << "\n";
  };
  // A repair's findings wait for its outcome: what could not be written is
  // not told as repaired.
  std::vector<CheckFinding> held;
  run.report = [&](const CheckFinding& f) {
    if (repair) {
      held.push_back(f);
    } else {
      say(f, false);
    }
  };
  run.progress = [&](int64_t done, int64_t total) { progress.Update(done, total); };
  const CheckOutcome o = check(run);
  // Empty unless repairing, since findings were otherwise written as they came. With any status
  // but kOk the lines go out without the repaired note.
  for (const CheckFinding& f : held) say(f, o.status == FolderStatus::kOk);
  out.flush();
  // Where files can be missing, only the data folder itself is checked.
  if (!DataFolder::SayUnlessDone(o.status, o.what)) return kExitFailed;
  // A repair that mends one of two errors ends as "check: 7 files, 2 errors, 0 warnings; 1
  // repaired, 1 error, 0 warnings left".
  out << what << ": " << o.files << " files, " << Problems(o.counts);
  if (repair) out << "; " << o.counts.mended << " repaired, " << Problems(o.left) << " left";
  out << "\n";
  out.flush();
  // Warnings alone do not fail the run, and neither do mended errors: two found and two mended
  // give 0.
  return o.left.errors == 0 ? kExitOk : kExitFailed;
}

}  // namespace

int CheckAndReport(const std::string& dir, bool repair, const std::string& what,
                   std::ostream& out) {
  return Report([&](const CheckRun& run) { return CheckFolder(dir, run); }, repair, what, out);
}

int CheckDatabaseAndReport(DataStore& store, const std::string& what, std::ostream& out) {
  return Report([&](const CheckRun& run) { return store.CheckTables(run); }, false, what, out);
}

}  // namespace tolva
