// The printer of a command: hands every write on to the destination, counts
// the pages for the progress line, and keeps the first failure. With no
// operator to retry, the first failure ends the printing: later writes fail
// at once with the same reason, and the command reports it and exits 1.
#pragma once

#include <string>

#include "platform/printer.h"

namespace tolva {

class Progress;

class WatchedPrinter : public Printer {
 public:
  WatchedPrinter(Printer& destination, Progress* progress)
      : destination_(destination), progress_(progress) {}
  std::string Name() const override { return destination_.Name(); }
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override;
  // Handed on: a PDF destination cuts its pages by the form and files each
  // statement apart by them.
  void BeginRun(const PrintForm& form) override { destination_.BeginRun(form); }
  void BeginDocument(std::string_view name) override { destination_.BeginDocument(name); }
  void MarkPage(std::span<const LineMark> lines) override { destination_.MarkPage(lines); }

  bool failed() const { return failed_; }
  // The pages written (the report service writes a page at a time).
  long long pages() const { return writes_; }
  const std::string& reason() const { return reason_; }

 private:
  bool Fail(std::string* reason);

  Printer& destination_;
  Progress* progress_;
  long long writes_ = 0;
  bool failed_ = false;
  std::string reason_;
};

}  // namespace tolva
