// The key decoder: the bytes a terminal sends, turned into the program's key
// codes (key_codes.h). Pure: no terminal, no clock; the caller says how long
// the input has been quiet.
//
// What is understood (the xterm/VT220 family, which every terminal in use
// belongs to):
// - single bytes: printable ASCII; 0d Enter; 09 Tab; 7f Backspace; 08
//   Ctrl-Backspace; 00 Ctrl-Space; 1c Ctrl-\; 1e Ctrl-6; 1f Ctrl--; 03
//   Ctrl-Break; 0a Ctrl-Enter and 1d Ctrl-Esc (the chords for terminals that
//   cannot send those keys); other 01-1a Ctrl-A..Ctrl-Z;
// - UTF-8 text: a character of the upper half of code page 437 (é, ½, ...)
//   becomes its code 128-254; other characters are dropped;
// - CSI n ~, CSI [1;m] letter, SS3 letter (cursor keys, Home/End, PgUp/PgDn,
//   Ins/Del, F1-F12 with Shift, Ctrl and Alt, keypad in application mode),
//   the console's CSI [ A..E and its Shift-F1..F8, CSI Z;
// - extended reports: xterm's CSI 27;m;k ~ and the CSI k;m u of kitty and
//   tmux (Ctrl-Enter, Ctrl-Esc, Shift-Enter, ... and the keypad);
// - ESC followed by a character in the same burst: Alt plus that character.
//
// Modifiers: Ctrl and Alt each win over Shift (Ctrl-Shift-F5 is Ctrl-F5);
// a combination without a code of its own gives nothing, except that Shift
// on a key without a Shift code gives the plain key (Shift-Up is Up). Alt
// with Esc, Backspace, Enter, punctuation or keypad keys, Ctrl and Alt
// together, and the Super/Hyper/Meta modifiers give nothing.
//
// Unknown but complete sequences (replies to queries, focus reports, keys
// without a code) are swallowed whole; none ever turns into Esc.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace tolva {

inline constexpr int kDefaultEscDelayMs = 25;

// The escape delay from $ESCDELAY (milliseconds, as the curses library
// reads it): `value` when it is a whole number 0..10000, else the default.
int EscDelayFromEnv(const char* value);

// Decodes the keys at the front of `bytes` into `keys` (appended) and
// returns how many bytes were used. Without `settle` it stops in front of
// an unfinished sequence (a lone ESC, a CSI without its final byte, part of
// a UTF-8 character), which more input may complete; with `settle` such a
// rest is decided as it stands: a lone ESC is Esc, ESC O is Alt-O, anything
// else is dropped. Codes 0 are never appended.
size_t DecodeKeys(std::string_view bytes, bool settle, std::vector<int>* keys);

// DecodeKeys with the input buffered across reads.
class KeyDecoder {
 public:
  explicit KeyDecoder(int esc_delay_ms = kDefaultEscDelayMs)
      : esc_delay_ms_(esc_delay_ms) {}

  // Adds the bytes of one read.
  void Feed(std::string_view bytes) { buffer_.append(bytes); }
  // Appends the keys decoded from the buffered input to `keys`.
  // `quiet_ms` is the time since the last Feed: once it reaches the escape
  // delay an unfinished rest is settled (see DecodeKeys); before that it
  // stays buffered for the next Feed.
  void Decode(int quiet_ms, std::vector<int>* keys);
  // True while an unfinished sequence waits in the buffer; the reader
  // should then wait no longer than the escape delay for more input.
  bool waiting() const { return !buffer_.empty(); }
  void Clear() { buffer_.clear(); }
  int esc_delay_ms() const { return esc_delay_ms_; }

 private:
  int esc_delay_ms_;
  std::string buffer_;
};

}  // namespace tolva
