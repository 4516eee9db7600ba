// A quick way to the value a number reads back as once printed through a
// numeric mask (FormatNumber, then ParseNumber), for running totals.
//
// Printing takes the value to 14 significant digits and rounds that half
// away from zero to the mask's decimals. Away from a tie the result is the
// value itself rounded to the decimals, which needs no decimal text; near a
// tie, for values too large to be sure, and for values the mask cannot
// show, the quick way declines and the caller prints and reads back.
#pragma once

#include <cstdint>
#include <string_view>

namespace tolva {

// What the quick way needs of a numeric mask, worked out once: a running
// total adds through the same mask at every record.
struct MaskRounding {
  int decimals = 0;
  bool sign = false;  // the mask has a sign position
  double scale = 1;   // 10^decimals
  int64_t limit = 1;  // 10^(integer digits + decimals): the first number
                      // of units that prints as asterisks
};
MaskRounding RoundingOf(std::string_view mask);

// True with `*rounded` = the value `value` reads back as through the mask;
// false when only printing can tell.
bool RoundForMask(double value, const MaskRounding& mask, double* rounded);
bool RoundForMask(double value, std::string_view mask, double* rounded);

}  // namespace tolva
