/*
 * Turns typed dates into day numbers, with 0 for no date. The text's form is tested first and the
 * calendar second, which is how a wrong form and an impossible day come out as different answers.
 * Options take today from the replaceable clock.
 */
#include "commands/dates.h"

#include <CLI/CLI.hpp>

#include "base/day_number.h"
#include "platform/system_clock.h"
#include "screen/picture.h"

namespace tolva {
namespace {

bool Digits(std::string_view text, size_t from, size_t n) {
  // Callers pass computed offsets, so a run reaching past the end is refused before any character
  // is read.
  if (from + n > text.size()) return false;
  for (size_t i = from; i < from + n; ++i)
    if (text[i] < '0' || text[i] > '9') return false;
  return true;
}

// m/d/yy: runs of 1-2, 1-2 and 2 or 4 digits between two slashes.
bool SlashedShape(std::string_view text) {
  const size_t first = text.find('/');
  const size_t second = first == std::string_view::npos ? first : text.find('/', first + 1);
  if (second == std::string_view::npos) return false;
  // In 1/5/2026 the slashes are at 1 and 3, so m is 1, d is 1 and y is 8 - 3 - 1 = 4. A third
  // slash lands in the year's run and fails its digit test.
  const size_t m = first, d = second - first - 1, y = text.size() - second - 1;
  return m >= 1 && m <= 2 && Digits(text, 0, m) && d >= 1 && d <= 2 &&
         Digits(text, first + 1, d) && (y == 2 || y == 4) && Digits(text, second + 1, y);
}

Clock* installed = nullptr;

}  // namespace

DateReading ReadCommandDate(std::string_view text, int32_t today, int32_t* day) {
  *day = 0;
  if (text.size() == 10 && Digits(text, 0, 4) && text[4] == '-' && Digits(text, 5, 2) &&
      text[7] == '-' && Digits(text, 8, 2)) {
    const std::string whole(text);
    *day = ParseIsoDate(whole.c_str());
    return *day != 0 ? DateReading::kDate : DateReading::kNoSuchDay;
  }
  if (!SlashedShape(text)) return DateReading::kNotADate;
  const int year = CivilFromDay(today).year;
  // ParseDate may have written a day before failing, so it is cleared again: ParseCommandDate
  // looks at the day alone.
  if (!ParseDate(text, year != 0 ? year : 2000, day) || *day == 0) {
    *day = 0;
    return DateReading::kNoSuchDay;
  }
  return DateReading::kDate;
}

int32_t ParseCommandDate(std::string_view text, int32_t today) {
  int32_t day = 0;
  ReadCommandDate(text, today, &day);
  return day;
}

Clock& CommandClock() {
  static SystemClock system;
  return installed != nullptr ? *installed : system;
}

void UseCommandClock(Clock* clock) { installed = clock; }

CLI::Option* AddDateOption(CLI::App& command, const std::string& name, int32_t* day,
                           const std::string& description) {
  // The callback keeps the pointer, so `day` must outlive the parsing. The clock is asked while
  // parsing, not when the option is declared.
  return command
      .add_option_function<std::string>(
          name,
          [name, day](const std::string& text) {
            *day = ParseCommandDate(text, CommandClock().Today());
            if (*day == 0) {
              throw CLI::ValidationError(name, "not a date: \"" + text +
                                                   "\" (write YYYY-MM-DD or m/d/yy)");
            }
          },
          description)
      ->type_name("DATE");
}

}  // namespace tolva
