// Field values as text for the files a command writes (CSV, JSON lines, a
// journal): strings with their trailing blanks removed and the code-page
// characters as UTF-8, dates in ISO form. Amounts are written as their
// cents, by Cents::text (base/money.h).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolva {

// `bytes` (code page 437) without its trailing blanks, as UTF-8. A byte
// below 32 or 127 becomes the character the console shows for it.
std::string PlainText(std::string_view bytes);

// "YYYY-MM-DD"; "" for 0 or a day number outside 1801-2099.
std::string IsoDate(int32_t day_number);

// Import's name for Cents(cents).amount(), until its reading of amounts is
// Cents::Parse's.
double CentsAmount(int64_t cents);

// One CSV record (RFC 4180): fields quoted when they hold a comma, a quote,
// CR or LF (quotes doubled), separated by commas, ended by CRLF.
std::string CsvRecord(const std::string* fields, size_t count);
template <class Container>
std::string CsvRecord(const Container& fields) {
  return CsvRecord(std::data(fields), std::size(fields));
}

}  // namespace tolva
