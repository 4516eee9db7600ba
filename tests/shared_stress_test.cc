// Several programs on one folder for a few seconds, as consoles and runs
// make them: savers changing overlapping customers through checked saves
// under the folder's shared claim, a run that takes the folder alone and
// rewrites customers in one unit, a reader passing over the file, and a
// saver killed now and then and started again. Afterwards: no program
// halted or hung, every stored value is one its writer was told was saved
// (or the save in flight of a saver killed before it could be told), none
// is one its writer was told was refused, and the files check sound.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "commands/command_test_util.h"
#include "data/write_unit.h"
#include "platform/folder_lock_file.h"
#include "testing/scratch_dir.h"
#include "tools/datagen_files.h"

namespace tolva {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kCustomers = 12;
constexpr auto kRunFor = std::chrono::seconds(6);

// The customer number of customer i.
std::string Number(int i) { return std::to_string(10000 + i); }

void Seed(const std::string& dir) {
  datagen::Files f(dir);
  for (int i = 0; i < kCustomers; ++i) {
    f.CUS = CusRecord{};
    f.CUS.CUSNO = Number(i);
    f.CUS.NAME = "CUSTOMER " + Number(i);
    f.CUS.ADDR1 = "SEED";
    f.CUS.LABELS = "Y";
    f.store.CUS().Add();
  }
}

// A saver: changes random customers' ADDR1 to tokens of its own, each save
// checked against the record as read; writes "S token" for a save made and
// "R token" for one refused (another saved the record meanwhile), one line
// each, flushed at once.
[[noreturn]] void Saver(const std::string& dir, const std::string& name, unsigned seed,
                        const std::string& log) {
  datagen::Files f(dir);
  FileFolderLock lock;
  lock.SetDoing(dir, "form: changing in CUSTMERS.DAT");
  std::ofstream out(log, std::ios::app);
  unsigned state = seed;
  const auto until = Clock::now() + kRunFor;
  for (int n = 0; Clock::now() < until; ++n) {
    state = state * 1103515245u + 12345u;
    const int32_t recno = 1 + static_cast<int32_t>((state >> 8) % kCustomers);
    f.store.CUS().Get(recno);
    if (f.store.ErrorCode() != 0) _exit(3);
    const std::vector<unsigned char> opened = f.store.CUS().Image();
    const std::string token = name + "." + std::to_string(n);
    f.CUS.ADDR1 = token;
    f.store.LetGo();  // the operator types
    if (lock.AcquireShared(dir, 30000).state != FolderLockResult::State::kHeld) _exit(4);
    if (!f.store.BeginSave(30000)) _exit(5);
    if (f.store.CUS().StoredAgainst(recno, opened) != RecordFile::Stored::kSame) {
      f.store.RollbackUnit();
      out << "R " << token << std::endl;
    } else {
      f.store.CUS().Put();
      if (f.store.ErrorCode() != 0 || !f.store.EndSave(&f.store.CUS())) _exit(6);
      out << "S " << token << std::endl;
    }
    lock.Release(dir);
    f.store.LetGo();
  }
  _exit(0);
}

// A run that must be alone: takes the folder, rewrites every customer's
// ADDR1 in one unit, lets go; again and again.
[[noreturn]] void AloneRun(const std::string& dir, const std::string& log) {
  datagen::Files f(dir);
  FileFolderLock lock;
  std::ofstream out(log, std::ios::app);
  const auto until = Clock::now() + kRunFor;
  for (int n = 0; Clock::now() < until; ++n) {
    f.store.LetGo();  // as a console does before it claims the folder
    if (lock.Acquire(dir, "posting payments", 30000).state != FolderLockResult::State::kHeld)
      _exit(4);
    const std::string token = "run." + std::to_string(n);
    {
      WriteUnit unit(f.store);
      f.store.CUS().SetRecordOrder();
      for (f.store.CUS().Next(); f.store.ErrorCode() == 0; f.store.CUS().Next()) {
        f.CUS.ADDR1 = token;
        f.store.CUS().Put();
      }
      unit.Commit();
    }
    out << "S " << token << std::endl;
    lock.Release(dir);
    ::usleep(100000);
  }
  _exit(0);
}

// A reader: passes over every customer, as a table or a printout would.
[[noreturn]] void Reader(const std::string& dir) {
  datagen::Files f(dir);
  const auto until = Clock::now() + kRunFor;
  while (Clock::now() < until) {
    int seen = 0;
    f.store.CUS().SetRecordOrder();
    for (f.store.CUS().Next(); f.store.ErrorCode() == 0; f.store.CUS().Next()) ++seen;
    if (seen != kCustomers) _exit(7);
    f.store.LetGo();
  }
  _exit(0);
}

template <class Fn>
pid_t Start(Fn fn) {
  const pid_t pid = ::fork();
  if (pid == 0) fn();
  return pid;
}

TEST(SharedStress, SaversARunAReaderAndKillsKeepEverySaveAndTheFilesSound) {
  testing::ScratchDir scratch;
  const std::string dir = scratch.path().string();
  Seed(dir);
  const std::string log = dir + "/saves.log";
  std::vector<pid_t> steady;
  for (int s = 0; s < 3; ++s)
    steady.push_back(Start([&, s] { Saver(dir, "s" + std::to_string(s), 7u + s, log); }));
  steady.push_back(Start([&] { AloneRun(dir, log); }));
  steady.push_back(Start([&] { Reader(dir); }));
  // A saver killed every so often, at whatever it was doing, and started
  // again under a name of its own each time.
  int kills = 0;
  const auto until = Clock::now() + kRunFor;
  for (int round = 0; Clock::now() < until; ++round) {
    const pid_t doomed =
        Start([&, round] { Saver(dir, "k" + std::to_string(round), 100u + round, log); });
    ::usleep(150000 + (round % 5) * 37000);
    ::kill(doomed, SIGKILL);
    int status = 0;
    ::waitpid(doomed, &status, 0);
    kills += WIFSIGNALED(status) ? 1 : 0;
  }
  for (pid_t pid : steady) {
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "process " << pid << " ended with " << status;
  }

  // What each writer was told; a killed saver's last save may have been
  // made before the kill and not logged, so its tokens count as possible.
  std::set<std::string> saved, refused;
  std::ifstream in(log);
  for (std::string kind, token; in >> kind >> token;)
    (kind == "S" ? saved : refused).insert(token);
  datagen::Files f(dir);
  EXPECT_EQ(f.store.CUS().Records(), kCustomers);
  int from_killed = 0;
  f.store.CUS().SetRecordOrder();
  for (f.store.CUS().Next(); f.store.ErrorCode() == 0; f.store.CUS().Next()) {
    const std::string stored(f.CUS.ADDR1.trimmed());
    if (stored == "SEED") continue;
    if (saved.count(stored)) continue;
    // Not logged: only a killed saver's save in flight may be on file so.
    EXPECT_EQ(stored[0], 'k') << stored;
    EXPECT_EQ(refused.count(stored), 0u) << stored << " was refused but is on file";
    ++from_killed;
  }
  const testing::CommandResult check = testing::RunTolva({"check"}, dir);
  EXPECT_EQ(check.status, 0) << check.out << check.err;
  std::cout << saved.size() << " saves made, " << refused.size() << " refused, " << kills
            << " kills, " << from_killed << " killed savers' last saves on file\n";
  EXPECT_GT(saved.size(), 20u);
  EXPECT_GT(kills, 5);
}

}  // namespace
}  // namespace tolva
