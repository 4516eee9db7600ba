// Which stored strings a text file (CSV, JSON) can carry exactly. Every
// byte of the code page can, as the character the console shows for it
// (the control codes as their pictures), except NUL: it shows as a blank,
// so written out it would be read back as one. The check warns of such a
// string and export refuses its record, naming it, rather than write
// something else.
#pragma once

#include <string_view>

#include "data/file_layout.h"

namespace tolva {

// Whether the string `bytes` can be written as text and read back as is.
bool WritableAsText(std::string_view bytes);

// The first string field of `record` (laid out as `layout` says) that
// cannot be, or nullptr.
const FieldDef* FieldNotWritableAsText(const FileLayout& layout, const void* record);

}  // namespace tolva
