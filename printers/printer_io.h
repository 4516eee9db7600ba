// Pieces shared by the printer destinations: writing to a descriptor that
// may stall, and resuming a write that failed half-way.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva {

// How long a destination may take no byte at all before it counts as not
// responding.
inline constexpr int kPrinterTimeoutMs = 30000;

// Writes all of `bytes` to `fd`, which should be non-blocking, waiting with
// poll() while it is full. Stops at the first error, or when `timeout_ms`
// pass without progress (ETIMEDOUT). Returns 0 or the errno value; `*sent`
// is how many bytes went out either way. SIGPIPE is ignored process-wide
// from the first call on, so a reader that went away (a command, a FIFO)
// shows up as EPIPE instead of ending the program.
int WriteAll(int fd, std::string_view bytes, int timeout_ms, size_t* sent);

// The operating system's text for `err`, or "printer not responding" for a
// timeout.
std::string PrinterErrorText(int err);

// Remembers how far a failed Write got, so that the retry of the same
// bytes sends only the rest: nothing is printed twice.
class ResumePoint {
 public:
  // Of `bytes` about to be written, how many went out in the failed
  // attempt before (0 unless `bytes` are those of the failed attempt).
  size_t AlreadySent(std::string_view bytes) const {
    return bytes == failed_ ? sent_ : 0;
  }
  // The attempt to write `bytes` failed after `sent` of them went out.
  void Failed(std::string_view bytes, size_t sent) {
    failed_.assign(bytes);
    sent_ = sent;
  }
  void Clear() {
    failed_.clear();
    sent_ = 0;
  }

 private:
  std::string failed_;
  size_t sent_ = 0;
};

}  // namespace tolva
