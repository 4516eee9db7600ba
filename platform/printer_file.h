// A printer that appends to a file or writes to a device (/dev/usb/lp0).
//
// The path is opened at the first Write of each print run and closed at
// EndRun, so a printer switched on or plugged in between runs is found, and
// a file moved away is started afresh. Nothing is ever truncated. A missing
// file is created, except under /dev, where a missing device is reported
// rather than replaced by a plain file.
//
// Writing never hangs: the descriptor is non-blocking, and a device that
// takes no byte for `timeout_ms` is reported as "printer not responding".
// A Write that fails part-way remembers how far it got; retrying the same
// bytes sends only the rest (after reopening the path, for a device that
// went away), so nothing is printed twice and nothing is lost.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer.h"
#include "platform/printer_io.h"

namespace tolva {

class FilePrinter : public Printer {
 public:
  explicit FilePrinter(std::string path, int timeout_ms = kPrinterTimeoutMs);
  ~FilePrinter() override;
  FilePrinter(const FilePrinter&) = delete;
  FilePrinter& operator=(const FilePrinter&) = delete;

  std::string Name() const override { return path_; }
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override;

 private:
  void Close();

  std::string path_;
  int timeout_ms_;
  int fd_ = -1;
  ResumePoint resume_;
};

}  // namespace tolva
