/*
 * Converts between code-page-437 bytes and Unicode, both for showing cells and for taking typed
 * text. Two tables cover codes 0-31 and 128-255; between them a code is its own ASCII value,
 * except 0x7F. Going back, TypedText decodes UTF-8 and hands each character to TypedCode, which
 * takes printable ASCII as it is and leaves the rest to a search of the upper table. The tables
 * are constant and nothing else is kept between calls.
 */
#include "platform/cp437.h"

#include <array>

namespace tolva {
namespace {

constexpr std::array<char32_t, 32> kLow = {
    U' ',    U'\u263A', U'\u263B', U'\u2665', U'\u2666', U'\u2663', U'\u2660',
    U'\u2022', U'\u25D8', U'\u25CB', U'\u25D9', U'\u2642', U'\u2640',
    U'\u266A', U'\u266B', U'\u263C', U'\u25BA', U'\u25C4', U'\u2195',
    U'\u203C', U'\u00B6', U'\u00A7', U'\u25AC', U'\u21A8', U'\u2191',
    U'\u2193', U'\u2192', U'\u2190', U'\u221F', U'\u2194', U'\u25B2',
    U'\u25BC'};

// Position is meaning: entry i is code 0x80 + i, read by index in one direction and searched in
// the other, so an entry moved here changes both.
constexpr std::array<char32_t, 128> kHigh = {
    // 0x80
    U'Ç', U'ü', U'é', U'â', U'ä', U'à', U'å', U'ç',
    U'ê', U'ë', U'è', U'ï', U'î', U'ì', U'Ä', U'Å',
    // 0x90
    U'É', U'æ', U'Æ', U'ô', U'ö', U'ò', U'û', U'ù',
    U'ÿ', U'Ö', U'Ü', U'¢', U'£', U'¥', U'₧', U'ƒ',
    // 0xA0
    U'á', U'í', U'ó', U'ú', U'ñ', U'Ñ', U'ª', U'º',
    U'¿', U'⌐', U'¬', U'½', U'¼', U'¡', U'«', U'»',
    // 0xB0
    U'░', U'▒', U'▓', U'│', U'┤', U'╡', U'╢', U'╖',
    U'╕', U'╣', U'║', U'╗', U'╝', U'╜', U'╛', U'┐',
    // 0xC0
    U'└', U'┴', U'┬', U'├', U'─', U'┼', U'╞', U'╟',
    U'╚', U'╔', U'╩', U'╦', U'╠', U'═', U'╬', U'╧',
    // 0xD0
    U'╨', U'╤', U'╥', U'╙', U'╘', U'╒', U'╓', U'╫',
    U'╪', U'┘', U'┌', U'█', U'▄', U'▌', U'▐', U'▀',
    // 0xE0
    U'α', U'ß', U'Γ', U'π', U'Σ', U'σ', U'µ', U'τ',
    U'Φ', U'Θ', U'Ω', U'δ', U'∞', U'φ', U'ε', U'∩',
    // 0xF0
    U'≡', U'±', U'≥', U'≤', U'⌠', U'⌡', U'÷', U'≈',
    U'°', U'∙', U'·', U'√', U'ⁿ', U'²', U'■', U'\u00A0'};

}  // namespace

char32_t Cp437ToUnicode(uint8_t code) {
  if (code < 0x20) return kLow[code];
  // Must come before the ASCII test below, which would return the control character 0x7F itself.
  if (code == 0x7F) return U'\u2302';  // ⌂
  if (code < 0x80) return code;
  return kHigh[code - 0x80];
}

int UnicodeToCp437High(char32_t ch) {
  // Look-alikes that keyboards produce for the Greek letters of the table.
  if (ch == U'\u03B2') ch = U'ß';       // beta
  // Folded first because the search compares exact code points.
  if (ch == U'\u03BC') ch = U'µ';       // mu
  if (ch == U'\u2126') ch = U'Ω';       // ohm sign
  for (size_t i = 0; i < kHigh.size(); ++i) {
    if (kHigh[i] == ch) return static_cast<int>(0x80 + i);
  }
  return -1;
}

int TypedCode(char32_t ch) {
  if (ch >= 32 && ch < 127) return static_cast<int>(ch);
  const int code = UnicodeToCp437High(ch);
  // Code 255, the no-break space, is in the table but refused here: on the screen it could not be
  // told from a blank.
  return code >= 128 && code <= 254 ? code : -1;
}

// `*bad` is written only on failure; `*code_page` then keeps the characters converted before the
// refused one.
bool TypedText(std::string_view utf8, std::string* code_page, std::string* bad) {
  code_page->clear();
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char lead = utf8[i];
    // The count of continuation bytes; 4 marks a byte that cannot start a character.
    const size_t more = lead < 0x80 ? 0 : (lead & 0xE0) == 0xC0 ? 1 : (lead & 0xF0) == 0xE0 ? 2
                                        : (lead & 0xF8) == 0xF0 ? 3 : 4;
    // The mask keeps the lead byte's payload bits. For C3 A9, 0xC3 & 0x1F is 3, then 3 << 6 | 0x29
    // gives U+00E9 (é), code 130.
    char32_t ch = more == 0 ? lead : lead & (0x3F >> more);
    bool valid = more < 4;
    for (size_t k = 1; valid && k <= more; ++k) {
      if (i + k >= utf8.size() || (static_cast<unsigned char>(utf8[i + k]) & 0xC0) != 0x80)
        valid = false;
      else
        ch = ch << 6 | (utf8[i + k] & 0x3F);
    }
    const int code = valid ? TypedCode(ch) : -1;
    if (code < 0) {
      *bad = std::string(utf8.substr(i, valid ? more + 1 : 1));
      return false;
    }
    // Where char is signed, codes from 128 up are stored as negative values, so convert to uint8_t
    // before using one as a code.
    code_page->push_back(static_cast<char>(code));
    i += more + 1;
  }
  return true;
}

std::string Utf8(char32_t ch) {
  std::string out;
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
  return out;
}

}  // namespace tolva
