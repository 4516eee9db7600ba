// Progress of a long command on stderr: a count that updates in place
// ("export: 120000 of 1000000 records"), drawn only when stderr is a
// terminal and cleared when the work ends, so that nothing of it reaches a
// log or a pipe.
#pragma once

#include <cstdint>
#include <string>

namespace tolva {

class Progress {
 public:
  // `what` leads the line ("export"), `unit` follows the count ("records").
  Progress(std::string what, std::string unit);
  ~Progress();  // clears the line
  Progress(const Progress&) = delete;
  Progress& operator=(const Progress&) = delete;

  bool shown() const { return shown_; }
  // `done` of `total` (0: not known).
  void Update(int64_t done, int64_t total = 0);

 private:
  std::string what_;
  std::string unit_;
  bool shown_;
  bool drawn_ = false;
};

}  // namespace tolva
