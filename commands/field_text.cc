#include "commands/field_text.h"

#include <cstdio>

#include "base/day_number.h"
#include "base/money.h"
#include "platform/cp437.h"

namespace tolva {

std::string PlainText(std::string_view bytes) {
  size_t end = bytes.size();
  while (end > 0 && bytes[end - 1] == ' ') --end;
  std::string text;
  text.reserve(end);
  for (size_t i = 0; i < end; ++i) {
    const auto c = static_cast<uint8_t>(bytes[i]);
    if (c >= 32 && c < 127) {
      text += static_cast<char>(c);
    } else {
      text += Utf8(Cp437ToUnicode(c));
    }
  }
  return text;
}

std::string IsoDate(int32_t day_number) {
  const CivilDate d = CivilFromDay(day_number);
  if (d.year == 0) return "";
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
  return buf;
}

double CentsAmount(int64_t cents) { return Cents(cents).amount(); }

std::string CsvRecord(const std::string* fields, size_t count) {
  std::string line;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) line += ',';
    const std::string& f = fields[i];
    if (f.find_first_of(",\"\r\n") == std::string::npos) {
      line += f;
      continue;
    }
    line += '"';
    for (char c : f) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  line += "\r\n";
  return line;
}

}  // namespace tolva
