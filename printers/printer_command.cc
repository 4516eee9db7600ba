/*
 * Runs a command for each print run and feeds it the run's bytes through a pipe. The first Write
 * of a run starts the command, Send delivers bytes to it, and EndRun closes the pipe, waits and
 * turns the exit status into a result. run_ keeps what the run has accepted and delivered_ how
 * much of that the present process has received, so a command that ends too early can be replaced
 * by one that gets everything again. pid_ is negative while no command is running.
 */
#include "printers/printer_command.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <utility>

extern char** environ;

namespace tolva {
namespace {

std::string Quoted(const std::string& program) { return "'" + program + "'"; }

// A deleted temporary file, so that nothing is left behind.
int OpenScratchFile() {
  FILE* f = tmpfile();
  if (f == nullptr) return -1;
  // The copy outlives fclose and keeps the deleted file alive. A number of 3 or more keeps it
  // clear of the standard streams, which the child's dup2 steps replace.
  int fd = fcntl(fileno(f), F_DUPFD_CLOEXEC, 3);
  fclose(f);
  return fd;
}

void SleepMs(int ms) {
  timespec ts = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&ts, nullptr);
}

}  // namespace

CommandPrinter::CommandPrinter(std::vector<std::string> argv, int timeout_ms)
    : argv_(std::move(argv)), timeout_ms_(timeout_ms) {}

CommandPrinter::~CommandPrinter() {
  std::string ignored;
  EndRun(&ignored);
}

std::string CommandPrinter::Name() const {
  std::string name;
  for (const std::string& arg : argv_) {
    if (!name.empty()) name += ' ';
    name += arg;
  }
  return name;
}

bool CommandPrinter::Start(std::string* reason) {
  if (argv_.empty()) {
    *reason = "no printer command given";
    return false;
  }
  CloseFds();
  int pipe_fds[2];
  if (pipe2(pipe_fds, O_CLOEXEC) != 0) {
    *reason = "cannot start " + Quoted(argv_[0]) + ": " + strerror(errno);
    return false;
  }
  output_ = OpenScratchFile();
  int out = output_ >= 0 ? output_ : open("/dev/null", O_WRONLY | O_CLOEXEC);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[0], 0);
  // Both streams share one open file and so one offset, which keeps errors from overwriting normal
  // output.
  posix_spawn_file_actions_adddup2(&actions, out, 1);
  posix_spawn_file_actions_adddup2(&actions, out, 2);
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t all, none;
  sigfillset(&all);
  sigemptyset(&none);
  // Ignored and blocked signals survive an exec, so without these two settings the command would
  // inherit the ignored SIGPIPE.
  posix_spawnattr_setsigdefault(&attr, &all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  std::vector<char*> args;
  for (std::string& arg : argv_) args.push_back(arg.data());
  args.push_back(nullptr);
  int err = posix_spawnp(&pid_, argv_[0].c_str(), &actions, &attr,
                         args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // While this process held a read end, writing to a command that has exited would not give EPIPE.
  close(pipe_fds[0]);
  if (out != output_ && out >= 0) close(out);
  if (err != 0) {
    pid_ = -1;
    close(pipe_fds[1]);
    CloseFds();
    *reason = "cannot start " + Quoted(argv_[0]) + ": " + strerror(err);
    return false;
  }
  input_ = pipe_fds[1];
  fcntl(input_, F_SETFL, fcntl(input_, F_GETFL) | O_NONBLOCK);
  delivered_ = 0;
  return true;
}

int CommandPrinter::Send(std::string_view bytes, size_t* sent,
                         std::string* reason) {
  int err = WriteAll(input_, bytes, timeout_ms_, sent);
  if (err == 0 || err == ETIMEDOUT) {
    if (err) *reason = PrinterErrorText(err);
    return err;
  }
  // The command stopped reading (EPIPE) or the pipe broke: it is done.
  int status = Reap();
  *reason = Describe(status);
  if (err != EPIPE) *reason += std::string(" (") + strerror(err) + ")";
  // Kept for EndRun, which finds no process left to ask if the caller does not retry.
  ended_ = *reason;
  // A new command has none of these bytes, so the retry must not skip a part.
  resume_.Clear();
  return err;
}

bool CommandPrinter::Write(std::string_view bytes, std::string* reason) {
  if (bytes.empty()) return true;
  in_run_ = true;
  if (pid_ < 0 && !Start(reason)) return false;
  // A command started again within the run gets the whole run first.
  if (delivered_ < run_.size()) {
    size_t sent = 0;
    int err = Send(std::string_view(run_).substr(delivered_), &sent, reason);
    delivered_ += sent;
    if (err != 0) return false;
  }
  size_t skip = resume_.AlreadySent(bytes);
  size_t sent = 0;
  if (Send(bytes.substr(skip), &sent, reason) != 0) {
    // Only a stalled command, still running, may go on from the middle: if 65536 of 300000 bytes
    // went out, the retry sends the other 234464.
    if (pid_ >= 0) resume_.Failed(bytes, skip + sent);
    return false;
  }
  resume_.Clear();
  // Bytes join run_ only once delivered whole; after a failure the caller has to pass them again.
  run_.append(bytes);
  delivered_ = run_.size();
  ended_.clear();
  return true;
}

bool CommandPrinter::EndRun(std::string* reason) {
  if (!in_run_) return true;
  in_run_ = false;
  run_.clear();
  delivered_ = 0;
  resume_.Clear();
  std::string ended = std::move(ended_);
  ended_.clear();
  if (pid_ < 0) {
    // An empty text here means that no command was started in this run, so there is no job to
    // report on.
    if (ended.empty()) return true;
    *reason = ended;
    return false;
  }
  int status = Reap();
  if (status >= 0 && WIFEXITED(status) && WEXITSTATUS(status) == 0) {
    CloseFds();
    return true;
  }
  *reason = Describe(status);
  // Closed after Describe, which still reads output_.
  CloseFds();
  return false;
}

int CommandPrinter::Reap() {
  // End of input is what tells the command to finish, so this must come before the wait.
  if (input_ >= 0) close(input_);
  input_ = -1;
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(timeout_ms_);
  int status = 0;
  int pause_ms = 1;
  for (;;) {
    pid_t r = waitpid(pid_, &status, WNOHANG);
    if (r == pid_ || (r < 0 && errno != EINTR)) break;
    if (Clock::now() >= deadline) {
      kill(pid_, SIGKILL);
      while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
      }
      status = -1;
      break;
    }
    SleepMs(pause_ms);
    // The pause between polls grows 1, 2, 4, 8, 16, 32 ms and then stays at 32.
    if (pause_ms < 20) pause_ms *= 2;
  }
  pid_ = -1;
  return status;
}

