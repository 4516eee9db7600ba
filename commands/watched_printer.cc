/*
 * Passes writes and the end of a run to the destination until one fails, then answers from the
 * stored reason without calling it again.
 */
#include "commands/watched_printer.h"

#include "commands/progress.h"

namespace tolva {

// Returns false so that callers can return its result directly.
bool WatchedPrinter::Fail(std::string* reason) {
  failed_ = true;
  reason_ = *reason;
  return false;
}

bool WatchedPrinter::Write(std::string_view bytes, std::string* reason) {
  if (failed_) {
    *reason = reason_;
    return false;
  }
  if (!destination_.Write(bytes, reason)) return Fail(reason);
  // The report service writes a page at a time.
  if (progress_ != nullptr) progress_->Update(++writes_);
  return true;
}

bool WatchedPrinter::EndRun(std::string* reason) {
  if (failed_) {
    *reason = reason_;
    return false;
  }
  return destination_.EndRun(reason) || Fail(reason);
}

}  // namespace tolva
