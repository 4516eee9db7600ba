/*
 * Sends bytes by trying write() first and sleeping in poll() only when nothing is accepted, and
 * hands failures back as errno values that can then be put into words.
 */
#include "printers/printer_io.h"

#include <errno.h>
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <chrono>

namespace tolva {

int WriteAll(int fd, std::string_view bytes, int timeout_ms, size_t* sent) {
  static const bool sigpipe_ignored = signal(SIGPIPE, SIG_IGN) != SIG_ERR;
  (void)sigpipe_ignored;
  using Clock = std::chrono::steady_clock;
  *sent = 0;
  auto last_progress = Clock::now();
  while (*sent < bytes.size()) {
    ssize_t n = write(fd, bytes.data() + *sent, bytes.size() - *sent);
    if (n > 0) {
      *sent += static_cast<size_t>(n);
      // Each accepted byte restarts the clock, so with 30000 ms a reader taking a little every 20
      // s never times out.
      last_progress = Clock::now();
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) return errno;
    auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
                      Clock::now() - last_progress).count();
    // Tested after the write, so a poll that ran out still gets one last try; it also keeps the
    // poll timeout positive, as a negative one would wait forever.
    if (waited >= timeout_ms) return ETIMEDOUT;
    pollfd p = {fd, POLLOUT, 0};
    int r = poll(&p, 1, static_cast<int>(timeout_ms - waited));
    if (r < 0 && errno != EINTR) return errno;
    // POLLERR/POLLHUP: the next write reports the reason (EPIPE, EIO ...).
  }
  return 0;
}

std::string PrinterErrorText(int err) {
  // WriteAll returns this code itself when its wait runs out.
  if (err == ETIMEDOUT) return "printer not responding";
  return strerror(err);
}

}  // namespace tolva
