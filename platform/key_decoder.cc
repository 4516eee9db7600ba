#include "platform/key_decoder.h"

#include <cstdlib>

#include "platform/key_codes.h"
#include "platform/key_meaning.h"

namespace tolva {
namespace {

// What one step of the scan found: `len` bytes making `key` (0 = no key);
// len 0 means the bytes end in the middle of something.
struct Token {
  size_t len = 0;
  int key = 0;
};

constexpr Token kUnfinished{};

bool IsFinal(unsigned char c) { return c >= 0x40 && c <= 0x7e; }

// A UTF-8 character at the front of `s`.
Token ScanUtf8(std::string_view s, bool settle) {
  unsigned char lead = s[0];
  size_t need;
  char32_t ch;
  if (lead >= 0xc2 && lead <= 0xdf) {
    need = 2, ch = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    need = 3, ch = lead & 0x0f;
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    need = 4, ch = lead & 0x07;
  } else {
    return {1, 0};  // not a lead byte
  }
  for (size_t i = 1; i < need; ++i) {
    if (i >= s.size()) return settle ? Token{s.size(), 0} : kUnfinished;
    unsigned char c = s[i];
    if ((c & 0xc0) != 0x80) return {i, 0};  // broken: drop what came so far
    ch = (ch << 6) | (c & 0x3f);
  }
  return {need, keys::TextKey(ch)};
}

// ESC [ ... at the front of `s`.
Token ScanCsi(std::string_view s, bool settle) {
  size_t i = 2;
  // The console's F1-F5: ESC [ [ A..E.
  if (i < s.size() && s[i] == '[') {
    if (i + 1 >= s.size()) return settle ? Token{s.size(), 0} : kUnfinished;
    char c = s[i + 1];
    if (c >= 'A' && c <= 'E') return {i + 2, kKeyF1 + (c - 'A')};
    return IsFinal(c) ? Token{i + 2, 0} : Token{i + 1, 0};
  }
  for (; i < s.size(); ++i) {
    unsigned char c = s[i];
    if (IsFinal(c)) {
      return {i + 1, keys::CsiKey(s.substr(2, i - 2), static_cast<char>(c))};
    }
    // Parameter and intermediate bytes go on; anything else cuts the
    // sequence off, and the scan goes on at that byte.
    if (c < 0x20 || c > 0x3f) return {i, 0};
  }
  return settle ? Token{s.size(), 0} : kUnfinished;
}

// ESC O ... at the front of `s`.
Token ScanSs3(std::string_view s, bool settle) {
  size_t i = 2;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  if (i >= s.size()) {
    if (!settle) return kUnfinished;
    // ESC O alone was Alt-O; with digits it is a broken sequence.
    return {s.size(), i == 2 ? keys::AltCharKey('O') : 0};
  }
  unsigned char c = s[i];
  if (IsFinal(c)) {
    return {i + 1, keys::Ss3Key(s.substr(2, i - 2), static_cast<char>(c))};
  }
  return {i, i == 2 ? keys::AltCharKey('O') : 0};
}

Token ScanKey(std::string_view s, bool settle);

// ESC and what follows it.
Token ScanEscape(std::string_view s, bool settle) {
  if (s.size() == 1) return settle ? Token{1, kKeyEsc} : kUnfinished;
  unsigned char c = s[1];
  if (c == '[') return ScanCsi(s, settle);
  if (c == 'O') return ScanSs3(s, settle);
  if (c == '\t') return {2, kKeyShiftTab};  // the console's Shift-Tab
  if (c == 0x1b) {
    // ESC before a whole sequence is Alt plus that key; before anything
    // else it is Alt-Esc, which has no code.
    if (s.size() == 2) return settle ? Token{2, 0} : kUnfinished;
    if (s[2] == '[' || s[2] == 'O') {
      Token inner = ScanEscape(s.substr(1), settle);
      if (inner.len == 0) return kUnfinished;
      return {inner.len + 1, keys::AltOf(inner.key)};
    }
    return {2, 0};
  }
  if (c >= 0x80) {
    Token inner = ScanUtf8(s.substr(1), settle);
    if (inner.len == 0) return kUnfinished;
    return {inner.len + 1, 0};  // Alt plus a non-ASCII character
  }
  if (c < 0x20 || c == 0x7f) return {2, 0};  // Alt-Enter, Alt-Backspace ...
  return {2, keys::AltCharKey(c)};
}

Token ScanKey(std::string_view s, bool settle) {
  unsigned char c = s[0];
  if (c == 0x1b) return ScanEscape(s, settle);
  if (c < 0x20 || c == 0x7f) return {1, keys::ControlByteKey(c)};
  if (c < 0x80) return {1, c};
  return ScanUtf8(s, settle);
}

}  // namespace

int EscDelayFromEnv(const char* value) {
  if (value == nullptr || *value == '\0') return kDefaultEscDelayMs;
  char* end = nullptr;
  long ms = std::strtol(value, &end, 10);
  if (*end != '\0' || ms < 0 || ms > 10000) return kDefaultEscDelayMs;
  return static_cast<int>(ms);
}

size_t DecodeKeys(std::string_view bytes, bool settle, std::vector<int>* keys) {
  size_t pos = 0;
  while (pos < bytes.size()) {
    Token t = ScanKey(bytes.substr(pos), settle);
    if (t.len == 0) break;
    if (t.key != 0) keys->push_back(t.key);
    pos += t.len;
  }
  return pos;
}

void KeyDecoder::Decode(int quiet_ms, std::vector<int>* keys) {
  size_t used = DecodeKeys(buffer_, quiet_ms >= esc_delay_ms_, keys);
  buffer_.erase(0, used);
}

}  // namespace tolva
