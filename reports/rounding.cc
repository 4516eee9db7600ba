#include "reports/rounding.h"

#include <cmath>
#include <limits>

#include "base/money.h"

namespace tolva {

MaskRounding RoundingOf(std::string_view mask) {
  MaskRounding m;
  int integer = 0;
  bool after_point = false;
  for (char c : mask) {
    if (c == '.') after_point = true;
    if (c == 'S') m.sign = true;
    if (c == '9' || c == 'z' || c == 'Z') ++(after_point ? m.decimals : integer);
  }
  m.scale = std::pow(10.0, m.decimals);
  // Beyond 18 digits no number of units RoundedUnits gives is too many.
  m.limit = std::numeric_limits<int64_t>::max();
  if (integer + m.decimals <= 18) {
    m.limit = 1;
    for (int i = 0; i < integer + m.decimals; ++i) m.limit *= 10;
  }
  return m;
}

bool RoundForMask(double value, const MaskRounding& m, double* rounded, int64_t* signed_units) {
  // Away from a tie, and for values small enough to be sure, the units are
  // those printing gives (see RoundedUnits).
  int64_t units = 0;
  if (!RoundedUnits(value, m.decimals, &units)) return false;
  // More integer digits than the mask has prints as asterisks; a negative
  // value needs the sign position.
  if (units >= m.limit) return false;
  if (value < 0 && units > 0 && !m.sign) return false;
  if (value < 0) units = -units;
  *rounded = UnitsValue(units, m);
  if (signed_units != nullptr) *signed_units = units;
  return true;
}

bool RoundForMask(double value, std::string_view mask, double* rounded) {
  return RoundForMask(value, RoundingOf(mask), rounded);
}

}  // namespace tolva
