#include "reports/rounding.h"

#include <cmath>

namespace tolva {
namespace {

struct MaskDigits {
  int integer = 0;
  int decimals = 0;
  bool sign = false;
};

MaskDigits DigitsOf(std::string_view mask) {
  MaskDigits m;
  bool after_point = false;
  for (char c : mask) {
    if (c == '.') after_point = true;
    if (c == 'S') m.sign = true;
    if (c == '9' || c == 'z' || c == 'Z') ++(after_point ? m.decimals : m.integer);
  }
  return m;
}

}  // namespace

bool RoundForMask(double value, std::string_view mask, double* rounded) {
  const MaskDigits m = DigitsOf(mask);
  if (!std::isfinite(value) || m.decimals > 6) return false;
  const double scale = std::pow(10.0, m.decimals);
  const double magnitude = std::fabs(value);
  // Taking the value to 14 significant digits moves it by at most half a
  // unit of its 14th digit: below 10^(11 - decimals) that is at most 0.0005
  // of the last decimal, so only a value that close to a tie could round
  // the other way.
  if (magnitude >= std::pow(10.0, 11 - m.decimals)) return false;
  const double scaled = magnitude * scale;
  const double whole = std::floor(scaled);
  if (std::fabs(scaled - whole - 0.5) < 0.001) return false;
  const double units = scaled - whole > 0.5 ? whole + 1 : whole;
  // More integer digits than the mask has prints as asterisks; a negative
  // value needs the sign position.
  if (units >= std::pow(10.0, m.integer + m.decimals)) return false;
  if (value < 0 && units > 0 && !m.sign) return false;
  const double result = units / scale;
  *rounded = value < 0 && units > 0 ? -result : result;
  return true;
}

}  // namespace tolva
