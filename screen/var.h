// A reference to a variable that a field shows or edits: a working-storage
// variable, a record-buffer field or a procedure local. Screen definitions
// name their variables through a function from the program context to a
// Var, so that the definitions stay static data.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "base/fixed_string.h"

namespace tolva {

struct Context;

enum class VarType : uint8_t { kNone, kStr, kInt16, kInt32, kInt64, kReal, kUint8 };

struct Var {
  VarType type = VarType::kNone;
  void* p = nullptr;
  int len = 0;  // characters, for kStr

  constexpr Var() = default;
  template <size_t N>
  Var(Str<N>& s) : type(VarType::kStr), p(s.data()), len(N) {}  // NOLINT
  Var(int16_t& v) : type(VarType::kInt16), p(&v) {}              // NOLINT
  Var(int32_t& v) : type(VarType::kInt32), p(&v) {}              // NOLINT
  Var(int64_t& v) : type(VarType::kInt64), p(&v) {}              // NOLINT
  Var(uint8_t& v) : type(VarType::kUint8), p(&v) {}              // NOLINT
  Var(double& v) : type(VarType::kReal), p(&v) {}                // NOLINT

  bool none() const { return type == VarType::kNone; }
  // Text of a kStr variable (all `len` characters).
  std::string_view text() const;
  void SetText(std::string_view s) const;  // cut or blank-padded
  // Numeric value of a numeric variable (0 for kStr / kNone).
  double number() const;
  int64_t integer() const;
  void SetNumber(double v) const;  // rounds to whole numbers for integer types
  // Blank string / 0.
  void Clear() const;
};

using VarFn = Var (*)(Context&);

}  // namespace tolva
