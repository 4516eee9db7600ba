#include "base/money.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace tolva {

std::string RoundDigits(std::string_view digits, int keep) {
  std::string out;
  if (keep >= 0 && static_cast<size_t>(keep) >= digits.size()) {
    out = std::string(digits) + std::string(keep - digits.size(), '0');
  } else if (keep >= 0) {
    out = digits.substr(0, keep);
    if (digits[keep] >= '5') {
      int i = keep - 1;
      while (i >= 0 && out[i] == '9') out[i--] = '0';
      if (i >= 0) {
        ++out[i];
      } else {
        out.insert(out.begin(), '1');
      }
    }
  }
  const size_t first = out.find_first_not_of('0');
  if (first == std::string::npos) return "0";
  out.erase(0, first);
  return out;
}

std::string RoundedDigits(double value, int decimals) {
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.13e", std::fabs(value));
  std::string digits(1, buf[0]);
  digits.append(buf + 2, 13);
  const int exponent = std::atoi(std::strchr(buf, 'e') + 1);
  return RoundDigits(digits, exponent + 1 + decimals);
}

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

Cents Cents::Round(double amount) {
  constexpr int64_t kLimit = 100'000'000'000'000'000;
  if (std::isnan(amount)) return Cents();
  int64_t cents = 0;
  if (!RoundedUnits(amount, 2, &cents)) {
    // Near a tie the decimal text decides, as it does when printing.
    cents = std::fabs(amount) < kLimit / 100 ? std::stoll(RoundedDigits(amount, 2)) : kLimit;
  }
  return Cents(amount < 0 ? -cents : cents);
}

ParsedCents Cents::Parse(std::string_view text) {
  const auto digit = [&text](size_t i) {
    return i < text.size() && text[i] >= '0' && text[i] <= '9';
  };
  size_t i = 0;
  const bool minus = !text.empty() && text[0] == '-';
  if (minus || (!text.empty() && text[0] == '+')) i = 1;
  if (i == text.size()) return {{}, CentsError::kEmpty};
  // The magnitude, unsigned: the most negative count has no positive twin.
  const uint64_t most = static_cast<uint64_t>(std::numeric_limits<int64_t>::max()) + minus;
  uint64_t magnitude = 0;
  bool too_large = false;
  const auto add = [&](int d) {
    too_large = too_large || magnitude > (most - d) / 10;
    if (!too_large) magnitude = magnitude * 10 + d;
  };
  if (!digit(i)) return {{}, CentsError::kNotAnAmount};
  for (; digit(i); ++i) add(text[i] - '0');
  int decimals = 0;
  if (i < text.size()) {
    if (text[i] != '.' || !digit(i + 1)) return {{}, CentsError::kNotAnAmount};
    for (++i; digit(i); ++i, ++decimals) {
      if (decimals == 2) return {{}, CentsError::kTooManyDecimals};
      add(text[i] - '0');
    }
    if (i < text.size()) return {{}, CentsError::kNotAnAmount};
  }
  for (; decimals < 2; ++decimals) add(0);
  if (too_large) return {{}, CentsError::kTooLarge};
  return {Cents(minus ? static_cast<int64_t>(0 - magnitude) : static_cast<int64_t>(magnitude)),
          CentsError::kNone};
}

std::string Cents::text() const {
  const uint64_t magnitude = count_ < 0 ? 0 - static_cast<uint64_t>(count_) : count_;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%s%llu.%02llu", count_ < 0 ? "-" : "",
                static_cast<unsigned long long>(magnitude / 100),
                static_cast<unsigned long long>(magnitude % 100));
  return buf;
}

}  // namespace tolva
