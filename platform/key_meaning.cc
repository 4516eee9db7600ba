/*
 * Turns one piece of terminal input, already cut out by the scanner, into a key code or 0. Control
 * bytes and typed characters map directly. For an escape sequence, CSI Z aside, the number or
 * final letter first selects a Variants row, and Pick then reads from it the code for the
 * modifiers that ModsFromParam unpacked. CSI parameters pass through ParseParams before that.
 * Nothing is kept between calls, so they may come in any order.
 */
#include "platform/key_meaning.h"

#include <array>
#include <cstdint>

#include "platform/cp437.h"
#include "platform/key_codes.h"

namespace tolva::keys {
namespace {

// The codes of one key with each modifier; 0 = the combination has none.
struct Variants {
  int plain = 0;
  // A 0 here makes Pick fall back to plain, so Shift-Up gives Up; a 0 in ctrl or alt gives no key.
  int shift = 0;
  int ctrl = 0;
  int alt = 0;
};

// The modifiers held during one key press. Super, Hyper and Meta share one flag because no row has
// a code for them.
struct Mods {
  bool shift = false;
  bool alt = false;
  bool ctrl = false;
  bool other = false;  // Super, Hyper, Meta
};

// m as sent: 1 + bit 0 Shift, bit 1 Alt, bit 2 Ctrl, bits 3-5 Super, Hyper,
// Meta; bits 6 and up are lock keys and do not count.
Mods ModsFromParam(long m) {
  Mods mods;
  // An absent parameter arrives as -1 and counts as no modifier, as does 0.
  if (m < 1) return mods;
  // For example 6 leaves 5, Shift and Ctrl; 69 leaves 68, whose lock bit 64 is masked off, so only
  // Ctrl remains.
  long bits = (m - 1) & 0x3F;
  mods.shift = bits & 1;
  mods.alt = bits & 2;
  mods.ctrl = bits & 4;
  mods.other = bits & 0x38;
  return mods;
}

// The order of the tests is the precedence: Ctrl-Shift-F5 reaches the ctrl test first and gives
// 2565, and Ctrl with Alt gives nothing.
int Pick(const Variants& v, const Mods& m) {
  if (m.other) return 0;
  if (m.alt) return m.ctrl ? 0 : v.alt;
  if (m.ctrl) return v.ctrl;
  if (m.shift) return v.shift ? v.shift : v.plain;
  return v.plain;
}

// A key that only types its character, with or without Shift. Char(0) is an empty row, which is
// how an untypable character becomes no key.
Variants Char(int c) { return {c, c, 0, 0}; }

// FKey(5) holds 2053, 3589, 2565 and 3077. The caller keeps n in range, since another n would run
// into codes outside the F-key blocks.
Variants FKey(int n) {  // n = 1..12
  return {kKeyF1 + n - 1, kKeyShiftF1 + n - 1, kKeyCtrlF1 + n - 1,
          kKeyAltF1 + n - 1};
}

constexpr Variants kHome{kKeyHome, 0, kKeyCtrlHome, 0};
constexpr Variants kEnd{kKeyEnd, 0, kKeyCtrlEnd, 0};
constexpr Variants kPgUp{kKeyPgUp, 0, kKeyCtrlPgUp, 0};
constexpr Variants kPgDn{kKeyPgDn, 0, kKeyCtrlPgDn, 0};
constexpr Variants kLeft{kKeyLeft, 0, kKeyCtrlLeft, 0};
constexpr Variants kRight{kKeyRight, 0, kKeyCtrlRight, 0};
constexpr Variants kUp{kKeyUp, 0, 0, 0};
constexpr Variants kDown{kKeyDown, 0, 0, 0};
constexpr Variants kIns{kKeyIns, 0, 0, 0};
constexpr Variants kDel{kKeyDel, 0, 0, 0};
constexpr Variants kEnter{kKeyEnter, kKeyShiftEnter, kKeyCtrlEnter, 0};
constexpr Variants kEsc{kKeyEsc, kKeyShiftEsc, kKeyCtrlEsc, 0};
constexpr Variants kTab{kKeyTab, kKeyShiftTab, 0, 0};
constexpr Variants kBackspace{kKeyBackspace, kKeyShiftBackspace,
                              kKeyCtrlBackspace, 0};
constexpr Variants kSpace{' ', kKeyShiftSpace, kKeyCtrlSpace, 0};
constexpr Variants kPadStar{kKeyPadStar, kKeyPadStar, 0, 0};
constexpr Variants kPadMinus{kKeyPadMinus, kKeyShiftPadMinus, 0, 0};
constexpr Variants kPadPlus{kKeyPadPlus, kKeyShiftPadPlus, 0, 0};

// Ctrl plus a letter, with the two chords that stand in for keys terminals
// cannot send, and Ctrl-C playing Ctrl-Break.
int CtrlLetter(int upper) {
  if (upper == 'J') return kKeyCtrlEnter;
  if (upper == 'C') return kKeyCtrlBreak;
  return kKeyCtrlBase + upper;
}

// The key a kitty/tmux/xterm extended report names by its Unicode number.
Variants UnicodeVariants(long k) {
  // The keys named here must come before the ranges below: '2' and '6' have Ctrl codes, while the
  // digit range gives Ctrl none.
  switch (k) {
    case 13: return kEnter;
    case 27: return kEsc;
    case 9: return kTab;
    case 127: return kBackspace;
    case 32: return kSpace;
    case '2': return {'2', '2', kKeyCtrlBase + '2', kKeyAltBase + '2'};
    case '6': return {'6', '6', kKeyCtrlBase + '6', kKeyAltBase + '6'};
    case '-': return {'-', '-', kKeyCtrlBase + '-', kKeyAltBase + '-'};
    case '=': return {'=', '=', 0, kKeyAltBase + '='};
    case '[': return {'[', '[', kKeyCtrlBase + '[', 0};
    case '\\': return {'\\', '\\', kKeyCtrlBackslash, 0};
    case ']': return {']', ']', kKeyCtrlEsc, 0};
    // kitty's private-use numbers for keys without a character.
    case 57361: return {0, 0, kKeyCtrlPrtSc, 0};   // Print Screen
    case 57362: return {0, 0, kKeyCtrlBreak, 0};   // Pause/Break
    case 57409: return Char('.');
    case 57410: return Char('/');
    case 57411: return kPadStar;
    case 57412: return kPadMinus;
    case 57413: return kPadPlus;
    case 57414: return kEnter;  // keypad Enter
    case 57415: return Char('=');
    case 57416: return Char(',');
    case 57417: return kLeft;
    case 57418: return kRight;
    case 57419: return kUp;
    case 57420: return kDown;
    case 57421: return kPgUp;
    case 57422: return kPgDn;
    case 57423: return kHome;
    case 57424: return kEnd;
    case 57425: return kIns;
    case 57426: return kDel;
  }
  // The report names the unshifted letter, so Shift has to supply the capital: 97 gives 'a', with
  // Shift 65, with Ctrl 577 and with Alt 1089.
  if (k >= 'a' && k <= 'z') {
    int upper = static_cast<int>(k) - 'a' + 'A';
    return {static_cast<int>(k), upper, CtrlLetter(upper), kKeyAltBase + upper};
  }
  if (k >= 'A' && k <= 'Z') {
    int upper = static_cast<int>(k);
    return {upper, upper, CtrlLetter(upper), kKeyAltBase + upper};
  }
  if (k >= '0' && k <= '9') {
    return {static_cast<int>(k), static_cast<int>(k), 0,
            kKeyAltBase + static_cast<int>(k)};
  }
  if (k > 32 && k < 127) return Char(static_cast<int>(k));
  // Keypad digits: 57399 is '0' and 57408 is '9'.
  if (k >= 57399 && k <= 57408) return Char('0' + static_cast<int>(k - 57399));
  // tmux 3.3a leaks its internal keypad numbers (base 0x10E000 + 428..443)
  // for modified keypad keys, in its own order: / * - 7 8 9 + 4 5 6 1 2 3
  // Enter 0 .
  constexpr long kTmuxKeypad = 0x10E000 + 428;
  // This test has to precede the one for 128 and up, which would hand these numbers to TextKey as
  // text. It also bounds the index into kOrder: offset 3 is '7'.
  if (k >= kTmuxKeypad && k < kTmuxKeypad + 16) {
    static constexpr std::array<int, 16> kOrder = {
        '/', '*', '-', '7', '8', '9', '+', '4', '5', '6', '1', '2', '3',
        '\r', '0', '.'};
    // The operators and Enter need their own rows, because keypad * is 260 and not the character
    // 42.
    switch (int c = kOrder[k - kTmuxKeypad]) {
      case '*': return kPadStar;
      case '-': return kPadMinus;
      case '+': return kPadPlus;
      case '\r': return kEnter;
      default: return Char(c);
    }
  }
  // The range left out is Unicode's private-use area, where a number not listed above is a key
  // without a code and not text.
  if (k >= 128 && !(k >= 0xE000 && k <= 0xF8FF)) {
    return Char(TextKey(static_cast<char32_t>(k)));
  }
  return {};
}

// The F-key numbers skip 16 and 22, so the offset grows at each gap: 15 is F5, 17 is F6, 21 is F10
// and 23 is F11.
Variants TildeVariants(long n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return FKey(n - 10);
    case 17: case 18: case 19: case 20: case 21: return FKey(n - 11);
    case 23: case 24: return FKey(n - 12);
  }
  // The console's Shift-F1..F8; they come without modifier parameters.
  static constexpr std::array<int, 8> kConsoleShiftF = {25, 26, 28, 29,
                                                        31, 32, 33, 34};
  for (size_t i = 0; i < kConsoleShiftF.size(); ++i) {
    if (kConsoleShiftF[i] == n) {
      int code = kKeyShiftF1 + static_cast<int>(i);
      // The Shift code also fills the plain slot, because Pick sees no Shift for these: 28 is at
      // index 2 and gives 3587, Shift-F3.
      return {code, code, 0, 0};
    }
  }
  return {};
}

// The final letters shared by CSI and SS3.
Variants LetterVariants(char final) {
  switch (final) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': case 'Q': case 'R': case 'S': return FKey(final - 'P' + 1);
  }
  return {};
}

