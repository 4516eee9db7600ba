/*
 * Makes the entry asked for the current terminal of curses for a moment, queries it, and puts the
 * earlier one back. LookUpTerminfoColours keeps just the colour part of what ReadTerminfo returns,
 * while ColourSequence expands its strings.
 */
#include "terminal/terminfo_colours.h"

#include <curses.h>
#include <term.h>
#include <unistd.h>

namespace tolva {
namespace {

std::string String(const char* name) {
  const char* s = tigetstr(name);
  // tigetstr gives null for an absent capability and -1 for a name that is not a string
  // capability.
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return "";
  return s;
}

// RGB may be written as a flag, a number or a string.
bool HasRgb() {
  return tigetflag("RGB") > 0 || tigetnum("RGB") > 0 || !String("RGB").empty();
}

}  // namespace

std::optional<TerminfoEntry> ReadTerminfo(const std::string& type) {
  if (type.empty()) return std::nullopt;
  TERMINAL* before = cur_term;
  int error = 0;
  if (setupterm(type.c_str(), STDOUT_FILENO, &error) != OK) {
    set_curterm(before);
    return std::nullopt;
  }
  TerminfoEntry entry;
  int colors = tigetnum("colors");
  // An absent number comes back negative and is stored as 0.
  entry.colours.colors = colors > 0 ? colors : 0;
  entry.colours.rgb = HasRgb();
  entry.setaf = String("setaf");
  entry.setab = String("setab");
  // set_curterm returns the terminal it replaces, here the one setupterm made; its strings are
  // already copied into the entry.
  TERMINAL* mine = set_curterm(before);
  del_curterm(mine);
  return entry;
}

std::optional<TerminfoColours> LookUpTerminfoColours(const std::string& type) {
  std::optional<TerminfoEntry> entry = ReadTerminfo(type);
  if (!entry) return std::nullopt;
  return entry->colours;
}

std::string ColourSequence(const std::string& cap, int number) {
  if (cap.empty()) return "";
  const char* s = tiparm(cap.c_str(), number);
  return s != nullptr ? s : "";
}

}  // namespace tolva
