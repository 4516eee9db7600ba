// Code page 437, the character set of the console, and Unicode.
//
// Every one of the 256 codes has a glyph, so no byte of the screen buffer can
// reach the terminal as a control character: 0x00 shows as a blank, 0x01-0x1F
// and 0x7F as their pictures (☺ ☻ ♥ ... ⌂), 0xFF as a no-break space.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace tolva {

// The Unicode character shown for `code`.
char32_t Cp437ToUnicode(uint8_t code);

// The code of `ch` in the upper half of the code page (128-255), or -1 when
// the character has none there. Used for typed characters, so the lower
// half (control pictures, ASCII) is not looked up.
int UnicodeToCp437High(char32_t ch);

// The code a typed character `ch` enters into a text field: printable
// ASCII (32-126) as itself, a character of the upper half (128-254) by its
// code; -1 for any other (a control character, one not in the code page).
int TypedCode(char32_t ch);

// UTF-8 text (a command-line value) as the code-page bytes a person could
// type into a text field (TypedCode). False, with the first character that
// cannot be typed (or the byte that is not UTF-8) in `*bad`, otherwise.
bool TypedText(std::string_view utf8, std::string* code_page, std::string* bad);

// `ch` encoded as UTF-8.
std::string Utf8(char32_t ch);

}  // namespace tolva
