// A process killed in the middle of a unit over two files leaves all of the
// unit or none of it, whenever the kill lands; and the activity journal
// with it: its replay gives the files.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <thread>

#include "data/record_test_support.h"
#include "testing/journal_dump.h"

namespace tolva {
namespace {

using testing_records::RecordFileTest;
using testing_records::Store;

constexpr int kPerUnit = 60;

// A unit as posting makes one: adds to RECVABLE and deletes from PAYMNTS,
// and here adds to PAYMNTS too, so that both files change. Unit u adds
// kPerUnit charges dated u and kPerUnit payments dated u.
void WriteUnit(Store& s, int u) {
  s.files.BeginUnit();
  s.files.PAY().SetOrder(KeyId::PAY_PYACCTNDX);
  s.files.PAY().Next();
  if (s.files.ErrorCode() == 0) s.files.PAY().Delete();
  for (int i = 0; i < kPerUnit; ++i) {
    s.REC = RecRecord{};
    s.REC.DATE = u;
    s.REC.CUSNO = "C" + std::to_string(i);
    s.REC.ACCT = std::string(25, 'a' + i % 26);
    s.files.REC().Add();
    s.PAY = PayRecord{};
    s.PAY.DATE = u;
    s.PAY.CUSNO = "C" + std::to_string(i);
    s.files.PAY().Add();
  }
  s.files.CommitUnit();
}

// Forks a child that writes units first_unit, first_unit + 1, ... and reports each commit on a
// pipe. `after_commits`: how many commits to wait for; `stop`: what the
// child does then (0 = keep writing, 1 = start a unit and wait in it,
// 2 = wait outside any unit). The parent kills it `delay` later.
int RunAndKill(const std::string& dir, int first_unit, int after_commits, int stop,
               std::chrono::microseconds delay) {
  int fds[2];
  EXPECT_EQ(::pipe(fds), 0);
  pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    Store s(dir);
    s.OpenAll();
    for (int u = first_unit;; ++u) {
      bool done = u - first_unit >= after_commits;
      if (done && stop == 2) ::pause();
      if (done && stop == 1) {
        s.files.BeginUnit();
        for (int i = 0; i < 500; ++i) {
          s.REC.DATE = u;
          s.files.REC().Add();
        }
        s.files.PAY().SetOrder(KeyId::PAY_PYACCTNDX);
        s.files.PAY().Next();
        s.files.PAY().Delete();
        char c = 'x';
        (void)!::write(fds[1], &c, 1);
        ::pause();
      }
      WriteUnit(s, u);
      char c = 'u';
      (void)!::write(fds[1], &c, 1);
    }
  }
  ::close(fds[1]);
  int commits = 0;
  char c;
  while (commits < after_commits && ::read(fds[0], &c, 1) == 1) ++commits;
  if (stop == 1) {
    EXPECT_EQ(::read(fds[0], &c, 1), 1);
  }
  std::this_thread::sleep_for(delay);
  ::kill(pid, SIGKILL);
  int status = 0;
  ::waitpid(pid, &status, 0);
  while (::read(fds[0], &c, 1) == 1) ++commits;  // reported before the kill
  ::close(fds[0]);
  EXPECT_TRUE(WIFSIGNALED(status));
  return commits;
}

class RecordCrashTest : public RecordFileTest {
 protected:
  // Counts the records of each date in both files and checks that every
  // unit is there whole or not at all; the number of units there.
  int UnitsPresent() {
    std::map<int32_t, int> rec;
    files().REC().SetRecordOrder();
    for (files().REC().Next(); code() == 0; files().REC().Next()) ++rec[s().REC.DATE];
    int32_t payments = 0;
    files().PAY().SetOrder(KeyId::PAY_PYACCTNDX);
    for (files().PAY().Next(); code() == 0; files().PAY().Next()) ++payments;
    int units = 0;
    for (auto [date, n] : rec) {
      if (date == 0) continue;  // the records there before
      EXPECT_EQ(n, kPerUnit) << "unit " << date << " in part";
      ++units;
    }
    // Each unit deleted one payment and added kPerUnit.
    EXPECT_EQ(payments, 3 + units * (kPerUnit - 1));
    EXPECT_EQ(files().PAY().Records(), payments);
    EXPECT_EQ(files().REC().Records(), 3 + units * kPerUnit);
    return units;
  }
  void Prime() {
    for (int i = 0; i < 3; ++i) {
      AddRec(0, "OLD");
      s().PAY = PayRecord{};
      s().PAY.CUSNO = "OLD";
      files().PAY().Add();
    }
    store_.reset();
  }
};

TEST_F(RecordCrashTest, KilledInsideAUnitLeavesNone) {
  Prime();
  int commits = RunAndKill(dir_, 1, 2, 1, std::chrono::microseconds(0));
  EXPECT_EQ(commits, 2);
  Reopen();
  EXPECT_EQ(UnitsPresent(), 2);
  EXPECT_EQ(files().REC().Records(), 3 + 2 * kPerUnit);
  EXPECT_EQ(files().PAY().Records(), 3 + 2 * kPerUnit - 2);
  EXPECT_EQ(testing::ReplayFindings(dir_), "");
}

TEST_F(RecordCrashTest, KilledAfterCommitKeepsAll) {
  Prime();
  int commits = RunAndKill(dir_, 1, 3, 2, std::chrono::microseconds(0));
  EXPECT_EQ(commits, 3);
  Reopen();
  EXPECT_EQ(UnitsPresent(), 3);
}

TEST_F(RecordCrashTest, KilledAtAnyMomentLeavesWholeUnits) {
  Prime();
  int first = 1;
  for (int delay = 0; delay <= 8000; delay += 330) {  // microseconds: over a whole unit
    SCOPED_TRACE(delay);
    first += 1000;
    Reopen();
    int before = UnitsPresent();
    store_.reset();
    int commits = RunAndKill(dir_, first, 1, 0, std::chrono::microseconds(delay));
    Reopen();
    int after = UnitsPresent();
    // Every reported commit is there; at most the one in flight besides.
    EXPECT_GE(after - before, commits);
    EXPECT_LE(after - before, commits + 1);
    EXPECT_EQ(testing::ReplayFindings(dir_), "");
    store_.reset();
  }
}

}  // namespace
}  // namespace tolva