// Splits "a;b:c;d" into at most 3 numbers (the first sub-parameter of each),
// -1 for an empty one. False when a field is not a number.
bool ParseParams(std::string_view params, std::array<long, 3>* out,
                 long* event) {
  // Fields that are never reached stay -1, which later reads as no modifier or no such key.
  out->fill(-1);
  *event = 1;
  size_t field = 0, sub = 0;
  long value = -1;
  auto store = [&] {
    // Fields past the third and later sub-parameters are dropped. "97:65;5:3" gives 97, 5 and -1,
    // with event 3 taken from behind the second field's colon.
    if (field < out->size() && sub == 0) (*out)[field] = value;
    if (field == 1 && sub == 1) *event = value;
    value = -1;
  };
  for (char c : params) {
    if (c >= '0' && c <= '9') {
      // Checked before the multiplication, so value never exceeds 1000000009 and fits a 32-bit
      // long.
      if (value > 100000000) return false;
      value = (value < 0 ? 0 : value * 10) + (c - '0');
    } else if (c == ';') {
      store();
      ++field;
      sub = 0;
    } else if (c == ':') {
      store();
      ++sub;
    } else {
      return false;
    }
  }
  // The last number has no separator behind it. With empty params this stores -1 and the parse
  // still succeeds.
  store();
  return true;
}

}  // namespace

