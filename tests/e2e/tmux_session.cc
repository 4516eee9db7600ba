/*
 * Drives a program inside a private tmux server by running the tmux command line and reading what
 * it prints. The constructor configures the server and starts the session "app" in a single
 * command; later operations go through Tmux(), which names the server, and Run(), which spawns the
 * process and waits for it. Screen reads are fitted to the stored cols_ by rows_, and the Wait
 * methods poll until a deadline. The sending methods share after_escape_, which makes the first
 * send after an Esc pause.
 */
#include "tests/e2e/tmux_session.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

extern char** environ;

namespace tolva::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// Longer than the program's escape delay (ESCDELAY=25), so that an Esc is
// decided before the next key arrives.
constexpr milliseconds kAfterEscape{100};
constexpr milliseconds kPollInterval{20};

// Runs `argv` without a shell; its standard output, and its wait status in
// `*status`.
std::string Run(const std::vector<std::string>& argv, int* status) {
  int out[2];
  // Close-on-exec keeps these ends out of children spawned by other threads; a write end held
  // there would delay the end of file that the read loop waits for.
  if (pipe2(out, O_CLOEXEC) != 0) {
    if (status) *status = -1;
    return "";
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], 1);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> args = argv;
  std::vector<char*> cargs;
  // `cargs` points into the strings of `args`, so `args` must be complete by now and stay
  // unchanged until the spawn.
  for (std::string& a : args) cargs.push_back(a.data());
  cargs.push_back(nullptr);
  // The tests may themselves run inside tmux; the private server must not
  // think it is nested.
  std::vector<char*> env;
  for (char** e = environ; *e; ++e) {
    if (strncmp(*e, "TMUX=", 5) != 0 && strncmp(*e, "TMUX_PANE=", 10) != 0) {
      env.push_back(*e);
    }
  }
  env.push_back(nullptr);
  pid_t pid;
  int err = posix_spawnp(&pid, cargs[0], &actions, nullptr, cargs.data(), env.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent's own write end has to go before the loop, or read() would never report end of
  // file.
  close(out[1]);
  std::string text;
  if (err == 0) {
    // The output is drained before waitpid: a child that filled the pipe would block in write and
    // never exit.
    char buf[4096];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) text.append(buf, n);
  }
  close(out[0]);
  // Stays -1 when the spawn failed. Otherwise this is the raw wait status, not the exit code: on
  // Linux, exit code 1 reads as 256.
  int st = -1;
  if (err == 0) {
    while (waitpid(pid, &st, 0) < 0 && errno == EINTR) {
    }
  }
  if (status) *status = st;
  return text;
}

// The process id separates test processes running in parallel, the counter separates sessions
// within one process, and the clock part separates a reused process id from an earlier run.
std::string UniqueServerName() {
  static std::atomic<int> counter{0};
  auto ticks = steady_clock::now().time_since_epoch().count();
  return "tolva-e2e-" + std::to_string(getpid()) + "-" +
         std::to_string(counter++) + "-" + std::to_string(ticks % 1000000);
}

// The characters of a UTF-8 line, one string each.
std::vector<std::string> Utf8Chars(std::string_view line) {
  std::vector<std::string> chars;
  for (size_t i = 0; i < line.size();) {
    size_t len = 1;
    // Bytes of the form 10xxxxxx belong to the character before them: in C3 A9, A9 & C0 is 80, so
    // both bytes form one string. The input is not validated.
    while (i + len < line.size() && (static_cast<unsigned char>(line[i + len]) & 0xc0) == 0x80) {
      ++len;
    }
    chars.emplace_back(line.substr(i, len));
    i += len;
  }
  return chars;
}

// Text after the number is ignored; `fallback` is returned when there are no digits at all, as for
// an empty format result.
int ToInt(const std::string& s, int fallback = -1) {
  char* end = nullptr;
  long v = strtol(s.c_str(), &end, 10);
  return end == s.c_str() ? fallback : static_cast<int>(v);
}

}  // namespace

std::string BinaryDir() { return TOLVA_BINARY_DIR; }

TmuxSession::TmuxSession(const std::vector<std::string>& argv)
    : TmuxSession(argv, Options{}) {}

