// A posting run that fails or is killed at any point leaves the three files
// it writes (the open items, the payments and the posting history) and
// the activity journal either exactly as before the run or exactly as a
// complete run leaves them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "accounts/accounts.h"
#include "data/posting_history.h"
#include "testing/files_context.h"
#include "testing/journal_dump.h"
#include "testing/records.h"

namespace tolva {
namespace {

using testing::FilesContext;
using testing::ScratchDir;

// The files the run writes, and the activity journal: its changes, and
// what its replay finds against the files (nothing, when both are whole).
struct Snapshot {
  std::vector<RecRecord> items;
  std::vector<PayRecord> payments;
  std::vector<HistoryRunRecord> runs;
  std::vector<HistoryStepRecord> steps;
  std::vector<std::string> journal;
  std::string replay;
  bool operator==(const Snapshot&) const = default;
};

Snapshot Take(const std::string& dir) {
  Snapshot s;
  {
    FilesContext f(dir);
    s = {testing::ReadItems(f.ctx), testing::ReadPayments(f.ctx), f.ctx.files.History().Runs(),
         f.ctx.files.History().Applied(0), testing::JournalChanges(f.ctx), ""};
  }
  s.replay = testing::ReplayFindings(dir);
  return s;
}

// Customers with a few charges and credits each, about one payment for
// every four customers, stored in one unit.
void Generate(const std::string& dir, int customers) {
  FilesContext f(dir);
  std::mt19937 rng(7);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  f.ctx.files.BeginUnit();
  for (int c = 1; c <= customers; ++c) {
    char no[12];
    std::snprintf(no, sizeof no, "%05d", c);
    for (int i = pick(0, 6); i > 0; --i) {
      double cents = pick(0, 9) == 0 ? -pick(100, 5000) : pick(100, 30000);
      testing::AddItems(f.ctx, {testing::Item(no, 30000 + pick(0, 300), cents / 100)});
    }
    if (pick(0, 3) == 0) {
      testing::AddPayments(f.ctx, {testing::Payment(no, 30400, pick(50, 60000) / 100.0)});
    }
  }
  f.ctx.files.CommitUnit();
}

void CopyDir(const std::string& from, const std::string& to) {
  std::filesystem::copy(from, to, std::filesystem::copy_options::recursive |
                                      std::filesystem::copy_options::overwrite_existing);
}

// Runs the posting in a child process over `dir` and kills it `delay`
// after the run started.
void PostAndKill(const std::string& dir, std::chrono::microseconds delay) {
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    close(ready[0]);
    {
      FilesContext f(dir);
      char go = 1;
      if (write(ready[1], &go, 1) != 1) _exit(2);
      APLYPMT(f.ctx);
    }
    _exit(0);
  }
  close(ready[1]);
  char go = 0;
  ASSERT_EQ(read(ready[0], &go, 1), 1);
  close(ready[0]);
  std::this_thread::sleep_for(delay);
  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
}

// A base directory of generated files, and the files as a complete run
// leaves them.
struct Posted {
  explicit Posted(int customers) {
    Generate(base.path(), customers);
    before = Take(base.path());
    CopyDir(base.path(), reference.path());
    auto start = std::chrono::steady_clock::now();
    {
      FilesContext f(reference.path());
      APLYPMT(f.ctx);
    }
    run_time = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::steady_clock::now() - start);
    after = Take(reference.path());
  }
  ScratchDir base, reference;
  Snapshot before, after;
  std::chrono::microseconds run_time{};
};

TEST(PostingFault, FailedWriteLeavesTheFilesAsBefore) {
  Posted posted(40);
  ASSERT_NE(posted.before, posted.after);
  ASSERT_EQ(posted.after.replay, "");
  ASSERT_GT(posted.after.journal.size(), posted.before.journal.size());
  ASSERT_TRUE(posted.before.runs.empty());
  ASSERT_EQ(posted.after.runs.size(), 1u);
  // Fail the first write of the run, then the second, ... until the run
  // gets through.
  for (int fail_at = 1;; ++fail_at) {
    SCOPED_TRACE("write " + std::to_string(fail_at) + " fails");
    ScratchDir dir;
    CopyDir(posted.base.path(), dir.path());
    bool failed = false;
    {
      FilesContext f(dir.path());
      f.ctx.files.SetFaultCountdown(fail_at);
      try {
        APLYPMT(f.ctx);
      } catch (const testing::ProgramExited& exited) {
        EXPECT_EQ(exited.status, 255);
        failed = true;
      }
    }
    if (!failed) {
      EXPECT_EQ(Take(dir.path()), posted.after);
      EXPECT_GT(fail_at, 10);
      break;
    }
    ASSERT_EQ(Take(dir.path()), posted.before);
    ASSERT_TRUE(std::filesystem::exists(dir.Path("TOLVA.ERR")));
  }
}

TEST(PostingFault, KilledRunLeavesTheFilesBeforeOrAfter) {
  Posted posted(6000);
  ASSERT_NE(posted.before, posted.after);
  const int64_t run = posted.run_time.count();
  std::mt19937 rng(11);
  int untouched = 0, complete = 0;
  constexpr int kTrials = 16;
  for (int trial = 0; trial < kTrials; ++trial) {
    ScratchDir dir;
    CopyDir(posted.base.path(), dir.path());
    // Half anywhere in the run, half around its end, where it commits.
    const int64_t lo = trial % 2 ? run * 4 / 5 : 0;
    const auto delay = std::chrono::microseconds(
        std::uniform_int_distribution<int64_t>(lo, run * 11 / 10)(rng));
    PostAndKill(dir.path(), delay);
    const Snapshot found = Take(dir.path());
    if (found == posted.before) {
      ++untouched;
    } else {
      EXPECT_EQ(found, posted.after) << "killed " << delay.count() << " us into a run of "
                                     << run << " us";
      ++complete;
    }
  }
  std::printf("posting killed %d times in a run of %lld us: %d untouched, %d complete\n",
              kTrials, static_cast<long long>(run), untouched, complete);
}

}  // namespace
}  // namespace tolva
