/*
 * Converts each write from code page 437 to UTF-8 in a reused buffer, then hands it whole to the
 * wrapped printer.
 */
#include "printers/printer_utf8.h"

#include "platform/cp437.h"

namespace tolva {

bool Utf8Printer::Write(std::string_view bytes, std::string* reason) {
  utf8_.clear();
  for (char c : bytes) {
    const auto code = static_cast<unsigned char>(c);
    if (code < 0x80) {
      utf8_ += c;
    } else {
      utf8_ += Utf8(Cp437ToUnicode(code));
    }
  }
  return text_->Write(utf8_, reason);
}

}  // namespace tolva
