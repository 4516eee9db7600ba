// A printer that is a command (a print queue client such as "lp -o raw"):
// each print run goes to a fresh run of the command on its standard input.
//
// The command is started directly, without a shell (nothing in the command
// line is expanded), at the first Write of a run; EndRun closes its input
// and waits for it. Its standard output and error go to a private temporary
// file, never onto the screen; the last line it wrote is quoted when it
// fails.
//
// Failures (each a false return with `*reason`):
// - the command cannot be started: "cannot start 'lp': <reason>";
// - it takes no input for `timeout_ms`: "printer not responding"; the
//   retry of the same bytes goes on where the write stopped;
// - it ends before the run does: "'lp' ended with exit status 1: <its last
//   line>". The retry starts the command again and gives it the whole run
//   from its beginning, so that the print queue gets one complete job;
// - it ends with a non-zero status or by a signal at EndRun, or does not
//   end within `timeout_ms` after its input is closed (it is then killed).
// The run ends with EndRun whatever happened; the next Write starts anew.
//
// SIGPIPE is ignored process-wide (see WriteAll), so a command that stops
// reading shows up as EPIPE rather than ending the program. The command
// itself starts with the default signal handling.
#pragma once

#include <sys/types.h>

#include <string>
#include <string_view>
#include <vector>

#include "platform/printer.h"
#include "printers/printer_io.h"

namespace tolva {

class CommandPrinter : public Printer {
 public:
  // `argv`: the program (looked up on PATH) and its arguments.
  explicit CommandPrinter(std::vector<std::string> argv,
                          int timeout_ms = kPrinterTimeoutMs);
  // Ends a run left open, as EndRun does.
  ~CommandPrinter() override;
  CommandPrinter(const CommandPrinter&) = delete;
  CommandPrinter& operator=(const CommandPrinter&) = delete;

  // The command line.
  std::string Name() const override;
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override;

 private:
  bool Start(std::string* reason);
  // Sends `bytes` to the running command; on failure sets `*reason` and, if
  // the command is gone, reaps it. Returns 0 or the errno value.
  int Send(std::string_view bytes, size_t* sent, std::string* reason);
  // Closes the command's input and waits for it (at most timeout_ms_).
  // Returns its wait status, or -1 when it had to be killed.
  int Reap();
  std::string Describe(int status) const;
  std::string LastOutputLine() const;
  void CloseFds();

  std::vector<std::string> argv_;
  int timeout_ms_;
  pid_t pid_ = -1;
  int input_ = -1;   // the write end of the command's standard input
  int output_ = -1;  // the temporary file taking its output
  bool in_run_ = false;
  std::string run_;         // what the run has taken so far
  size_t delivered_ = 0;    // how much of run_ the running command has
  std::string ended_;       // why the command ended before the run did
  ResumePoint resume_;
};

}  // namespace tolva
