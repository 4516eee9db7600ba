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

// An amount as people write it: "-1234.56", "1,234.50" (commas between
// groups of three), "$45.00" (a currency sign after the minus or before
// it), no more than two decimals and up to 9,999,999.99. Whole cents, read
// as Cents::Parse reads an amount once the commas and the sign are seen to. False for anything else, or
// anything that could be read two ways ("1.234,50", "1.234", two signs).
bool ParseAmountText(std::string_view text, int64_t* cents);

// `text` as a message shows a value it echoes: at most 40 characters (cut
// with "..."), control bytes and bytes that are not UTF-8 escaped ("\n",
// "\0", "\xE9").
std::string Echoed(std::string_view text);

// One CSV record (RFC 4180): fields quoted when they hold a comma, a quote,
// CR or LF, or begin or end with a blank or a tab (quotes doubled),
// separated by commas, ended by CRLF.
std::string CsvRecord(const std::string* fields, size_t count);
template <class Container>
std::string CsvRecord(const Container& fields) {
  return CsvRecord(std::data(fields), std::size(fields));
}

}  // namespace tolva
