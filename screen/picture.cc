#include "screen/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/day_number.h"

namespace tolva {
namespace {

bool IsDigitPos(char c) { return c == '9' || c == 'z' || c == 'Z'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The shape of a numeric mask: digit positions before and after the point.
struct NumberMask {
  size_t dot = std::string_view::npos;  // index of '.', npos if none
  int int_digits = 0;
  int decimals = 0;
  bool has_sign = false;
};

NumberMask ReadMask(std::string_view mask) {
  NumberMask m;
  m.dot = mask.find('.');
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == 'S') m.has_sign = true;
    if (!IsDigitPos(mask[i])) continue;
    if (m.dot == std::string_view::npos || i < m.dot) {
      ++m.int_digits;
    } else {
      ++m.decimals;
    }
  }
  return m;
}

std::string Stars(size_t width) { return std::string(width, '*'); }

// Removes leading zeros, keeping at least one digit.
void StripZeros(std::string* digits) {
  const size_t n = digits->find_first_not_of('0');
  if (n == std::string::npos) {
    *digits = "0";
  } else {
    digits->erase(0, n);
  }
}

// Rounds a string of decimal digits to its first `keep` digits, half away
// from zero, judged on the digit after the cut. The result may be one digit
// longer than `keep` after a carry; "0" when nothing is left.
std::string RoundDigits(const std::string& digits, int keep) {
  if (keep < 0) return "0";
  if (static_cast<size_t>(keep) >= digits.size()) {
    return digits + std::string(keep - digits.size(), '0');
  }
  std::string out = digits.substr(0, keep);
  if (digits[keep] >= '5') {
    int i = keep - 1;
    while (i >= 0 && out[i] == '9') out[i--] = '0';
    if (i >= 0) {
      ++out[i];
    } else {
      out.insert(out.begin(), '1');
    }
  }
  if (out.empty()) out = "0";
  return out;
}

// |value| x 10^decimals rounded half away from zero, as decimal digits. The
// value is taken to 14 significant digits first, so that binary fractions
// round as their decimal text reads (2.675 gives 268, not 267).
std::string ScaledDigits(double value, int decimals) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.13e", std::fabs(value));
  std::string digits(1, buf[0]);
  digits.append(buf + 2, 13);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  std::string out = RoundDigits(digits, exponent + 1 + decimals);
  StripZeros(&out);
  return out;
}

// The decimal digits of `n` (not negative), without leading zeros ("0" for
// 0), at the end of `buf`.
std::string_view Digits(int64_t n, char (&buf)[20]) {
  char* p = std::end(buf);
  do {
    *--p = static_cast<char>('0' + n % 10);
    n /= 10;
  } while (n > 0);
  return {p, static_cast<size_t>(std::end(buf) - p)};
}

// `scaled` (the digits of |value| x 10^decimals, no leading zeros) through
// the mask.
std::string LayOut(std::string_view scaled, bool negative, std::string_view mask,
                   const NumberMask& m) {
  if (negative && !m.has_sign) return Stars(mask.size());
  // The integer digits without leading zeros; the fraction digits are the
  // last `decimals` digits, zeros in front when there are fewer.
  const size_t decimals = static_cast<size_t>(m.decimals);
  std::string_view whole;
  if (scaled.size() > decimals) whole = scaled.substr(0, scaled.size() - decimals);
  if (whole == "0") whole = {};
  if (whole.size() > static_cast<size_t>(m.int_digits)) return Stars(mask.size());
  const size_t fraction_digits = std::min(scaled.size(), decimals);
  const size_t fraction_zeros = decimals - fraction_digits;
  const char* fraction = scaled.data() + scaled.size() - fraction_digits;

  std::string out(mask);
  const size_t int_end = m.dot == std::string_view::npos ? mask.size() : m.dot;
  // Integer part, right to left from the units digit; the units digit is
  // always shown so that zero prints as 0.
  size_t taken = 0;
  bool units = true;
  for (size_t i = int_end; i-- > 0;) {
    if (!IsDigitPos(mask[i])) continue;
    if (taken < whole.size()) {
      out[i] = whole[whole.size() - 1 - taken++];
    } else {
      out[i] = (mask[i] == '9' || units) ? '0' : ' ';
    }
    units = false;
  }
  // Separators show only after the first digit shown.
  bool shown = false;
  for (size_t i = 0; i < int_end; ++i) {
    if (IsDigit(out[i])) shown = true;
    if (mask[i] == ',' && !shown) out[i] = ' ';
  }
  size_t f = 0;
  for (size_t i = int_end; i < mask.size(); ++i) {
    if (!IsDigitPos(mask[i])) continue;
    out[i] = f < fraction_zeros ? '0' : fraction[f - fraction_zeros];
    ++f;
  }
  for (size_t i = 0; i < mask.size(); ++i) {
    if (mask[i] == 'S') out[i] = negative ? '-' : ' ';
  }
  return out;
}

}  // namespace

