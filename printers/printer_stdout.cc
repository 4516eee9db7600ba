#include "printers/printer_stdout.h"

#include <unistd.h>

namespace tolva {

bool StdoutPrinter::Write(std::string_view bytes, std::string* reason) {
  const size_t skip = resume_.AlreadySent(bytes);
  size_t sent = 0;
  // Standard output is left blocking: the timeout never comes into play.
  const int err = WriteAll(STDOUT_FILENO, bytes.substr(skip), kPrinterTimeoutMs, &sent);
  if (err == 0) {
    resume_.Clear();
    return true;
  }
  resume_.Failed(bytes, skip + sent);
  *reason = PrinterErrorText(err);
  return false;
}

bool StdoutPrinter::EndRun(std::string* /*reason*/) {
  resume_.Clear();
  return true;
}

}  // namespace tolva
