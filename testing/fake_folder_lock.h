// Test double of the folder lock: answers what the test set and remembers
// which folders were asked for.
#pragma once

#include <string>
#include <vector>

#include "platform/folder_lock.h"

namespace tolva::testing {

class FakeFolderLock : public FolderLock {
 public:
  FolderLockResult Acquire(const std::string& dir) override {
    asked.push_back(dir);
    return answer;
  }
  FolderLockResult answer{FolderLockResult::State::kHeld};
  std::vector<std::string> asked;
};

}  // namespace tolva::testing
