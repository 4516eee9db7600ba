// Dates on the command line: ISO YYYY-MM-DD, or as the screens take them
// (month, day and year as runs of digits: 12/22/26, 12/22/2026; a two-digit
// year in the century the screens give it).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace CLI {
class App;
class Option;
}

namespace tolva {

// The day number of `text`, or 0 when it is no date in 1801-2099 (or blank).
// `today` decides the century of a two-digit year.
int32_t ParseCommandDate(std::string_view text, int32_t today);

// Adds an option NAME DATE that stores the date's day number into `*day`;
// a text that is no date is a usage error naming the option.
CLI::Option* AddDateOption(CLI::App& command, const std::string& name, int32_t* day,
                           const std::string& description);

}  // namespace tolva
