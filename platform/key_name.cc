/*
 * Spells out a key code by finding the block of codes it lies in. KeyName subtracts the block's
 * base and uses the rest as a character, a function key number or an index into kSpecial; KeyNames
 * joins such names. A code outside the blocks is shown by its number, so a name is never empty.
 */
#include "platform/key_name.h"

#include <array>

#include "platform/key_codes.h"

namespace tolva {
namespace {

// Indexed by code - kKeyEsc, so the order must follow the codes from kKeyEsc on: kKeyEsc + 5 is
// "Home". The array size must equal the number of names, since a missing one would be a null
// pointer.
constexpr std::array<const char*, 35> kSpecial = {
    "Esc",          "Enter",        "Backspace",    "Tab",
    "Keypad*",      "Home",         "Up",           "PgUp",
    "Keypad-",      "Left",         "Right",        "Keypad+",
    "End",          "Down",         "PgDn",         "Ins",
    "Del",          "Shift-Esc",    "Shift-Enter",  "Shift-Backspace",
    "Shift-Tab",    "Shift-Keypad-", "Shift-Keypad+", "Ctrl-Esc",
    "Ctrl-Enter",   "Ctrl-Backspace", "Ctrl-PrtSc", "Ctrl-Home",
    "Ctrl-PgUp",    "Ctrl-Left",    "Ctrl-Right",   "Ctrl-End",
    "Ctrl-PgDn",    "Shift-Space",  "Ctrl-Space"};

std::string Numbered(const char* prefix, int n) {
  return prefix + std::to_string(n);
}

}  // namespace

std::string KeyName(int code) {
  // The std::string is needed: adding a char to a bare literal would move the pointer instead of
  // appending.
  if (code > 32 && code < 127) return std::string("'") + char(code) + "'";
  if (code == 32) return "Space";
  if (code >= 128 && code <= 254) return Numbered("Char", code);
  if (code >= kKeyEsc && code < kKeyEsc + static_cast<int>(kSpecial.size())) {
    return kSpecial[code - kKeyEsc];
  }
  if (code > kKeyCtrlBase + 32 && code < kKeyCtrlBase + 127) {
    return std::string("Ctrl-") + char(code - kKeyCtrlBase);
  }
  if (code > kKeyAltBase + 32 && code < kKeyAltBase + 127) {
    return std::string("Alt-") + char(code - kKeyAltBase);
  }
  if (code >= kKeyF1 && code < kKeyF1 + 12) return Numbered("F", code - kKeyF1 + 1);
  if (code >= kKeyCtrlF1 && code < kKeyCtrlF1 + 12) {
    return Numbered("Ctrl-F", code - kKeyCtrlF1 + 1);
  }
  if (code >= kKeyAltF1 && code < kKeyAltF1 + 12) {
    return Numbered("Alt-F", code - kKeyAltF1 + 1);
  }
  if (code >= kKeyShiftF1 && code < kKeyShiftF1 + 12) {
    return Numbered("Shift-F", code - kKeyShiftF1 + 1);
  }
  if (code == kKeyCtrlBreak) return "Ctrl-Break";
  return Numbered("code ", code);
}

std::string KeyNames(const std::vector<int>& codes) {
  std::string out;
  for (int code : codes) {
    if (!out.empty()) out += ' ';
    out += KeyName(code);
  }
  return out.empty() ? "(none)" : out;
}

}  // namespace tolva
