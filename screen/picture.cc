#include "screen/picture.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "base/day_number.h"
#include "base/money.h"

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

NumberMask ShapeOf(std::string_view mask) {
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

// A printout formats one mask line after line: its shape is kept for the
// next call, known again by the mask's text.
NumberMask ReadMask(std::string_view mask) {
  static thread_local char last[32];
  static thread_local size_t last_size = sizeof last + 1;  // none yet
  static thread_local NumberMask shape;
  if (mask.size() == last_size && std::memcmp(mask.data(), last, last_size) == 0) return shape;
  shape = ShapeOf(mask);
  last_size = mask.size() <= sizeof last ? mask.size() : sizeof last + 1;
  if (last_size <= sizeof last) std::memcpy(last, mask.data(), last_size);
  return shape;
}

std::string Stars(size_t width) { return std::string(width, '*'); }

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
  const std::string scaled = RoundedDigits(value, m.decimals);
  return LayOut(scaled, value < 0 && scaled != "0", mask, m);
}

std::string FormatDate(int32_t day_number) {
  // Lines of a printout mostly share their day with the line before.
  static thread_local int32_t last_day = 0;
  static thread_local char last[8];
  if (day_number == last_day && day_number != 0) return std::string(last, sizeof last);
  const CivilDate d = CivilFromDay(day_number);
  if (d.year == 0) return "  /  /  ";
  std::string out = "  /  /  ";
  if (d.month >= 10) out[0] = static_cast<char>('0' + d.month / 10);
  out[1] = static_cast<char>('0' + d.month % 10);
  out[3] = static_cast<char>('0' + d.day / 10);
  out[4] = static_cast<char>('0' + d.day % 10);
  out[6] = static_cast<char>('0' + d.year / 10 % 10);
  out[7] = static_cast<char>('0' + d.year % 10);
  last_day = day_number;
  std::memcpy(last, out.data(), sizeof last);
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
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  if (whole.size() > static_cast<size_t>(m.int_digits)) return false;
  // The value is what the field will show: rounded to the mask's decimals.
  const std::string scaled = RoundDigits(whole + fraction,
                                         static_cast<int>(whole.size()) + m.decimals);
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
