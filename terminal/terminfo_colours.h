// Reading the colour capabilities of a terminfo entry by terminal type,
// before (or without) taking a terminal over: what PlanColours needs to
// decide, and the escape sequence an entry gives for a colour number.
#pragma once

#include <optional>
#include <string>

#include "terminal/colour_choice.h"

namespace tolva {

struct TerminfoEntry {
  TerminfoColours colours;
  std::string setaf;  // set foreground, "" when absent
  std::string setab;  // set background
};

// The entry of `type` in the terminfo database; nullopt when there is none.
// Leaves the current terminal of curses as it was.
std::optional<TerminfoEntry> ReadTerminfo(const std::string& type);

// The same as a lookup for PlanColours.
std::optional<TerminfoColours> LookUpTerminfoColours(const std::string& type);

// `cap` (a setaf or setab string) filled in with colour `number`.
std::string ColourSequence(const std::string& cap, int number);

}  // namespace tolva
