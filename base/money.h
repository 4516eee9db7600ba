// Money: an amount as whole cents, and the rounding every amount is shown
// with.
//
// The files hold an amount as a double. It is shown through a numeric
// picture, which takes the value to 14 significant digits and rounds that
// half away from zero to the picture's decimals, so 2.675, whose double
// lies just below the tie, shows as 2.68. An amount is compared and summed
// as the cents it shows as (Cents::Round), and one written back is the
// double of its cents (Cents::amount), which shows as those cents again.
//
// The rounding to any number of decimals is here too, for the pictures and
// the printouts' totals, which round the same way to their own decimals:
// RoundedDigits is the definition (by way of the decimal text), and
// RoundedUnits the quick way that agrees with it wherever it answers.
#pragma once

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>

namespace tolva {

// The decimal digits `digits` rounded half away from zero to their first
// `keep` digits (zeros added when there are fewer), judged on the digit
// after the cut, without leading zeros: "0" when nothing is left.
std::string RoundDigits(std::string_view digits, int keep);

// |value| x 10^decimals rounded half away from zero once the value is taken
// to 14 significant digits, as decimal digits without leading zeros. For a
// finite value; the rounding an amount is shown with.
std::string RoundedDigits(double value, int decimals);

// The same number, worked out without decimal text. False where only the
// decimal text can tell: 10^11 units or more, within 0.001 of a unit of a
// tie, decimals outside 0..6, a value that is not finite.
bool RoundedUnits(double value, int decimals, int64_t* units);

// Why a text is not an amount, or kNone.
enum class CentsError : uint8_t {
  kNone,
  kEmpty,            // nothing, or a sign alone
  kNotAnAmount,      // anything but a sign, digits, a point and decimals
  kTooManyDecimals,  // a third decimal: "0.005"
  kTooLarge,         // beyond what 64 bits of cents hold
};

class Cents;

// What Cents::Parse made of a text: the cents when `error` is kNone.
struct ParsedCents;

// An amount in whole cents, signed.
class Cents {
 public:
  constexpr Cents() = default;
  constexpr explicit Cents(int64_t count) : count_(count) {}

  // The cents `amount` shows as: rounded half away from zero to two
  // decimals as a picture rounds it (so 2.675 gives 268, and an amount that
  // shows as 0.00 gives 0). Beyond +-10^17 cents, far past any amount
  // field, the result stops there; a value that is not a number is 0.
  static Cents Round(double amount);

  // The strict reading of an amount's text: an optional sign ("-" or "+"),
  // one digit or more, and optionally a point followed by one or two
  // decimals ("-1234.5", "87.15", "+0.07"). Nothing else: no blanks, no
  // grouping commas, no currency sign, no exponent. Read from the text,
  // never through a double. Any range narrower than 64 bits (an amount
  // field's) is the caller's to check.
  static ParsedCents Parse(std::string_view text);

  constexpr int64_t count() const { return count_; }

  // The double nearest count / 100: the amount as the files hold it, which
  // Round gives back as these cents for any count of up to 14 digits (its
  // decimal text then holds every digit).
  double amount() const { return static_cast<double>(count_) / 100; }

  // "-1234.56": a leading minus, no grouping, two decimals; Parse reads it
  // back as these cents.
  std::string text() const;

  friend constexpr auto operator<=>(Cents, Cents) = default;

 private:
  int64_t count_ = 0;
};

struct ParsedCents {
  Cents cents;
  CentsError error = CentsError::kNone;
  constexpr explicit operator bool() const { return error == CentsError::kNone; }
};

}  // namespace tolva
