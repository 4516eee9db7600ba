/*
 * Turns the text of one imported value into the bytes of its field inside the caller's record
 * buffer. ReadFieldValue picks a converter by the kind of the field. The converter writes at the
 * field's offset once it has accepted the whole text, and returns an empty string for success or
 * the reason for a refusal. Bytes it does not write keep what they held, so the buffer must come
 * in already blank.
 */
#include "commands/import_values.h"

#include <cstring>

#include "base/money.h"
#include "commands/dates.h"
#include "commands/field_text.h"
#include "platform/utf8.h"

namespace tolva {
namespace {

// Printable ASCII alone, as most of any file is: each byte stands for itself
// in the code page, and no line break is among them.
bool PlainAscii(std::string_view text) {
  // A byte of a multi-byte UTF-8 character fails either way: it is below 0x20 where char is signed
  // and above 0x7E where it is not.
  for (const char c : text)
    if (c < 0x20 || c > 0x7E) return false;
  return true;
}

std::string StringValue(const FieldDef& field, const std::string& text, bool upper, char* at) {
  // One byte is one character here, so the length needs no conversion. Plain text that is too long
  // falls through and is refused below with its count.
  if (PlainAscii(text) && text.size() <= static_cast<size_t>(field.width)) {
    for (const char c : text)
      *at++ = upper && c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    return "";
  }
  if (text.find_first_of("\r\n") != std::string::npos)
    return "a line break, which the field cannot hold";
  std::string bytes, bad;
  if (!CodePageFromUtf8(text, &bytes, &bad))
    return "the character " + QuotedValue(bad) + " is not in the code page";
  // Measured after conversion, because a character such as an accented letter takes more bytes in
  // UTF-8 than in the code page.
  if (bytes.size() > static_cast<size_t>(field.width))
    return std::to_string(bytes.size()) + " characters, at most " + std::to_string(field.width);
  if (upper)
    for (char& c : bytes)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  std::memcpy(at, bytes.data(), bytes.size());
  return "";
}

std::string DateValue(const std::string& text, int32_t today, char* at) {
  int32_t day = 0;
  switch (ReadCommandDate(text, today, &day)) {
    case DateReading::kDate:
      std::memcpy(at, &day, sizeof day);
      return "";
    case DateReading::kNoSuchDay:
      return "there is no such day: " + QuotedValue(text);
    case DateReading::kNotADate:
      break;
  }
  return "not a date: " + QuotedValue(text) + " (write YYYY-MM-DD or m/d/yy)";
}

std::string TelephoneValue(const FieldDef& field, const std::string& text, char* at) {
  int64_t value = 0;
  int digits = 0;
  bool ok = true;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      ok = ok && ++digits <= field.width;
    } else {
      ok = ok && std::strchr("()-. ", c) != nullptr;
    }
  }
  // Punctuation alone, such as "()-", has no digits and is refused. Blank text does not get here,
  // since ReadFieldValue returns first.
  if (!ok || digits == 0)
    return "not a telephone number: " + QuotedValue(text) + " (up to " +
           std::to_string(field.width) + " digits, as 5415550111 or (541) 555-0111)";
  std::memcpy(at, &value, sizeof value);
  return "";
}

std::string AmountValue(const std::string& text, char* at) {
  int64_t cents = 0;
  if (!ParseAmountText(text, &cents))
    return "not an amount: " + QuotedValue(text) + " (write 1234.56, 1,234.56 or $1234.56)";
  // The text is read to whole cents and only then made a double, so 89.95 passes through as 8995
  // cents.
  const double amount = Cents(cents).amount();
  std::memcpy(at, &amount, sizeof amount);
  return "";
}

}  // namespace

std::string QuotedValue(std::string_view text) { return "\"" + Echoed(text) + "\""; }

std::string ReadFieldValue(const FieldDef& field, const std::string& text, bool upper,
                           int32_t today, char* record) {
  char* at = record + field.offset;
  if (field.kind == FieldKind::kString) return StringValue(field, text, upper, at);
  if (text.empty()) return "";
  switch (field.kind) {
    case FieldKind::kInt32:
      return DateValue(text, today, at);
    case FieldKind::kInt64:
      return TelephoneValue(field, text, at);
    case FieldKind::kReal:
      return AmountValue(text, at);
    case FieldKind::kString:
      break;
  }
  return "";
}

}  // namespace tolva
