// A quick way to the value a number reads back as once printed through a
// numeric mask (FormatNumber, then ParseNumber), for running totals.
//
// Printing takes the value to 14 significant digits and rounds that half
// away from zero to the mask's decimals. Away from a tie the result is the
// value itself rounded to the decimals, which needs no decimal text; near a
// tie, for values too large to be sure, and for values the mask cannot
// show, the quick way declines and the caller prints and reads back.
//
// A running total that the quick way holds is a whole number of the mask's
// units. Adding an amount that is itself a whole number of units (an amount
// in cents as the files hold it: the double nearest cents / 100) gives the
// whole-number sum, as adding the doubles and rounding would: see AddUnits.
// Both ways are kept: the double way is the definition, and it answers
// where the whole numbers cannot. The rounding itself, both ways, is
// base/money.h's (RoundedUnits, RoundedDigits): through an amount's mask
// the units are the Cents the amount shows as, and one test holds the
// quick way to them over arbitrary cents, ties and the limits.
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

// True with `*rounded` = the value `value` reads back as through the mask
// (and `*units`, when given, = that value in whole units of the mask,
// signed); false when only printing can tell.
bool RoundForMask(double value, const MaskRounding& mask, double* rounded,
                  int64_t* units = nullptr);
bool RoundForMask(double value, std::string_view mask, double* rounded);

// Below this many units RoundedUnits answers for every value that is not
// near a tie, and a sum of whole units is never near one.
inline constexpr int64_t kQuickUnits = 100'000'000'000;

// How near a whole number of units an amount must lie to be taken as one:
// far below the 0.001 of a unit from a tie where RoundedUnits declines, and
// above what rounding leaves of an amount in cents (the double nearest
// cents / 100 is within 2^-53 of it, relatively).
inline constexpr double kWholeUnitsTolerance = 0x1p-14;

// `value` as a whole number of the mask's units, when it lies within
// kWholeUnitsTolerance of one (as a stored amount in cents does: 89.95 is
// 8995 cents) and below kQuickUnits, for masks of up to 6 decimals (as
// RoundedUnits). No division: the test runs for every record.
inline bool WholeUnits(double value, const MaskRounding& mask, int64_t* units) {
  if (mask.decimals < 0 || mask.decimals > 6) return false;
  const double scaled = value * mask.scale;
  if (!(scaled > -static_cast<double>(kQuickUnits) && scaled < static_cast<double>(kQuickUnits)))
    return false;  // NaN too
  const auto k = static_cast<int64_t>(scaled < 0 ? scaled - 0.5 : scaled + 0.5);
  const double off = scaled - static_cast<double>(k);
  if (!(off > -kWholeUnitsTolerance && off < kWholeUnitsTolerance)) return false;
  *units = k;
  return true;
}

// A total of `units` whole units of the mask (as RoundForMask gave them)
// plus `amount` whole units (as WholeUnits gave them for a value), when
// the sum is one the quick way answers for: true with `*sum`, the units
// RoundForMask gives for the double sum `UnitsValue(units) + value`. False
// for a sum beyond the mask or too large to be sure, or negative without a
// sign position: the caller then takes the double way.
//
// Why the sums agree: below 10^11 units the total's double is within 2^-53
// of it relatively, the value within kWholeUnitsTolerance (and the 2^-53
// of its scaling) of its units, and the sum and its scaling add 2^-53
// each: the double sum scaled to units lies within 2 x 10^-4 of the whole
// number, far from any tie, and rounds to it.
inline bool AddUnits(int64_t units, int64_t amount, const MaskRounding& mask, int64_t* sum) {
  if (units <= -kQuickUnits || units >= kQuickUnits) return false;
  const int64_t s = units + amount;
  const int64_t magnitude = s < 0 ? -s : s;
  if (magnitude >= kQuickUnits || magnitude >= mask.limit) return false;
  if (s < 0 && !mask.sign) return false;
  *sum = s;
  return true;
}

// Both: a total in whole units plus `value`, when `value` is a whole
// number of units and the sum one the quick way answers for.
inline bool AddWholeUnits(int64_t units, double value, const MaskRounding& mask, int64_t* sum) {
  int64_t k = 0;
  return WholeUnits(value, mask, &k) && AddUnits(units, k, mask, sum);
}

// The value of `units` whole units of the mask: the double nearest to it,
// as RoundForMask gives it.
inline double UnitsValue(int64_t units, const MaskRounding& mask) {
  return static_cast<double>(units) / mask.scale;
}

}  // namespace tolva
