/*
 * Turns a date typed on the command line into a day number, trying the ISO form first and the
 * screens' reading second. The option helper runs that parse while the arguments are taken and
 * turns a result of 0 into a usage error, so a stored day is never 0.
 */
#include "commands/dates.h"

#include <CLI/CLI.hpp>

#include "base/day_number.h"
#include "platform/system_clock.h"
#include "screen/picture.h"

namespace tolva {

int32_t ParseCommandDate(std::string_view text, int32_t today) {
  const std::string whole(text);
  if (int32_t iso = ParseIsoDate(whole.c_str()); iso != 0) return iso;
  // The ISO shape that names no real day is not read the screens' way
  // (2026-02-30 would be month 2026).
  if (whole.size() == 10 && whole[4] == '-' && whole[7] == '-') return 0;
  int32_t day = 0;
  // A `today` outside the calendar gives year 0; 2000 then decides the century.
  const int year = CivilFromDay(today).year;
  if (!ParseDate(text, year != 0 ? year : 2000, &day)) return 0;
  return day;
}

CLI::Option* AddDateOption(CLI::App& command, const std::string& name, int32_t* day,
                           const std::string& description) {
  return command
      .add_option_function<std::string>(
          name,
          [name, day](const std::string& text) {
            *day = ParseCommandDate(text, SystemClock().Today());
            if (*day == 0) {
              throw CLI::ValidationError(name, "not a date: \"" + text +
                                                   "\" (write YYYY-MM-DD or m/d/yy)");
            }
          },
          description)
      ->type_name("DATE");
}

}  // namespace tolva
