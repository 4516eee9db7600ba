// Taking the terminal over and giving it back, and reading keys.
#include "terminal/terminal.h"

// Owns the tty from start-up to exit and turns its bytes into key codes. The constructor's
// TakeOver saves the tty modes, starts curses and switches to raw input; from then on active_ says
// whether those modes are on, and Restore and Resume flip it. The key methods resume the terminal
// first, then serve keys_, the queue that ReadInput fills through poll, read and the decoder.
#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <errno.h>
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <algorithm>
#include <vector>

#include "terminal/terminal_signals.h"
#include "terminal/terminfo_colours.h"

namespace tolva {
namespace {

// A terminfo string, without its padding marks ("$<5>"), or "" if absent.
std::string Cap(const char* name) {
  const char* s = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  std::string out;
  for (const char* p = s; *p; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = strchr(p, '>');
      if (end != nullptr) {
        // The loop's ++p then steps past the '>'; an unclosed "$<" is copied as it stands.
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Env(const char* name) {
  const char* value = getenv(name);
  return value != nullptr ? value : "";
}

[[noreturn]] void Fail(const std::string& message, int status = 1) {
  fprintf(stderr, "TOL-VA: %s\n", message.c_str());
  exit(status);
}

void SetLocale() {
  setlocale(LC_ALL, "");
  // The terminals are UTF-8 whatever the locale says; without a UTF-8
  // LC_CTYPE curses draws every box character as a blank.
  if (strcmp(nl_langinfo(CODESET), "UTF-8") != 0) setlocale(LC_CTYPE, "C.UTF-8");
  // Keeps "." as the decimal point in formatting and parsing, whatever locale LC_ALL brought in.
  setlocale(LC_NUMERIC, "C");
}

}  // namespace

Terminal::Terminal()
    : decoder_(EscDelayFromEnv(getenv("ESCDELAY"))) {
  // Must precede TakeOver, because curses takes its character set from the locale in force when it
  // starts.
  SetLocale();
  TakeOver();
}

Terminal::~Terminal() {
  Restore();
  if (screen_ != nullptr) delscreen(static_cast<SCREEN*>(screen_));
  if (out_ != nullptr) fclose(out_);
  if (in_ != nullptr) fclose(in_);
  if (tty_fd_ >= 0) close(tty_fd_);
}

void Terminal::TakeOver() {
  tty_fd_ = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty_fd_ < 0 && isatty(STDIN_FILENO) && isatty(STDOUT_FILENO)) {
    // A duplicate numbered 3 or higher, so that the destructor's close leaves standard input open.
    tty_fd_ = fcntl(STDIN_FILENO, F_DUPFD_CLOEXEC, 3);
  }
  if (tty_fd_ < 0 || tcgetattr(tty_fd_, &saved_) != 0) {
    // Started where no one can see it (a script, cron): the way the program
    // was called is wrong, a usage error (2) as the command line's are.
    Fail("needs a terminal to run in", 2);
  }
  const char* term = getenv("TERM");
  linux_console_ = term != nullptr && strcmp(term, "linux") == 0;
  colour_plan_ = PlanColours(ColourEnv{Env("TERM"), Env("COLORTERM"), Env("TOLVA_COLORS")},
                             LookUpTerminfoColours);
  // Our handlers go in first, so that curses leaves SIGWINCH, SIGINT and
  // SIGTERM alone; until the modes are on, a signal only resets termios.
  terminal_signals::Install(tty_fd_, saved_, "");
  terminal_signals::Arm(true);
  // Each stream gets its own duplicate, since fclose also closes the descriptor under it and
  // tty_fd_ is still needed.
  out_ = fdopen(fcntl(tty_fd_, F_DUPFD_CLOEXEC, 3), "w");
  in_ = fdopen(fcntl(tty_fd_, F_DUPFD_CLOEXEC, 3), "r");
  const std::string& type = colour_plan_.terminal_type;
  SCREEN* screen = out_ && in_ && !type.empty() ? newterm(type.c_str(), out_, in_) : nullptr;
  if (screen == nullptr) {
    Fail(std::string("cannot use the terminal type \"") + (term ? term : "") + "\"");
  }
  screen_ = screen;
  set_term(screen);
  raw();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, FALSE);
  if (has_colors() && colour_plan_.depth != ColourDepth::kNone) {
    start_color();
    // Pair 0 is curses' default pair, so 64 pairs leave 63 to define, while 256 are capped at 128.
    max_pairs_ = std::min(COLOR_PAIRS - 1, 16 * 8);
  } else {
    colour_plan_.depth = ColourDepth::kNone;
  }
  for (int pc = 0; pc < 16; ++pc) colours_[pc] = PcCursesColour(colour_plan_, pc);
  SetRawMode();
  // Records the raw modes as the ones curses goes back to; otherwise the refresh in Resume would
  // override SetRawMode.
  def_prog_mode();
  refresh();  // now on the alternate screen, where kitty's modes belong
  WriteTty(ModesOn());
  terminal_signals::Install(tty_fd_, saved_,
                            ModesOff() + Cap("sgr0") + Cap("cnorm") + Cap("rmcup"));
  terminal_signals::Arm(true);
  active_ = true;
  FitToSize();
}

void Terminal::SetRawMode() {
  termios t;
  if (tcgetattr(tty_fd_, &t) != 0) return;
  // The decoder needs the bytes unchanged: without ICRNL Enter stays 13, distinct from Ctrl-J
  // (10), and without ISIG Ctrl-C arrives as 3 instead of raising SIGINT.
  t.c_iflag &= ~(IXON | IXOFF | ICRNL | INLCR | IGNCR | ISTRIP | BRKINT | PARMRK);
  t.c_lflag &= ~(ISIG | ICANON | ECHO | ECHONL | IEXTEN);
  t.c_cc[VMIN] = 1;
  t.c_cc[VTIME] = 0;
  tcsetattr(tty_fd_, TCSANOW, &t);
}

std::string Terminal::ModesOn() const {
  std::string s = Cap("smkx") + "\x1b[?1036h";
  if (!linux_console_) s += "\x1b[>4;2m\x1b[>1u";
  return s;
}

std::string Terminal::ModesOff() const {
  // Takes back what ModesOn sent, in reverse order, with the same exception for the Linux console.
  std::string s = linux_console_ ? "" : "\x1b[<u\x1b[>4;0m";
  return s + "\x1b[?1036l" + Cap("rmkx");
}

void Terminal::WriteTty(const std::string& bytes) const {
  size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = write(tty_fd_, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void Terminal::Restore() {
  if (!active_) return;
  active_ = false;
  terminal_signals::Arm(false);
  WriteTty(ModesOff());  // while still on the alternate screen
  endwin();
  // Follows endwin so that the modes found at start-up have the last word.
  tcsetattr(tty_fd_, TCSANOW, &saved_);
}

void Terminal::Resume() {
  if (active_) return;
  SetRawMode();
  // Something else may have written to the screen since Restore, so curses has to repaint all of
  // it, not just the differences.
  clearok(curscr, TRUE);
  refresh();
  WriteTty(ModesOn());
  terminal_signals::Arm(true);
  active_ = true;
  FitToSize();
}

void Terminal::Exit(int status) {
  // exit() does not destroy local objects, so the destructor cannot be left to do this.
  Restore();
  exit(status);
}

void Terminal::Bell() {
  if (active_) {
    beep();
  } else {
    WriteTty("\a");
  }
}

int Terminal::NextKey() {
  for (;;) {
    Resume();
    CheckResize();
    if (too_small_) {
      // Keys typed while the window is too small are dropped, half-decoded bytes included, so none
      // takes effect later.
      ReadInput(-1);
      keys_.clear();
      decoder_.Clear();
      continue;
    }
    if (!keys_.empty()) {
      int key = keys_.front();
      keys_.pop_front();
      return key;
    }
    ReadInput(-1);
  }
}

int Terminal::WaitKey(int timeout_ms) {
  // Fixed once, so that wake-ups without a key do not lengthen the total wait.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  for (;;) {
    Resume();
    CheckResize();
    if (!too_small_ && !keys_.empty()) {
      int key = keys_.front();
      keys_.pop_front();
      return key;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) return 0;
    ReadInput(static_cast<int>(left));
    if (too_small_) keys_.clear();
  }
}

int Terminal::PeekKey() {
  Resume();
  CheckResize();
  if (too_small_) return 0;
  // Polls without blocking; the key stays queued for the next NextKey or WaitKey.
  if (keys_.empty()) ReadInput(0);
  return keys_.empty() ? 0 : keys_.front();
}

int Terminal::QuietMs() const {
  auto quiet = std::chrono::steady_clock::now() - last_input_;
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(quiet).count());
}

void Terminal::ReadInput(int timeout_ms) {
  int wait = timeout_ms;
  if (decoder_.waiting()) {
    // A half-read sequence limits the wait: with a delay of 50 ms and 20 ms of quiet, an endless
    // wait becomes 30 ms and one of 10 ms stays 10.
    int left = std::max(0, decoder_.esc_delay_ms() - QuietMs());
    wait = wait < 0 ? left : std::min(wait, left);
  }
  int wake = terminal_signals::WakeFd();
  pollfd fds[2] = {{tty_fd_, POLLIN, 0}, {wake, POLLIN, 0}};
  int ready = poll(fds, wake >= 0 ? 2 : 1, wait);
  if (ready < 0) return;  // interrupted, by a resize most likely
  std::vector<int> keys;
  // Tests for any event, not just POLLIN, so that a hang-up also reaches read and is noticed
  // there.
  if (fds[0].revents != 0) {
    char buf[256];
    ssize_t n = read(tty_fd_, buf, sizeof buf);
    if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) {
      // The terminal is gone (a hang-up without SIGHUP reaching us).
      terminal_signals::RestoreAndExit(128 + SIGHUP);
    }
    if (n < 0) return;
    decoder_.Feed(std::string_view(buf, static_cast<size_t>(n)));
    last_input_ = std::chrono::steady_clock::now();
    decoder_.Decode(0, &keys);
  } else if (ready == 0 && decoder_.waiting()) {
    // Nothing arrived in time, so the decoder gets the real quiet time to judge the bytes it
    // holds; just after a read it gets 0.
    decoder_.Decode(QuietMs(), &keys);
  }
  keys_.insert(keys_.end(), keys.begin(), keys.end());
}

}  // namespace tolva
