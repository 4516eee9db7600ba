/*
 * Reads and writes a program variable through an untyped pointer: each accessor switches on the
 * type tag and casts to match, so the tag must agree with what the pointer addresses. Values bound
 * for whole-number variables, and kReal values read as integers, pass through ToWhole. FormatVar
 * picks the reader that suits the picture's kind and hands the value to the matching formatter.
 * The methods are const because they change the variable referred to, not the reference.
 */
#include "screen/var.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "screen/picture.h"

namespace tolva {
namespace {

// Rounds half away from zero and keeps the result inside T's range, so a
// value too large for the variable cannot wrap around.
template <typename T>
T ToWhole(double v) {
  // NaN would fail both range tests below, and casting it to an integer is undefined.
  if (std::isnan(v)) return 0;
  const double r = std::round(v);
  if (r <= static_cast<double>(std::numeric_limits<T>::min())) {
    return std::numeric_limits<T>::min();
  }
  // For int64_t the maximum becomes 2^63 as a double, one more than the type holds, so the test
  // must be `>=` to keep that value from the cast.
  if (r >= static_cast<double>(std::numeric_limits<T>::max())) {
    return std::numeric_limits<T>::max();
  }
  return static_cast<T>(r);
}

}  // namespace

std::string_view Var::text() const {
  if (type != VarType::kStr) return {};
  return {static_cast<const char*>(p), static_cast<size_t>(len)};
}

void Var::SetText(std::string_view s) const {
  if (type != VarType::kStr) return;
  char* c = static_cast<char*>(p);
  const size_t n = std::min(s.size(), static_cast<size_t>(len));
  // An empty view may carry a null pointer, as the one from Clear does, and memcpy must not be
  // given one.
  if (n > 0) std::memcpy(c, s.data(), n);
  std::memset(c + n, ' ', len - n);
}

double Var::number() const {
  switch (type) {
    case VarType::kInt16: return *static_cast<const int16_t*>(p);
    case VarType::kInt32: return *static_cast<const int32_t*>(p);
    // Beyond 2^53 a double drops low digits; integer() returns the exact value.
    case VarType::kInt64: return static_cast<double>(*static_cast<const int64_t*>(p));
    case VarType::kUint8: return *static_cast<const uint8_t*>(p);
    case VarType::kReal: return *static_cast<const double*>(p);
    case VarType::kStr:
    case VarType::kNone: break;
  }
  return 0;
}

int64_t Var::integer() const {
  switch (type) {
    case VarType::kInt16: return *static_cast<const int16_t*>(p);
    case VarType::kInt32: return *static_cast<const int32_t*>(p);
    case VarType::kInt64: return *static_cast<const int64_t*>(p);
    case VarType::kUint8: return *static_cast<const uint8_t*>(p);
    case VarType::kReal: return ToWhole<int64_t>(*static_cast<const double*>(p));
    case VarType::kStr:
    case VarType::kNone: break;
  }
  return 0;
}

void Var::SetNumber(double v) const {
  switch (type) {
    case VarType::kInt16: *static_cast<int16_t*>(p) = ToWhole<int16_t>(v); break;
    case VarType::kInt32: *static_cast<int32_t*>(p) = ToWhole<int32_t>(v); break;
    case VarType::kInt64: *static_cast<int64_t*>(p) = ToWhole<int64_t>(v); break;
    case VarType::kUint8: *static_cast<uint8_t*>(p) = ToWhole<uint8_t>(v); break;
    case VarType::kReal: *static_cast<double*>(p) = v; break;
    case VarType::kStr:
    case VarType::kNone: break;
  }
}

void Var::Clear() const {
  if (type == VarType::kStr) {
    SetText({});
  } else {
    SetNumber(0);
  }
}

std::string FormatVar(const Var& var, const Picture& pic) {
  switch (pic.kind) {
    case PicKind::kNumber: return FormatNumber(var.number(), pic.mask);
    case PicKind::kDate: return FormatDate(static_cast<int32_t>(var.integer()));
    // Takes the integer, not number(), so that long digit strings stay exact.
    case PicKind::kPattern: return FormatPattern(var.integer(), pic.mask);
    case PicKind::kString:
    case PicKind::kNone: break;
  }
  // Text: a string as it stands, a number as its whole digits; a string
  // picture fixes the width, no picture leaves the variable's own.
  std::string s = var.type == VarType::kStr || var.none()
                      ? std::string(var.text())
                      : std::to_string(var.integer());
  // Cuts as well as pads: "SMITH" at width 3 gives "SMI".
  if (pic.kind == PicKind::kString) s.resize(pic.width, ' ');
  return s;
}

}  // namespace tolva
