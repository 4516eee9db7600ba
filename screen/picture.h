// Pictures: how a value is shown in a field or on paper, and how typed text
// becomes a value again.
//
//   string n          text, n characters
//   zzzzzz9.99S ...   numbers: z a digit blank while a leading zero, 9 a
//                     digit always shown, "," a thousands separator shown
//                     after the first significant digit, "." the decimal
//                     point, S a trailing sign ("-" or blank)
//   z9/99/99          a day number as month/day/two-digit year
//   (999)999-9999     a pattern: digits right-aligned into the 9s
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolva {

enum class PicKind : uint8_t { kNone, kString, kNumber, kDate, kPattern };

struct Picture {
  PicKind kind = PicKind::kNone;
  int width = 0;
  std::string_view mask;  // empty for strings

  static constexpr Picture String(int n) { return {PicKind::kString, n, {}}; }
  static constexpr Picture Number(std::string_view m) {
    return {PicKind::kNumber, static_cast<int>(m.size()), m};
  }
  static constexpr Picture Date() { return {PicKind::kDate, 8, "z9/99/99"}; }
  static constexpr Picture Pattern(std::string_view m) {
    return {PicKind::kPattern, static_cast<int>(m.size()), m};
  }
  constexpr bool none() const { return kind == PicKind::kNone; }
};

inline constexpr Picture kPicDate = Picture::Date();
inline constexpr Picture kPicAmount = Picture::Number("zzzzzz9.99S");
inline constexpr Picture kPicPhone = Picture::Pattern("(999)999-9999");

// A number through a numeric mask: 14 significant digits, rounded half away
// from zero to the mask's decimals, right-aligned on the units digit; all
// asterisks when the integer part has more digits than the mask.
std::string FormatNumber(double value, std::string_view mask);

// The same, always by way of the value's decimal text (the way FormatNumber
// takes where RoundedUnits, in base/money.h, declines); for tests comparing
// the two ways.
std::string FormatNumberThroughText(double value, std::string_view mask);

// A day number as "mm/dd/yy" with the month's leading zero blank; a day
// number outside the valid range (0 in particular) as "  /  /  ".
std::string FormatDate(int32_t day_number);

// A whole number through a pattern mask; leftover leading 9s print as 0,
// too many digits print as asterisks.
std::string FormatPattern(int64_t value, std::string_view mask);

// Text typed into a number field back to a value. Digits, one decimal point
// and a sign ("-" anywhere, or the trailing sign position) are read;
// separators and blanks are ignored. False for anything else, or a value
// with more integer digits than the mask holds.
bool ParseNumber(std::string_view text, std::string_view mask, double* value);

// Text typed into a date field: month, day and year as runs of digits
// separated by any non-digits. A two-digit year takes the century that puts
// it between 79 years before and 20 years after `current_year`. All blank
// (only separators) gives 0 and true; a date that does not exist gives false.
bool ParseDate(std::string_view text, int current_year, int32_t* day_number);

// The date locator's reading (no failure: anything unreadable is 0).
int32_t ReadLocatorDate(std::string_view text, int current_year);

// Text typed into a pattern field: its digits, in order, as a number.
bool ParsePattern(std::string_view text, std::string_view mask, int64_t* value);

// The text a picture shows for a variable's value (width characters).
struct Var;
std::string FormatVar(const Var& var, const Picture& pic);

}  // namespace tolva
