// The printer: a destination that takes the bytes of each print run.
//
// A print run begins with the first Write after construction or after
// EndRun, and ends with EndRun. Write either takes all of `bytes` and returns
// true, or takes none of them, returns false and sets `*reason` to the
// operating system's reason; the caller may then retry the same bytes, so
// nothing is printed twice.
// (A device that stalls or breaks part-way cannot take bytes back; the real
// destinations remember how far the failed Write got and send only the rest
// on the retry of the same bytes, which keeps that promise.)
#pragma once

#include <string>
#include <string_view>

namespace tolva {

class Printer {
 public:
  virtual ~Printer() = default;
  // What the operator knows the destination by (a path or a command).
  virtual std::string Name() const = 0;
  virtual bool Write(std::string_view bytes, std::string* reason) = 0;
  // Finishes the run: flushes, and for a command waits for it and reports
  // its failure through `*reason` (false). A run with no bytes does nothing.
  // After a failure, EndRun again finishes what is left of the run (a
  // destination still holding bytes of it sends the rest, nothing twice);
  // a Write instead begins the next run.
  virtual bool EndRun(std::string* reason) = 0;
};

}  // namespace tolva
