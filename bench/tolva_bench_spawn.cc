/*
 * Forks and execs a command, drains its captured output to end of file and only then reaps it, so
 * a child that fills the pipe is not left blocked. Its printed lines are parsed last, outside the
 * measured time.
 */
#include "bench/tolva_bench_spawn.h"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdlib>
#include <sstream>

namespace tolva::bench {

ChildRun Spawn(const std::vector<std::string>& argv, bool capture) {
  ChildRun run;
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  int pipe_fd[2] = {-1, -1};
  // Close-on-exec drops both pipe ends in the new program; the copy dup2 puts on standard output
  // stays open.
  if (capture && ::pipe2(pipe_fd, O_CLOEXEC) != 0) return run;
  const auto start = std::chrono::steady_clock::now();
  const pid_t pid = ::fork();
  if (pid < 0) return run;
  if (pid == 0) {
    const int out = capture ? pipe_fd[1] : ::open("/dev/null", O_WRONLY);
    ::dup2(out, STDOUT_FILENO);
    ::execvp(args[0], args.data());
    // Reached only if exec fails; _Exit skips the exit handlers and stdio buffers inherited from
    // the parent.
    std::_Exit(127);
  }
  // While the parent holds the write end, read would never report end of file.
  if (capture) {
    ::close(pipe_fd[1]);
    char buf[4096];
    for (;;) {
      const ssize_t n = ::read(pipe_fd[0], buf, sizeof buf);
      if (n > 0) {
        run.output.append(buf, static_cast<size_t>(n));
      } else if (n == 0 || errno != EINTR) {
        break;
      }
    }
    ::close(pipe_fd[0]);
  }
  struct rusage usage {};
  while (::wait4(pid, &run.status, 0, &usage) < 0 && errno == EINTR) {
  }
  run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.maxrss_kib = static_cast<double>(usage.ru_maxrss);
  run.ok = WIFEXITED(run.status) && WEXITSTATUS(run.status) == 0;
  std::istringstream lines(run.output);
  for (std::string line; std::getline(lines, line);) {
    // "pass_records 1200" stores 1200 under pass_records; lines without a number after the first
    // space are skipped, and a repeated name keeps its last value.
    const size_t space = line.find(' ');
    if (space == std::string::npos || space == 0) continue;
    char* end = nullptr;
    const double v = std::strtod(line.c_str() + space + 1, &end);
    if (end != line.c_str() + space + 1) run.values[line.substr(0, space)] = v;
  }
  return run;
}

std::string SelfPath() {
  char path[PATH_MAX];
  // readlink adds no terminator, so n sets the length.
  const ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
  if (n <= 0) return "tolva_bench";
  return std::string(path, static_cast<size_t>(n));
}

}  // namespace tolva::bench