TmuxSession::TmuxSession(const std::vector<std::string>& argv, const Options& options)
    : server_(UniqueServerName()), cols_(options.cols), rows_(options.rows) {
  // Each ";" is tmux's own command separator and needs no quoting, as no shell is involved. The
  // options and the hook come before new-session so that they already hold when the program
  // starts, even if it ends at once. Each bell alert makes the hook add 1 to @bells, which starts
  // at 0.
  std::vector<std::string> cmd = {
      "-f", "/dev/null", "start-server", ";",
      "set", "-g", "remain-on-exit", "on", ";",
      "set", "-g", "@bells", "0", ";",
      "set-hook", "-g", "alert-bell", "set -g -F @bells '#{e|+:#{@bells},1}'", ";",
      "new-session", "-d", "-x", std::to_string(cols_), "-y", std::to_string(rows_),
      "-s", "app"};
  if (!options.cwd.empty()) {
    cmd.push_back("-c");
    cmd.push_back(options.cwd);
  }
  for (const char* part : {"env", "-u", "LC_ALL", "-u", "LC_CTYPE", "-u", "COLORTERM",
                           "-u", "TOLVA_COLORS", "TERM=tmux-256color",
                           "LANG=C.UTF-8", "ESCDELAY=25"}) {
    cmd.push_back(part);
  }
  // These follow the fixed settings, so a test can override one of them, such as LANG. Every entry
  // needs its "=", because env takes the first word without one as the command to run.
  cmd.insert(cmd.end(), options.env.begin(), options.env.end());
  cmd.insert(cmd.end(), argv.begin(), argv.end());
  int status = -1;
  Tmux(cmd, &status);
  ok_ = status == 0;
  // The path has to be asked for while the server is alive; the destructor needs it after the
  // server is gone.
  if (ok_) socket_ = Display("#{socket_path}");
}

// kill-server leaves the socket file behind.
TmuxSession::~TmuxSession() {
  Tmux({"kill-server"});
  if (!socket_.empty()) unlink(socket_.c_str());
}

std::string TmuxSession::Tmux(const std::vector<std::string>& args, int* status) {
  std::vector<std::string> argv = {"tmux", "-L", server_};
  argv.insert(argv.end(), args.begin(), args.end());
  return Run(argv, status);
}

void TmuxSession::SendKeys(std::initializer_list<std::string_view> names) {
  SendKeys(std::vector<std::string>(names.begin(), names.end()));
}

// {"a", "Escape", "b"} becomes three calls: a, then Escape, then b after a 100 ms pause.
// after_escape_ outlives the call, so an Escape at the end delays the next send, whichever method
// makes it.
void TmuxSession::SendKeys(const std::vector<std::string>& names) {
  std::vector<std::string> batch;
  auto flush = [&] {
    // Without this return, an Escape at the start would first flush an empty batch and use up a
    // pending pause.
    if (batch.empty()) return;
    if (after_escape_) std::this_thread::sleep_for(kAfterEscape);
    after_escape_ = false;
    std::vector<std::string> cmd = {"send-keys", "-t", "app"};
    cmd.insert(cmd.end(), batch.begin(), batch.end());
    Tmux(cmd);
    batch.clear();
  };
  for (const std::string& name : names) {
    if (name == "Escape") {
      flush();
      batch.emplace_back(name);
      flush();
      // Set after flush(), which clears it.
      after_escape_ = true;
    } else {
      batch.emplace_back(name);
    }
  }
  flush();
}

void TmuxSession::SendHex(std::string_view hex) {
  std::vector<std::string> cmd = {"send-keys", "-t", "app", "-H"};
  std::string digits;
  // Spaces are dropped before the digits are paired, so "1b 5b 41" and "1b5b41" both give the
  // arguments 1b, 5b and 41.
  for (char c : hex) {
    if (c == ' ') continue;
    digits += c;
    if (digits.size() == 2) {
      cmd.push_back(digits);
      digits.clear();
    }
  }
  if (after_escape_) std::this_thread::sleep_for(kAfterEscape);
  after_escape_ = false;
  Tmux(cmd);
}

void TmuxSession::SendLiteral(std::string_view text) {
  if (after_escape_) std::this_thread::sleep_for(kAfterEscape);
  after_escape_ = false;
  Tmux({"send-keys", "-t", "app", "-l", std::string(text)});
}