int ControlByteKey(unsigned char c) {
  switch (c) {
    case 0x00: return kKeyCtrlSpace;
    case 0x03: return kKeyCtrlBreak;
    case 0x08: return kKeyCtrlBackspace;
    case 0x09: return kKeyTab;
    case 0x0a: return kKeyCtrlEnter;
    case 0x0d: return kKeyEnter;
    case 0x1c: return kKeyCtrlBackslash;
    case 0x1d: return kKeyCtrlEsc;
    case 0x1e: return kKeyCtrlBase + '6';
    case 0x1f: return kKeyCtrlBase + '-';
    case 0x7f: return kKeyBackspace;
  }
  // Byte 01 gives 512 + 64 + 1 = 577, Ctrl-A. The switch has to run first, since 03, 08, 09, 0a
  // and 0d lie in this range but mean other keys.
  if (c >= 0x01 && c <= 0x1a) return kKeyCtrlBase + '@' + c;
  // Of the control bytes only 1b gets here; ScanKey treats it as the start of an escape and does
  // not pass it on.
  return 0;
}

// Both cases of a letter give the upper-case code, so Alt-a and Alt-A are 1089.
int AltCharKey(unsigned char c) {
  if (c >= 'a' && c <= 'z') return kKeyAltBase + c - 'a' + 'A';
  if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
      c == '=') {
    return kKeyAltBase + c;
  }
  return 0;
}

