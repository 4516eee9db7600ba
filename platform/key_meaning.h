// What the pieces the key decoder finds mean: the code of a control byte, of
// Alt plus a character, and of a complete CSI or SS3 sequence. Internal to
// the key decoder (key_decoder.h documents the rules); 0 means "no key".
#pragma once

#include <string_view>

namespace tolva::keys {

// A byte 00-1f or 7f.
int ControlByteKey(unsigned char c);
// Alt plus a printable ASCII character.
int AltCharKey(unsigned char c);
// A typed Unicode character (from UTF-8 text).
int TextKey(char32_t ch);
// ESC [ <params> <final>: `params` holds everything between "[" and the
// final byte.
int CsiKey(std::string_view params, char final);
// ESC O <digits> <final>.
int Ss3Key(std::string_view digits, char final);
// The key with Alt added, for ESC in front of a complete sequence.
int AltOf(int key);

}  // namespace tolva::keys
