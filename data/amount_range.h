// The range of an amount field. An amount is shown through the picture
// zzzzzz9.99S: seven integer digits and two decimals, so a value that rounds
// to more than 9,999,999.99 either way, or is not a number at all, cannot
// be shown, printed or written as text as what it is. The program never
// stores one (the forms and import read amounts through that picture); a
// file written by another tool can hold one, and `tolva check` calls it an
// error, export refuses the record.
#pragma once

#include <cstdint>
#include <string>

#include "data/file_layout.h"

namespace tolva {

// The largest amount a field holds, in cents.
inline constexpr int64_t kMaxAmountCents = 999'999'999;

// Whether `value` rounds to at most 9,999,999.99 either way.
bool AmountInFieldRange(double value);

// "" when every amount field of `record` (a buffer laid out as `layout`'s
// struct) is in range; else what is wrong with the first that is not:
// "AMOUNT 1e+308 is beyond what the field holds (9,999,999.99 either way)".
std::string AmountBeyondRange(const FileLayout& layout, const void* record);

// The same text for one value of the field `name`.
std::string AmountBeyondRangeText(const char* name, double value);

}  // namespace tolva