// Turns TypedCode's negative result into 0, the value DecodeKeys leaves out.
int TextKey(char32_t ch) {
  const int code = TypedCode(ch);
  return code < 0 ? 0 : code;
}

int CsiKey(std::string_view params, char final) {
  // Private markers start replies (kitty's CSI ? flags u, device
  // attributes) and modes; none is a key.
  if (!params.empty() && params[0] >= '<' && params[0] <= '?') return 0;
  std::array<long, 3> p;
  long event;
  // The scanner also lets intermediate bytes such as a blank into params; they fail the parse and
  // the sequence gives no key.
  if (!ParseParams(params, &p, &event)) return 0;
  if (event == 3) return 0;  // a key release
  Mods mods = ModsFromParam(p[1]);
  switch (final) {
    case '~':
      // Here the key number is the third field: "27;5;13" is Ctrl-Enter, 280.
      if (p[0] == 27) return Pick(UnicodeVariants(p[2]), ModsFromParam(p[1]));
      return Pick(TildeVariants(p[0]), mods);
    case 'u':
      return Pick(UnicodeVariants(p[0]), mods);
    case 'Z':
      return kKeyShiftTab;
  }
  // The first field is not looked at for letters: "1;5" with C is Ctrl-Right, and empty params
  // with C is Right.
  return Pick(LetterVariants(final), mods);
}

// The digits are a modifier number alone, so "5" with P is Ctrl-F1. ScanSs3 passes nothing but
// digits, which the arithmetic relies on.
int Ss3Key(std::string_view digits, char final) {
  long m = -1;
  for (char c : digits) m = (m < 0 ? 0 : m * 10) + (c - '0');
  Mods mods = ModsFromParam(digits.size() > 3 ? 0 : m);
  // The keypad in application mode.
  switch (final) {
    case 'M': return Pick(kEnter, mods);
    case 'j': return Pick(kPadStar, mods);
    case 'k': case 'l': return Pick(kPadPlus, mods);  // l: the console's +
    case 'm': return Pick(kPadMinus, mods);
    case 'o': return Pick(Char('/'), mods);
    case 'n': return Pick(Char('.'), mods);
    case 'X': return Pick(Char('='), mods);
  }
  // The letters p to y are the digits in order, so u is '5'.
  if (final >= 'p' && final <= 'y') return Pick(Char('0' + final - 'p'), mods);
  return Pick(LetterVariants(final), mods);
}

// Only a plain F key gains Alt: 2053 becomes 3077, while an already modified one such as Ctrl-F5
// gives 0.
int AltOf(int key) {
  if (key >= kKeyF1 && key < kKeyF1 + 12) return key - kKeyF1 + kKeyAltF1;
  return 0;
}

}  // namespace tolva::keys