std::string CommandPrinter::Describe(int status) const {
  std::string text = Quoted(argv_[0]);
  if (status < 0) {
    text += " did not finish";
  } else if (WIFEXITED(status)) {
    text += " ended with exit status " + std::to_string(WEXITSTATUS(status));
  } else if (WIFSIGNALED(status)) {
    text += " was ended by signal " + std::to_string(WTERMSIG(status));
  } else {
    text += " ended";
  }
  std::string line = LastOutputLine();
  if (!line.empty()) text += ": " + line;
  return text;
}

std::string CommandPrinter::LastOutputLine() const {
  if (output_ < 0) return "";
  struct stat st;
  if (fstat(output_, &st) != 0 || st.st_size == 0) return "";
  char buf[4096];
  // Only the tail is read: for 10000 bytes of output, from is 5904.
  off_t from = st.st_size > off_t{sizeof buf} ? st.st_size - off_t{sizeof buf} : 0;
  ssize_t n = pread(output_, buf, sizeof buf, from);
  if (n <= 0) return "";
  std::string_view text(buf, static_cast<size_t>(n));
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' ||
                           text.back() == ' ')) {
    text.remove_suffix(1);
  }
  size_t nl = text.find_last_of("\r\n");
  if (nl != std::string_view::npos) text.remove_prefix(nl + 1);
  std::string line;
  for (unsigned char c : text.substr(0, 120)) {
    line += (c < 0x20 || c == 0x7f) ? ' ' : static_cast<char>(c);
  }
  return line;
}

void CommandPrinter::CloseFds() {
  if (input_ >= 0) close(input_);
  if (output_ >= 0) close(output_);
  input_ = output_ = -1;
}

}  // namespace tolva
