// Reading typed date and pattern texts back into values.
#include <cstddef>

#include "base/day_number.h"
#include "screen/picture.h"

namespace tolva {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads the run of digits at `*pos` and moves past it; a run too long for
// any date part saturates (and so reads as no valid month, day or year).
int ReadRun(std::string_view text, size_t* pos) {
  int value = 0;
  for (; *pos < text.size() && IsDigit(text[*pos]); ++*pos) {
    if (value < 100000) value = value * 10 + (text[*pos] - '0');
  }
  return value;
}

void SkipToDigit(std::string_view text, size_t* pos) {
  while (*pos < text.size() && !IsDigit(text[*pos])) ++*pos;
}

// The day number of month/day/year as typed, a year below 100 taking the
// century around `current_year`; 0 for a date that does not exist.
int32_t TypedDate(int month, int day, int year, int current_year) {
  if (year < 100) year = ExpandTwoDigitYear(year, current_year);
  return DayNumber(year, month, day);
}

}  // namespace

bool ParseDate(std::string_view text, int current_year, int32_t* day_number) {
  int parts[3] = {0, 0, 0};
  int count = 0;
  size_t pos = 0;
  for (SkipToDigit(text, &pos); pos < text.size(); SkipToDigit(text, &pos)) {
    if (count == 3) return false;  // more numbers than a date has
    parts[count++] = ReadRun(text, &pos);
  }
  if (count == 0) {
    *day_number = 0;
    return true;
  }
  if (count < 3) return false;
  const int32_t day = TypedDate(parts[0], parts[1], parts[2], current_year);
  if (day == 0) return false;
  *day_number = day;
  return true;
}

int32_t ReadLocatorDate(std::string_view text, int current_year) {
  size_t pos = text.find_first_not_of(' ');
  if (pos == std::string_view::npos) return 0;
  // The month must start where the blanks end; each later number is found
  // past whatever separates it, and a missing one counts as 0.
  int parts[3] = {0, 0, 0};
  for (int& part : parts) {
    part = ReadRun(text, &pos);
    SkipToDigit(text, &pos);
  }
  return TypedDate(parts[0], parts[1], parts[2], current_year);
}

bool ParsePattern(std::string_view text, std::string_view mask,
                  int64_t* value) {
  size_t positions = 0;
  for (char c : mask) positions += c == '9' || c == 'z' || c == 'Z';
  int64_t v = 0;
  size_t digits = 0;
  for (char c : text) {
    if (IsDigit(c)) {
      if (++digits > positions || digits > 18) return false;
      v = v * 10 + (c - '0');
    } else if (c != ' ' && mask.find(c) == std::string_view::npos) {
      return false;
    }
  }
  *value = v;
  return true;
}

}  // namespace tolva
