/*
 * Decodes UTF-8 one character at a time and turns it into code-page bytes. NextUtf8 moves the
 * offset only on success, so its callers can tell where the bad bytes start. CodePageFromUtf8
 * looks characters up in a reverse table built from Cp437ToUnicode.
 */
#include "platform/utf8.h"

#include <unordered_map>

#include "platform/cp437.h"

namespace tolva {

bool NextUtf8(std::string_view text, size_t* at, char32_t* ch) {
  const size_t i = *at;
  if (i >= text.size()) return false;
  const auto lead = static_cast<unsigned char>(text[i]);
  if (lead < 0x80) {
    *ch = lead;
    *at = i + 1;
    return true;
  }
  const int more = (lead >> 5) == 0x6 ? 1 : (lead >> 4) == 0xE ? 2 : (lead >> 3) == 0x1E ? 3 : -1;
  // The last continuation byte must lie inside the text: a two-byte lead at offset 2 of 3 gives 3
  // >= 3 and is refused.
  if (more < 0 || i + more >= text.size()) return false;
  // Keeps the lead's payload bits: for E2 82 AC the mask 0x0F leaves 2, and the loop builds
  // 0x20AC.
  char32_t cp = lead & (0x3F >> more);
  for (int k = 1; k <= more; ++k) {
    const auto next = static_cast<unsigned char>(text[i + k]);
    if ((next & 0xC0) != 0x80) return false;
    cp = cp << 6 | (next & 0x3F);
  }
  // The least value each length may carry: C0 AF decodes to 0x2F, below 0x80, so it is overlong.
  constexpr char32_t kLeast[] = {0, 0x80, 0x800, 0x10000};
  if (cp < kLeast[more] || (cp >= 0xD800 && cp <= 0xDFFF) || cp > 0x10FFFF) return false;
  *ch = cp;
  *at = i + more + 1;
  return true;
}

size_t FirstNotUtf8(std::string_view text) {
  size_t at = 0;
  char32_t ch;
  while (at < text.size()) {
    // ASCII runs are the common case: skip them without decoding.
    if (static_cast<unsigned char>(text[at]) < 0x80) {
      ++at;
      continue;
    }
    if (!NextUtf8(text, &at, &ch)) return at;
  }
  return at;
}

bool CodePageFromUtf8(std::string_view utf8, std::string* out, std::string* bad) {
  static const std::unordered_map<char32_t, char> codes = [] {
    std::unordered_map<char32_t, char> m;
    // From 1: code 0 shows as a blank, and a blank is read as 32.
    for (int c = 1; c < 256; ++c)
      m.emplace(Cp437ToUnicode(static_cast<uint8_t>(c)), static_cast<char>(c));
    return m;
  }();
  out->clear();
  out->reserve(utf8.size());
  for (size_t at = 0; at < utf8.size();) {
    const size_t from = at;
    char32_t ch;
    if (!NextUtf8(utf8, &at, &ch)) {
      *bad = utf8.substr(from, 1);
      return false;
    }
    if (ch >= 0x20 && ch < 0x7F) {
      out->push_back(static_cast<char>(ch));
      continue;
    }
    // A raw tab gets this far and is refused, as the table holds the picture of that code instead.
    const auto found = codes.find(ch);
    if (found == codes.end()) {
      *bad = utf8.substr(from, at - from);
      return false;
    }
    out->push_back(found->second);
  }
  return true;
}

}  // namespace tolva
