#include "platform/folder_lock_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::ReadWholeFile;
using testing::ScratchDir;

using State = FolderLockResult::State;

std::string PidLine(int pid) { return std::to_string(pid) + "\n"; }

TEST(FolderLockFileTest, OneHolderPerFolderUntilItLetsGo) {
  ScratchDir dir;
  auto first = std::make_unique<FileFolderLock>();
  ASSERT_EQ(first->Acquire(dir.path()).state, State::kHeld);
  EXPECT_EQ(ReadWholeFile(dir.path() / kFolderLockName), PidLine(getpid()));
  // Asked again by its holder: still held, not refused by itself.
  EXPECT_EQ(first->Acquire(dir.path()).state, State::kHeld);

  // Another open of the same file, as another copy would make.
  FileFolderLock second;
  FolderLockResult refused = second.Acquire(dir.path());
  EXPECT_EQ(refused.state, State::kHeldElsewhere);
  EXPECT_EQ(refused.holder_pid, getpid());

  ScratchDir other;
  EXPECT_EQ(second.Acquire(other.path()).state, State::kHeld) << "folders are apart";

  first.reset();
  EXPECT_EQ(second.Acquire(dir.path()).state, State::kHeld);
}

// A holder's id left in the file by a holder long gone is replaced, not
// appended to or kept beside the new one.
TEST(FolderLockFileTest, TheNewHolderWritesItsOwnIdOverALongerOne) {
  ScratchDir dir;
  std::ofstream(dir.path() / kFolderLockName) << "1234567890\nleft over\n";
  FileFolderLock lock;
  ASSERT_EQ(lock.Acquire(dir.path()).state, State::kHeld);
  EXPECT_EQ(ReadWholeFile(dir.path() / kFolderLockName), PidLine(getpid()));
}

// A process that holds the folder and is killed leaves it free; while it
// lives, the refusal names it.
TEST(FolderLockFileTest, AKilledHolderLeavesTheFolderFree) {
  ScratchDir dir;
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    FileFolderLock lock;
    char ok = lock.Acquire(dir.path()).state == State::kHeld ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    for (;;) pause();
  }
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  EXPECT_EQ(ok, 'y');

  FileFolderLock lock;
  FolderLockResult refused = lock.Acquire(dir.path());
  EXPECT_EQ(refused.state, State::kHeldElsewhere);
  EXPECT_EQ(refused.holder_pid, child);

  kill(child, SIGKILL);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_EQ(lock.Acquire(dir.path()).state, State::kHeld);
  EXPECT_EQ(ReadWholeFile(dir.path() / kFolderLockName), PidLine(getpid()));
}

// A program the holder starts (a printer command) must not inherit the
// lock: it would keep the folder locked after the holder ended.
TEST(FolderLockFileTest, AProgramTheHolderStartsDoesNotKeepTheLock) {
  ScratchDir dir;
  auto holder = std::make_unique<FileFolderLock>();
  ASSERT_EQ(holder->Acquire(dir.path()).state, State::kHeld);
  FILE* started = popen("cat >/dev/null", "w");
  ASSERT_NE(started, nullptr);
  holder.reset();
  FileFolderLock next;
  EXPECT_EQ(next.Acquire(dir.path()).state, State::kHeld);
  pclose(started);
}

TEST(FolderLockFileTest, AFolderThatIsNotThereIsUnavailable) {
  ScratchDir dir;
  FileFolderLock lock;
  FolderLockResult r = lock.Acquire((dir.path() / "missing").string());
  EXPECT_EQ(r.state, State::kUnavailable);
  EXPECT_EQ(r.error, ENOENT);
}

}  // namespace
}  // namespace tolva
