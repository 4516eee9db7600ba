#include "platform/folder_lock_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>

#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::ScratchDir;

using State = FolderLockResult::State;

// Each FileFolderLock is an open of its own, as another program's would be.
TEST(FolderLockFileTest, OneExclusiveHolderAndItsNameUntilItLetsGo) {
  ScratchDir dir;
  const std::string d = dir.path().string();
  auto first = std::make_unique<FileFolderLock>();
  ASSERT_EQ(first->Acquire(d, "importing").state, State::kHeld);
  // Asked again by its holder: still held, not refused by itself.
  EXPECT_EQ(first->Acquire(d, "importing").state, State::kHeld);

  FileFolderLock second;
  FolderLockResult refused = second.Acquire(d, "posting payments");
  EXPECT_EQ(refused.state, State::kHeldElsewhere);
  EXPECT_EQ(refused.holder_pid, getpid());
  EXPECT_EQ(refused.holder_doing, "importing");
  FolderLockResult save = second.AcquireShared(d);
  EXPECT_EQ(save.state, State::kHeldElsewhere);
  EXPECT_EQ(save.holder_doing, "importing");

  ScratchDir other;
  EXPECT_EQ(second.Acquire(other.path().string()).state, State::kHeld) << "folders are apart";

  first->Release(d);
  EXPECT_EQ(second.AcquireShared(d).state, State::kHeld);
  second.Release(d);
  EXPECT_EQ(second.Acquire(d).state, State::kHeld);
  first.reset();
}

// Saves share the folder with each other; a run that must be alone waits
// for them, and a save that waits gets the folder once the run lets go.
TEST(FolderLockFileTest, SavesShareTheFolderAndWaitForARunThatHoldsIt) {
  ScratchDir dir;
  const std::string d = dir.path().string();
  FileFolderLock a, b, run;
  ASSERT_EQ(a.AcquireShared(d).state, State::kHeld);
  ASSERT_EQ(b.AcquireShared(d).state, State::kHeld);
  std::thread done([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    a.Release(d);
    b.Release(d);
  });
  EXPECT_EQ(run.Acquire(d, "posting payments").state, State::kHeld) << "waits out the saves";
  done.join();

  std::thread end([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    run.Release(d);
  });
  EXPECT_EQ(a.AcquireShared(d, 0).state, State::kHeldElsewhere);
  EXPECT_EQ(a.AcquireShared(d, 5000).state, State::kHeld);
  end.join();
  // A run asked to wait for another run gets it when that one ends.
  std::thread save_end([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    a.Release(d);
  });
  ASSERT_EQ(b.Acquire(d, "importing", 5000).state, State::kHeld);
  save_end.join();
}

// The lines of the programs in the folder: what each is doing, and none
// for a program that ended, however it ended.
TEST(FolderLockFileTest, TheWorkersAreTheLiveLinesAndAKilledHolderLeavesTheFolderFree) {
  ScratchDir dir;
  const std::string d = dir.path().string();
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileFolderLock lock;
    char ok = lock.Acquire(d, "posting payments").state == State::kHeld ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  EXPECT_EQ(ok, 'y');

  FileFolderLock lock;
  lock.SetDoing(d, "menu");
  lock.SetDoing(d, "form: changing in CUSTMERS.DAT");
  std::vector<FolderWorker> workers = lock.Workers(d);
  ASSERT_EQ(workers.size(), 2u);
  EXPECT_EQ(workers[0].pid, child);
  EXPECT_TRUE(workers[0].exclusive);
  EXPECT_EQ(workers[0].doing, "posting payments");
  EXPECT_EQ(workers[1].pid, getpid());
  EXPECT_FALSE(workers[1].exclusive);
  EXPECT_EQ(workers[1].doing, "form: changing in CUSTMERS.DAT");
  EXPECT_FALSE(workers[1].user.empty());
  EXPECT_GT(workers[1].since, 0);
  FolderLockResult refused = lock.AcquireShared(d);
  EXPECT_EQ(refused.state, State::kHeldElsewhere);
  EXPECT_EQ(refused.holder_pid, child);

  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(lock.AcquireShared(d).state, State::kHeld);
  workers = lock.Workers(d);
  ASSERT_EQ(workers.size(), 1u);
  EXPECT_EQ(workers[0].pid, getpid());
  // The line of the one gone is taken by the next one.
  FileFolderLock next;
  next.SetDoing(d, "check");
  workers = lock.Workers(d);
  ASSERT_EQ(workers.size(), 2u);
  EXPECT_EQ(workers[0].doing, "check");
}

// A program the holder starts (a printer command) must not inherit the
// claim: it would keep the folder held after the holder ended.
TEST(FolderLockFileTest, AProgramTheHolderStartsDoesNotKeepTheClaim) {
  ScratchDir dir;
  const std::string d = dir.path().string();
  auto holder = std::make_unique<FileFolderLock>();
  ASSERT_EQ(holder->Acquire(d).state, State::kHeld);
  FILE* started = popen("cat >/dev/null", "w");
  ASSERT_NE(started, nullptr);
  holder.reset();
  FileFolderLock next;
  EXPECT_EQ(next.Acquire(d).state, State::kHeld);
  pclose(started);
}

TEST(FolderLockFileTest, AFolderThatIsNotThereIsUnavailable) {
  ScratchDir dir;
  FileFolderLock lock;
  const std::string missing = (dir.path() / "missing").string();
  FolderLockResult r = lock.Acquire(missing);
  EXPECT_EQ(r.state, State::kUnavailable);
  EXPECT_EQ(r.error, ENOENT);
  EXPECT_EQ(lock.AcquireShared(missing).state, State::kUnavailable);
  EXPECT_TRUE(lock.Workers(missing).empty());
}

}  // namespace
}  // namespace tolva
