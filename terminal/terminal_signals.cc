/*
 * Keeps what is needed to restore the terminal in plain globals, so that a handler can do it
 * without allocating or locking. Install fills them and leaves the restore disarmed, so Arm(true)
 * has to follow before anything is put back. End signals, fatal signals, exit() and RestoreAndExit
 * all go through RestoreFromAnywhere, which acts once per arming. Resizes take another path: the
 * SIGWINCH handler writes to a pipe and TakeResize drains it.
 */
#include "terminal/terminal_signals.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

namespace tolva::terminal_signals {
namespace {

// Read by handlers: plain data, set before the handlers can run.
int g_tty_fd = -1;
termios g_saved;
char g_reset[512];
size_t g_reset_len = 0;
volatile sig_atomic_t g_armed = 0;
int g_wake[2] = {-1, -1};

constexpr int kEndSignals[] = {SIGTERM, SIGHUP, SIGINT};
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT,
                                 SIGQUIT};
struct sigaction g_previous[sizeof kFatalSignals / sizeof kFatalSignals[0]];

void RestoreFromAnywhere() {
  if (!g_armed) return;
  // Cleared before the work starts, so that a second signal or the atexit call finds nothing left
  // to do.
  g_armed = 0;
  int flags = fcntl(g_tty_fd, F_GETFL);
  if (flags >= 0) fcntl(g_tty_fd, F_SETFL, flags | O_NONBLOCK);
  size_t done = 0;
  while (done < g_reset_len) {
    ssize_t n = write(g_tty_fd, g_reset + done, g_reset_len - done);
    // A full or dead terminal fails here at once; the rest of the string is given up, but the
    // termios below is still set.
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  tcsetattr(g_tty_fd, TCSANOW, &g_saved);
  // The flags belong to the open terminal, which other processes such as the shell may share, so
  // O_NONBLOCK must not stay behind.
  if (flags >= 0) fcntl(g_tty_fd, F_SETFL, flags);
}

void OnEndSignal(int sig) {
  RestoreFromAnywhere();
  // _exit skips atexit functions and destructors, which may not run inside a handler. SIGTERM (15)
  // gives status 143.
  _exit(128 + sig);
}

void OnFatalSignal(int sig) {
  RestoreFromAnywhere();
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    if (kFatalSignals[i] == sig) sigaction(sig, &g_previous[i], nullptr);
  }
  // Blocked while this handler runs: delivered to the previous handler as
  // soon as it returns (a fault simply happens again).
  raise(sig);
}

void OnResize(int) {
  // write may change errno, which the interrupted code may be about to read.
  int saved_errno = errno;
  char c = 'w';
  if (write(g_wake[1], &c, 1) < 0) {
    // The pipe is full: a resize is already waiting to be noticed.
  }
  errno = saved_errno;
}

void AtExit() { RestoreFromAnywhere(); }

void Handle(int sig, void (*handler)(int), struct sigaction* previous) {
  struct sigaction sa;
  memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sigemptyset(&sa.sa_mask);
  sa.sa_flags = SA_RESTART;
  sigaction(sig, &sa, previous);
}

}  // namespace

void Install(int tty_fd, const termios& saved, std::string_view reset) {
  static bool installed = false;
  // Disarmed while the data changes, so that a signal arriving now does not restore from a
  // half-written copy.
  g_armed = 0;
  g_tty_fd = tty_fd;
  g_saved = saved;
  g_reset_len = reset.size() < sizeof g_reset ? reset.size() : sizeof g_reset;
  memcpy(g_reset, reset.data(), g_reset_len);
  if (installed) return;
  installed = true;
  // Non-blocking at both ends: the handler cannot hang on a full pipe, and the loop in TakeResize
  // ends when the pipe is empty.
  if (pipe2(g_wake, O_CLOEXEC | O_NONBLOCK) != 0) g_wake[0] = g_wake[1] = -1;
  for (int sig : kEndSignals) Handle(sig, OnEndSignal, nullptr);
  for (size_t i = 0; i < sizeof kFatalSignals / sizeof kFatalSignals[0]; ++i) {
    Handle(kFatalSignals[i], OnFatalSignal, &g_previous[i]);
  }
  if (g_wake[1] >= 0) Handle(SIGWINCH, OnResize, nullptr);
  atexit(AtExit);
}

void Arm(bool armed) { g_armed = armed ? 1 : 0; }

int WakeFd() { return g_wake[0]; }

bool TakeResize() {
  if (g_wake[0] < 0) return false;
  // Several resizes merge into one: three waiting bytes still give a single true.
  bool any = false;
  char buf[64];
  while (read(g_wake[0], buf, sizeof buf) > 0) any = true;
  return any;
}

void RestoreAndExit(int status) {
  RestoreFromAnywhere();
  _exit(status);
}

}  // namespace tolva::terminal_signals
