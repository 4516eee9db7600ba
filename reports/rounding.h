// A quick way to the value a number reads back as once printed through a
// numeric mask (FormatNumber, then ParseNumber), for running totals.
//
// Printing takes the value to 14 significant digits and rounds that half
// away from zero to the mask's decimals. Away from a tie the result is the
// value itself rounded to the decimals, which needs no decimal text; near a
// tie, for values too large to be sure, and for values the mask cannot
// show, the quick way declines and the caller prints and reads back.
#pragma once

#include <string_view>

namespace tolva {

// True with `*rounded` = the value `value` reads back as through `mask`;
// false when only printing can tell.
bool RoundForMask(double value, std::string_view mask, double* rounded);

}  // namespace tolva
