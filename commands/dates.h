// Dates on the command line and in imported files: exactly YYYY-MM-DD, or
// as the screens take them written m/d/yy (month and day of one or two
// digits, the year of two, or of four: 12/22/26, 1/5/2026; a two-digit
// year in the century the screens give it). Nothing else is a date.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace CLI {
class App;
class Option;
}

namespace tolva {

class Clock;

enum class DateReading {
  kDate,       // a day of 1801-2099
  kNoSuchDay,  // the right form, but no such day (2027-02-30, 13/1/26, 1750-01-01)
  kNotADate,   // not in either form
};

// Reads `text` into `*day`. `today` decides the century of a two-digit year.
DateReading ReadCommandDate(std::string_view text, int32_t today, int32_t* day);

// The day number of `text`, or 0 when it is no date in 1801-2099 (or blank).
int32_t ParseCommandDate(std::string_view text, int32_t today);

// The commands' clock: the system clock (TOLVA_TODAY fixes its day), the
// one every command asks for today. A test may put another in its place.
Clock& CommandClock();
void UseCommandClock(Clock* clock);  // nullptr: the system clock again

// Adds an option NAME DATE that stores the date's day number into `*day`;
// a text that is no date is a usage error naming the option.
CLI::Option* AddDateOption(CLI::App& command, const std::string& name, int32_t* day,
                           const std::string& description);

}  // namespace tolva
