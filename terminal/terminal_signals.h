// The terminal's safety net: signal handlers that put the terminal back
// before the program dies, and the resize notice.
//
// Everything a handler does is async-signal-safe: it writes a reset string
// prepared in advance (write(2), non-blocking so that a terminal that hung
// up cannot hold it) and sets the saved termios back. Then:
// - SIGTERM, SIGHUP, SIGINT: the program ends with status 128 + signal;
// - SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGQUIT: the handler that was
//   there before (the default one, or a sanitizer's) takes the signal again;
// - SIGWINCH: a byte on a pipe wakes the key reader (WakeFd), which asks
//   TakeResize.
// A normal exit() that forgets the terminal restores it the same way.
#pragma once

#include <termios.h>

#include <string_view>

namespace tolva::terminal_signals {

// Installs the handlers (once per process; later calls update the data).
// `tty_fd` and `saved` are what to restore; `reset` (at most 511 bytes) is
// sent to the terminal first.
void Install(int tty_fd, const termios& saved, std::string_view reset);
// Whether a signal still has to restore the terminal: true while the
// terminal is taken over, false once it has been put back normally.
void Arm(bool armed);
// The read end of the pipe that SIGWINCH writes to (-1 before Install).
int WakeFd();
// True when SIGWINCH came since the last call; empties the pipe.
bool TakeResize();
// Puts the terminal back as a handler would and ends the program with
// `status` at once (for a terminal found gone while reading).
[[noreturn]] void RestoreAndExit(int status);

}  // namespace tolva::terminal_signals
