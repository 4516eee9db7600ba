#include "commands/field_text.h"

#include <cstdio>

#include "base/day_number.h"
#include "base/money.h"
#include "platform/cp437.h"
#include "platform/utf8.h"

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

bool ParseAmountText(std::string_view text, int64_t* cents) {
  size_t i = 0;
  bool minus = false, currency = false;
  // One minus and one currency sign, in either order, before the digits.
  for (int k = 0; k < 2 && i < text.size(); ++k) {
    if (text[i] == '-' && !minus) {
      minus = true;
      ++i;
    } else if (text[i] == '$' && !currency) {
      currency = true;
      ++i;
    }
  }
  // The whole units: their grouping commas checked and taken out, the rest
  // (a point and its decimals) read as every amount's text is read.
  std::string plain = minus ? "-" : "";
  size_t digits = 0, group = 0;
  bool grouped = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      plain += c;
      ++digits;
      ++group;
    } else if (c == ',') {
      // The first group of one to three digits, each after of three.
      if (group == 0 || group > 3 || (grouped && group != 3)) return false;
      grouped = true;
      group = 0;
    } else {
      break;
    }
  }
  if (digits == 0 || digits > 7 || (grouped && group != 3)) return false;
  if (i < text.size() && text[i] != '.') return false;
  plain.append(text.substr(i));
  const ParsedCents parsed = Cents::Parse(plain);
  if (!parsed) return false;
  *cents = parsed.cents.count();
  return true;
}

std::string Echoed(std::string_view text) {
  constexpr int kShown = 40;
  std::string out;
  int shown = 0;
  for (size_t at = 0; at < text.size();) {
    if (shown == kShown) return out + "...";
    const size_t from = at;
    char32_t ch;
    if (!NextUtf8(text, &at, &ch)) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", static_cast<unsigned char>(text[from]));
      out += hex;
      at = from + 1;
    } else if (ch == '\n') {
      out += "\\n";
    } else if (ch == '\r') {
      out += "\\r";
    } else if (ch == '\t') {
      out += "\\t";
    } else if (ch == '\\') {
      out += "\\\\";
    } else if (ch < 0x20 || ch == 0x7F || (ch >= 0x80 && ch < 0xA0)) {
      char hex[12];
      std::snprintf(hex, sizeof hex, ch < 0x80 ? "\\x%02X" : "\\u%04X",
                    static_cast<unsigned>(ch));
      out += ch == 0 ? std::string("\\0") : std::string(hex);
    } else {
      out.append(text.substr(from, at - from));
    }
    ++shown;
  }
  return out;
}

std::string CsvRecord(const std::string* fields, size_t count) {
  std::string line;
  for (size_t i = 0; i < count; ++i) {
    if (i > 0) line += ',';
    const std::string& f = fields[i];
    // Blanks or tabs at either end would be lost by a reader that trims
    // fields that are not quoted, as ours does.
    const bool padded = !f.empty() && (f.front() == ' ' || f.front() == '\t' ||
                                       f.back() == ' ' || f.back() == '\t');
    if (!padded && f.find_first_of(",\"\r\n") == std::string::npos) {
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
