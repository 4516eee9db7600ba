/*
 * Fits, upper-cases and trims text byte by byte, counting one char as one cell.
 */
#include <string>
#include <string_view>

#include "screen/screen.h"

namespace tolva {

std::string Centre(std::string_view text, size_t width) {
  if (text.size() >= width) return std::string(text.substr(0, width));
  // An odd spare blank goes to the right.
  const size_t left = (width - text.size()) / 2;
  std::string out(left, ' ');
  out += text;
  // For "ab" in width 5, left is 1 and this adds the 2 blanks on the right.
  out.resize(width, ' ');
  return out;
}

std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string_view TrimRight(std::string_view text) {
  size_t n = text.size();
  while (n > 0 && text[n - 1] == ' ') --n;
  // The result points into the caller's text, which must outlive it.
  return text.substr(0, n);
}

}  // namespace tolva