std::vector<std::string> TmuxSession::Lines() {
  std::string text = Tmux({"capture-pane", "-p", "-N", "-t", "app"});
  std::vector<std::string> lines;
  size_t start = 0;
  while (start <= text.size() && static_cast<int>(lines.size()) < rows_) {
    size_t nl = text.find('\n', start);
    if (nl == std::string::npos) nl = text.size();
    std::vector<std::string> chars = Utf8Chars(std::string_view(text).substr(start, nl - start));
    // Pads or cuts by characters, not bytes, so that a column keeps its index when multi-byte
    // characters stand before it.
    chars.resize(cols_, " ");
    std::string line;
    for (const std::string& ch : chars) line += ch;
    lines.push_back(line);
    start = nl + 1;
  }
  while (static_cast<int>(lines.size()) < rows_) lines.emplace_back(cols_, ' ');
  return lines;
}

// `row` must lie in 1 to rows_; Lines() returns exactly rows_ entries. Each call captures the
// whole screen again.
std::string TmuxSession::Line(int row) { return Lines()[row - 1]; }

std::string TmuxSession::Capture() {
  std::string out;
  for (const std::string& line : Lines()) {
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}

std::vector<std::vector<TmuxCell>> TmuxSession::CaptureCells() {
  return ParseCapture(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "app"}), cols_, rows_);
}

std::vector<std::vector<TmuxColourCodes>> TmuxSession::CaptureColourCodes() {
  return ParseCaptureCodes(Tmux({"capture-pane", "-p", "-e", "-N", "-t", "app"}), cols_, rows_);
}

bool TmuxSession::WaitForText(std::string_view text, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    // The look comes before the deadline test, so a timeout of 0 still checks once. Rows are
    // joined by '\n', so text that wraps onto the next row is not found.
    if (Capture().find(text) != std::string::npos) return true;
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// `before` must be captured before the keys that cause the change are sent, or the change may
// already be part of it.
bool TmuxSession::WaitForChange(const std::string& before, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    if (Capture() != before) return true;
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

std::string TmuxSession::Display(std::string_view format) {
  std::string out = Tmux({"display-message", "-p", "-t", "app", std::string(format)});
  while (!out.empty() && out.back() == '\n') out.pop_back();
  return out;
}

TmuxCursor TmuxSession::Cursor() {
  TmuxCursor c;
  std::string s = Display("#{cursor_x} #{cursor_y} #{cursor_flag}");
  int flag = 0;
  if (sscanf(s.c_str(), "%d %d %d", &c.x, &c.y, &flag) == 3) c.visible = flag != 0;
  return c;
}

// tmux closes the pane when the program's output ends and learns the exit
// status when it reaps the process. tmux 3.3a now and then misses that
// SIGCHLD (seen with a plain `sleep`); a job of its own (run-shell) makes it
// reap every ended child.
bool TmuxSession::Dead() {
  // Gives "0:" while the program runs, "1:" when the pane is dead but the status is not known yet,
  // and "1:0" after exit status 0.
  const char* kState = "#{pane_dead}:#{pane_dead_status}#{pane_dead_signal}";
  std::string state = Display(kState);
  if (state == "1:") {
    Tmux({"run-shell", "true"});
    state = Display(kState);
  }
  // More than two characters means that a status or signal is there, so ExitStatus() can be read
  // once this returns true.
  return state.size() > 2 && state[0] == '1';
}

bool TmuxSession::WaitForExit(int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    if (Dead()) return true;
    if (steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
}

// A program ended by signal 9 gives 137. While it still runs both formats are empty and the result
// is -1, so wait for the exit first.
int TmuxSession::ExitStatus() {
  std::string signal = Display("#{pane_dead_signal}");
  if (!signal.empty()) return 128 + ToInt(signal);
  return ToInt(Display("#{pane_dead_status}"));
}

int TmuxSession::Bells() { return ToInt(Display("#{@bells}"), 0); }

int TmuxSession::Pid() { return ToInt(Display("#{pane_pid}")); }

void TmuxSession::Resize(int cols, int rows) {
  // The captures are fitted to these sizes, so they must follow the window.
  cols_ = cols;
  rows_ = rows;
  Tmux({"resize-window", "-t", "app", "-x", std::to_string(cols), "-y", std::to_string(rows)});
}

void TmuxSession::Kill(int signal) {
  int pid = Pid();
  // Pid() gives -1 when it cannot be read, and kill(-1, ...) would signal every process this user
  // may signal.
  if (pid > 0) kill(pid, signal);
}

}  // namespace tolva::e2e
