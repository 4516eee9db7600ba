/*
 * Checks how ClaimFolder turns each lock answer into an exit status and a message. A fake lock
 * supplies the answer and records the request, and a memory stream stands in for stderr, so the
 * whole output can be compared.
 */
#include "platform/folder_claim.h"

#include <gtest/gtest.h>
#include <stdio.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "testing/fake_folder_lock.h"

namespace tolva {
namespace {

using State = FolderLockResult::State;

FolderLockResult Answer(State state, int pid = 0, std::string doing = "", int error = 0) {
  FolderLockResult r;
  r.state = state;
  r.holder_pid = pid;
  r.holder_doing = std::move(doing);
  r.error = error;
  return r;
}

// What ClaimFolder answers and writes for each answer of the lock.
TEST(FolderClaimTest, OnlyAFolderHeldElsewhereRefusesTheRun) {
  // The claim is made on ".", yet the refusal must show the absolute path.
  const std::string here = std::filesystem::current_path().string();
  struct Case {
    FolderLockResult answer;
    int status;
    std::string written;
  } cases[] = {
      {Answer(State::kHeld), 0, ""},
      {Answer(State::kUnavailable, 0, "", EROFS), 0, ""},
      {Answer(State::kHeldElsewhere, 12345),
       kExitFolderInUse,
       "TOL-VA is already running in this folder (process 12345): " + here + "\n"},
      {Answer(State::kHeldElsewhere, 12345, "posting payments"),
       kExitFolderInUse,
       "TOL-VA is already posting payments in this folder (process 12345): " + here + "\n"},
      {Answer(State::kHeldElsewhere, 0, "importing"),
       kExitFolderInUse,
       "TOL-VA is already running in this folder (process unknown): " + here + "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    testing::FakeFolderLock lock;
    lock.answer = c.answer;
    char* text = nullptr;
    size_t size = 0;
    FILE* err = open_memstream(&text, &size);
    ASSERT_NE(err, nullptr);
    // The run's own activity goes to the lock, while the message must give the holder's, as in
    // "posting payments".
    EXPECT_EQ(ClaimFolder(lock, ".", err, "importing"), c.status);
    // Closing flushes the stream; only then are `text` and `size` up to date.
    fclose(err);
    EXPECT_EQ(std::string(text, size), c.written);
    free(text);
    // The lock gets the folder as the caller wrote it, not the form shown to people.
    EXPECT_EQ(lock.asked, std::vector<std::string>{"."});
    EXPECT_EQ(lock.doings, std::vector<std::string>{"importing"});
  }
}

}  // namespace
}  // namespace tolva
