// A printer that writes to the standard output, for a printout piped into
// another program or redirected by the shell.
//
// Writes block until the reader has taken the bytes (a pager may sit on
// its input for as long as the person reads), so there is no timeout. A
// reader that went away shows up as EPIPE. A Write that fails remembers how
// far it got, so the retry of the same bytes sends only the rest.
#pragma once

#include <string>
#include <string_view>

#include "platform/printer.h"
#include "printers/printer_io.h"

namespace tolva {

class StdoutPrinter : public Printer {
 public:
  std::string Name() const override { return "standard output"; }
  bool Write(std::string_view bytes, std::string* reason) override;
  bool EndRun(std::string* reason) override;

 private:
  ResumePoint resume_;
};

}  // namespace tolva
