// One value of an imported row into its field of a record buffer, read as
// people's files write it: a string in UTF-8 (characters of the code page
// only, no line break, within the field's width; a-z in upper case where
// the form types the field so), a date exactly YYYY-MM-DD or m/d/yy, a
// telephone number as its digits in the usual punctuation or none, an
// amount as ParseAmountText reads it. A blank date, telephone number or
// amount leaves the field zero (the form's rules decide whether it may).
#pragma once

#include <cstdint>
#include <string>

#include "data/file_layout.h"

namespace tolva {

// "" when `text` was taken into `field` of `record`; else why not, for a
// message "line N: FIELD: why" (a value shown in it cut and escaped).
std::string ReadFieldValue(const FieldDef& field, const std::string& text, bool upper,
                           int32_t today, char* record);

// `text` as a message shows it: quoted, cut to 40 characters, control
// bytes escaped.
std::string QuotedValue(std::string_view text);

}  // namespace tolva
