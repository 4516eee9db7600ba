// Reading UTF-8 text, strictly, and taking it into the code page.
//
// Strict: a lead byte must be followed by exactly its continuation bytes
// (10xxxxxx); overlong forms, surrogates (U+D800-U+DFFF) and anything above
// U+10FFFF are not UTF-8. Text from outside (a CSV file) is read only
// through here, so a malformed byte is refused rather than taken as some
// other character.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tolva {

// Decodes the character at `*at` into `*ch` and moves `*at` past it; false
// (nothing moved) when the bytes there are not one UTF-8 character.
bool NextUtf8(std::string_view text, size_t* at, char32_t* ch);

// The offset of the first byte of `text` that does not begin a well-formed
// character, or text.size() when all of it is UTF-8.
size_t FirstNotUtf8(std::string_view text);

// `utf8` as code-page bytes, each character the code that shows it (the
// pictures of the control codes read back as those codes, the no-break
// space as 0xFF). False when the text is not UTF-8 or a character has no
// place in the code page; `*bad` then holds that character (or the bytes
// that are not one).
bool CodePageFromUtf8(std::string_view utf8, std::string* out, std::string* bad);

}  // namespace tolva
