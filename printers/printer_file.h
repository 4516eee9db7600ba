// A printer that appends to a file or writes to a device (/dev/usb/lp0).
//
// The path is opened at the first Write of each print run and closed at
// EndRun, so a printer switched on or plugged in between runs is found, and
// a file moved away is started afresh. Nothing is ever truncated, except
// when the printer is made with kReplace (an output file named for one
// command): then the first open empties the file, and later runs append. A missing
// file is created, except under /dev, where a missing device is reported
// rather than replaced by a plain file. A path that is one of the data
// folder's files (platform/output_target.h) is never opened: each Write
// fails with the reason, so the console's printer box names the file.
//
// A regular file is written kHoldBytes at a time: what Write takes is held
// until that much is held, and the rest at EndRun, so a long printout of
// short pages (labels) costs a write per 64 KiB, not one per page. A device
// or a FIFO gets every Write at once, as it comes.
//
// Writing never hangs: the descriptor is non-blocking, and a device that
// takes no byte for `timeout_ms` is reported as "printer not responding".
// A Write that fails takes none of its bytes and remembers how far it got;
// retrying the same bytes sends only the rest (after reopening the path,
// for a device that went away), so nothing is printed twice and nothing is
// lost. Bytes held from earlier Writes were taken: they go out before
// anything else, whatever the caller does after a failure. An EndRun that
// cannot write what is held keeps it: EndRun again sends the rest, while
// the first Write of the next run gives it up.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/printer.h"
#include "printers/printer_io.h"

namespace tolva {

class FilePrinter : public Printer {
 public:
  static constexpr size_t kHoldBytes = 64 * 1024;

  enum Mode { kAppend, kReplace };
  explicit FilePrinter(std::string path, int timeout_ms = kPrinterTimeoutMs,
                       Mode mode = kAppend);
  // Writes what is still held (a run that was never ended).
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  std::string Name() const override { return path_; }
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override;

 private:
  bool Open(std::string* reason);
  // Writes the held bytes, dropping each one that went out.
  bool WriteHeld(std::string* reason);
  bool Failed(int err, std::string* reason);
  void Close();

  std::string path_;
  int timeout_ms_;
  int fd_ = -1;
  bool regular_ = false;     // the open path is a regular file
  std::string held_;         // taken, not yet written
  bool end_failed_ = false;  // the last EndRun left bytes held
  bool replace_ = false;     // the next open empties the file
  ResumePoint resume_;
};

}  // namespace tolva