bool RoundedUnits(double value, int decimals, int64_t* units) {
  static constexpr double kScale[] = {1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6};
  if (!std::isfinite(value) || decimals < 0 || decimals > 6) return false;
  // Below 10^11 units the 14 significant digits that printing keeps are
  // within 0.0005 of a unit of the value itself (half a unit of the 14th
  // digit), and the scaled double within 2^-17 of the exact product: a
  // value more than 0.001 of a unit from a tie rounds the same way from
  // all three.
  const double scaled = std::fabs(value) * kScale[decimals];
  if (!(scaled < 1e11)) return false;
  const double whole = std::floor(scaled);
  const double fraction = scaled - whole;
  if (std::fabs(fraction - 0.5) < 0.001) return false;
  *units = static_cast<int64_t>(whole) + (fraction > 0.5 ? 1 : 0);
  return true;
}

int64_t AmountCents(double value) {
  constexpr int64_t kLimit = 100'000'000'000'000'000;
  if (std::isnan(value)) return 0;
  int64_t cents = 0;
  if (!RoundedUnits(value, 2, &cents)) {
    // Near a tie the decimal text decides, as it does when printing.
    cents = std::fabs(value) < kLimit / 100 ? std::stoll(ScaledDigits(value, 2)) : kLimit;
  }
  return value < 0 ? -cents : cents;
}

double CentsAmount(int64_t cents) { return static_cast<double>(cents) / 100; }

std::string FormatNumber(double value, std::string_view mask) {
  const NumberMask m = ReadMask(mask);
  int64_t units = 0;
  if (RoundedUnits(value, m.decimals, &units)) {
    char buf[20];
    return LayOut(Digits(units, buf), value < 0 && units != 0, mask, m);
  }
  return FormatNumberThroughText(value, mask);
}

std::string FormatNumberThroughText(double value, std::string_view mask) {
  const NumberMask m = ReadMask(mask);
  if (!std::isfinite(value)) return Stars(mask.size());
  const std::string scaled = ScaledDigits(value, m.decimals);
  return LayOut(scaled, value < 0 && scaled != "0", mask, m);
}

std::string FormatDate(int32_t day_number) {
  const CivilDate d = CivilFromDay(day_number);
  if (d.year == 0) return "  /  /  ";
  std::string out = "  /  /  ";
  if (d.month >= 10) out[0] = static_cast<char>('0' + d.month / 10);
  out[1] = static_cast<char>('0' + d.month % 10);
  out[3] = static_cast<char>('0' + d.day / 10);
  out[4] = static_cast<char>('0' + d.day % 10);
  out[6] = static_cast<char>('0' + d.year / 10 % 10);
  out[7] = static_cast<char>('0' + d.year % 10);
  return out;
}

std::string FormatPattern(int64_t value, std::string_view mask) {
  // A negative number is no telephone number: shown as one that does not fit.
  if (value < 0) return Stars(mask.size());
  char buf[20];
  const std::string_view digits = Digits(value, buf);
  size_t positions = 0;
  for (char c : mask) positions += IsDigitPos(c);
  if (digits.size() > positions) return Stars(mask.size());
  std::string out(mask);
  size_t taken = 0;
  for (size_t i = mask.size(); i-- > 0;) {
    if (!IsDigitPos(mask[i])) continue;
    if (taken < digits.size()) {
      out[i] = digits[digits.size() - 1 - taken++];
    } else {
      out[i] = mask[i] == '9' ? '0' : ' ';
    }
  }
  return out;
}

bool ParseNumber(std::string_view text, std::string_view mask, double* value) {
  const NumberMask m = ReadMask(mask);
  std::string whole, fraction;
  bool point = false, negative = false, sign = false;
  for (char c : text) {
    if (c == ' ' || c == ',') continue;
    if (IsDigit(c)) {
      (point ? fraction : whole) += c;
    } else if (c == '.' && !point) {
      point = true;
    } else if ((c == '-' || c == '+') && !sign) {
      sign = true;
      negative = c == '-';
    } else {
      return false;
    }
  }
  if (!whole.empty()) StripZeros(&whole);
  if (whole == "0") whole.clear();
  if (whole.size() > static_cast<size_t>(m.int_digits)) return false;
  // The value is what the field will show: rounded to the mask's decimals.
  std::string scaled = RoundDigits(whole + fraction,
                                   static_cast<int>(whole.size()) + m.decimals);
  StripZeros(&scaled);
  if (scaled.size() > static_cast<size_t>(m.int_digits + m.decimals)) {
    return false;  // rounding carried into one digit too many
  }
  if (negative && scaled != "0" && !m.has_sign) return false;
  double v = std::strtod(scaled.c_str(), nullptr) / std::pow(10.0, m.decimals);
  if (negative) v = -v;
  *value = v == 0 ? 0.0 : v;
  return true;
}

}  // namespace tolva
