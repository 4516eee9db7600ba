// Consoles saving beside a measured job: processes that each rewrite one
// charge after another in RECVABLE.DAT of `dir` (a copy of the files) with
// the form's checked save, letting go of their read locks between saves,
// from the constructor until Stop, which says how many saves they made.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

namespace tolva::bench {

class SaversBeside {
 public:
  SaversBeside(const std::string& dir, int savers);
  ~SaversBeside();
  SaversBeside(const SaversBeside&) = delete;
  SaversBeside& operator=(const SaversBeside&) = delete;
  // The saves made so far.
  int64_t Saves() const;
  // Stops them; the saves made in all.
  int64_t Stop();

 private:
  struct Shared {
    std::atomic<bool> stop{false};
    std::atomic<int64_t> saves{0};
  };
  Shared* shared_ = nullptr;  // in memory the processes share
  std::vector<pid_t> kids_;
  int64_t saves_ = 0;
};

}  // namespace tolva::bench
