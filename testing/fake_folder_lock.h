// Test double of the folder claims: answers what the test set and remembers
// which folders were asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/folder_lock.h"

namespace tolva::testing {

class FakeFolderLock : public FolderLock {
 public:
  FolderLockResult Acquire(const std::string& dir, std::string_view doing, int) override {
    asked.push_back(dir);
    doings.emplace_back(doing);
    return answer;
  }
  FolderLockResult AcquireShared(const std::string& dir, int wait_ms) override {
    waits.push_back(wait_ms);
    asked.push_back(dir);
    return shared_answers.empty() ? answer : Next(shared_answers);
  }
  void Release(const std::string&) override { ++released; }
  void SetDoing(const std::string&, std::string_view doing) override {
    doings.emplace_back(doing);
  }
  std::vector<FolderWorker> Workers(const std::string&) override { return workers; }

  FolderLockResult answer = Held();
  // Answers of AcquireShared in turn, the last one kept; `answer` when none.
  std::vector<FolderLockResult> shared_answers;
  std::vector<std::string> asked;
  std::vector<std::string> doings;
  std::vector<FolderWorker> workers;
  std::vector<int> waits;
  int released = 0;

 private:
  static FolderLockResult Held() {
    FolderLockResult r;
    r.state = FolderLockResult::State::kHeld;
    return r;
  }
  static FolderLockResult Next(std::vector<FolderLockResult>& answers) {
    FolderLockResult r = answers.front();
    if (answers.size() > 1) answers.erase(answers.begin());
    return r;
  }
};

}  // namespace tolva::testing
