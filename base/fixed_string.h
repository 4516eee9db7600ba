// STRING(n): exactly n characters, blank-padded on the right. A cleared
// string is all blanks. Bytes are code-page-437 characters; any byte value
// may be stored.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace tolva {

template <size_t N>
struct Str {
  std::array<char, N> c;

  Str() { c.fill(' '); }
  Str(std::string_view s) { Set(s); }  // NOLINT: assigning text is natural

  static constexpr size_t size() { return N; }
  char* data() { return c.data(); }
  const char* data() const { return c.data(); }

  // Copies `s`, cut or blank-padded to N.
  void Set(std::string_view s) {
    size_t n = std::min(s.size(), N);
    std::copy_n(s.data(), n, c.begin());
    std::fill(c.begin() + n, c.end(), ' ');
  }
  void Clear() { c.fill(' '); }
  Str& operator=(std::string_view s) {
    Set(s);
    return *this;
  }

  // All N characters.
  std::string_view view() const { return {c.data(), N}; }
  std::string str() const { return std::string(view()); }
  // Without trailing blanks.
  std::string_view trimmed() const {
    size_t n = N;
    while (n > 0 && c[n - 1] == ' ') --n;
    return {c.data(), n};
  }
  bool blank() const { return trimmed().empty(); }

  bool operator==(const Str&) const = default;
  bool operator==(std::string_view s) const { return view() == Str(s).view(); }
  // Code order of the blank-padded characters (blank sorts below digits
  // and letters).
  auto operator<=>(const Str& o) const {
    return std::lexicographical_compare_three_way(
        c.begin(), c.end(), o.c.begin(), o.c.end(),
        [](char a, char b) {
          return static_cast<unsigned char>(a) <=> static_cast<unsigned char>(b);
        });
  }
};

}  // namespace tolva
