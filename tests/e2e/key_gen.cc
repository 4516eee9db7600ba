#include "tests/e2e/key_gen.h"

#include <cstdio>
#include <string_view>

namespace tolva::e2e {
namespace {

std::string Hex(std::string_view bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string out = "hex:";
  for (unsigned char c : bytes) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// One character as the terminal sends it. Letters and digits go by name;
// anything else as bytes, since tmux reads some (";", "-", "{") as syntax.
std::string CharKey(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
    return std::string(1, c);
  }
  if (c == ' ') return "Space";
  return Hex(std::string_view(&c, 1));
}

}  // namespace

KeyBatch KeyGen::Next(int n) {
  KeyBatch out;
  while (static_cast<int>(out.size()) < n) Add(&out);
  return out;
}

void KeyGen::Type(KeyBatch* out, const std::string& text) {
  for (char c : text) out->push_back(CharKey(c));
}

std::string KeyGen::Digits(int lo, int hi) {
  std::string s;
  for (int i = Pick(lo, hi); i > 0; --i) s += static_cast<char>('0' + Pick(0, 9));
  return s;
}

void KeyGen::Add(KeyBatch* out) {
  // Weights in tenths: the keys screens use most come first.
  static const std::pair<const char*, int> kNamed[] = {
      {"Enter", 140},  {"Escape", 45},  {"Down", 60},    {"Up", 50},       {"Left", 15},
      {"Right", 15},   {"PPage", 20},   {"NPage", 20},   {"IC", 30},       {"DC", 20},
      {"Home", 10},    {"End", 10},     {"Tab", 20},     {"BTab", 10},     {"BSpace", 20},
      {"Space", 15},   {"C-j", 20},     {"C-Enter", 10}, {"C-]", 8},       {"C-PPage", 10},
      {"C-NPage", 10}, {"C-Home", 5},   {"C-End", 5},    {"S-Enter", 3},   {"M-Enter", 3},
      {"C-Escape", 3}, {"C-\\", 3},     {"KPEnter", 3},  {"S-Tab", 2},     {"S-Up", 2},
  };
  enum Other { kLetter, kDigit, kPunct, kFKey, kAlt, kCtrl, kCtrlC, kToken, kRaw, kCount };
  static const int kOtherWeights[kCount] = {80, 80, 20, 12, 10, 12, 1, 60, 6};
  int total = 0;
  for (const auto& [name, w] : kNamed) total += w;
  for (int w : kOtherWeights) total += w;
  int r = Pick(0, total - 1);
  for (const auto& [name, w] : kNamed) {
    if (r < w) {
      out->push_back(name);
      return;
    }
    r -= w;
  }
  int kind = 0;
  while (r >= kOtherWeights[kind]) r -= kOtherWeights[kind++];
  static const char kPunctuation[] = "./-,()*+=!@#$%&?<>[]{}|`~:;'\"^_\\";
  switch (kind) {
    case kLetter:
      out->push_back(std::string(1, static_cast<char>((Pick(0, 1) ? 'a' : 'A') + Pick(0, 25))));
      break;
    case kDigit:
      out->push_back(std::string(1, static_cast<char>('0' + Pick(0, 9))));
      break;
    case kPunct:
      out->push_back(CharKey(kPunctuation[Pick(0, sizeof kPunctuation - 2)]));
      break;
    case kFKey:
      out->push_back("F" + std::to_string(Pick(1, 12)));
      break;
    case kAlt:
      out->push_back(std::string("M-") + static_cast<char>('a' + Pick(0, 25)));
      break;
    case kCtrl: {
      char c;
      do c = static_cast<char>('a' + Pick(0, 25));
      while (c == 'c');
      out->push_back(std::string("C-") + c);
      break;
    }
    case kCtrlC:
      out->push_back("C-c");
      break;
    case kToken:
      AddToken(out);
      break;
    default:
      AddRaw(out);
      break;
  }
}

// Text an operator would type into the forms, and some that overflows.
void KeyGen::AddToken(KeyBatch* out) {
  switch (Pick(0, 6)) {
    case 0: {  // a customer number, known or not
      char no[8];
      std::snprintf(no, sizeof no, "%05d", Pick(0, 3) ? Pick(1, 12) : Pick(13, 99999));
      Type(out, no);
      break;
    }
    case 1:  // an amount
      Type(out, Digits(1, 4) + "." + Digits(2, 2) + (Pick(0, 5) ? "" : "-"));
      break;
    case 2:  // an amount below the posting minimum
      Type(out, "0." + Digits(2, 2));
      break;
    case 3:  // an amount too wide for its picture
      Type(out, Digits(9, 14));
      break;
    case 4: {  // a date, valid or not
      char date[16];
      std::snprintf(date, sizeof date, "%02d/%02d/%02d", Pick(0, 13), Pick(0, 32), Pick(0, 99));
      Type(out, Pick(0, 1) ? date : std::string(date).erase(5, 1).erase(2, 1));
      break;
    }
    default: {  // a word, sometimes longer than any field
      std::string word;
      for (int i = Pick(1, Pick(0, 3) ? 8 : 80); i > 0; --i) {
        word += static_cast<char>('A' + Pick(0, 25));
      }
      Type(out, word);
      break;
    }
  }
}

// Bytes no key name gives: code-page characters as UTF-8, control
// bytes, bytes that are not UTF-8, broken escape sequences.
void KeyGen::AddRaw(KeyBatch* out) {
  static const char* kRaw[] = {"\xc3\xa9", "\xc3\xbc", "\xe2\x95\x94", "\xc2\xbd", "\xe2\x96\x91",
                               "\x01",     "\x07",     "\x1f",         "\x7f",     "\xff",
                               "\x80",     "\xc3",     "\x1b[",        "\x1b[99~", "\x1bO",
                               "\x1b[1;5", "\x00"};
  const char* bytes = kRaw[Pick(0, sizeof kRaw / sizeof kRaw[0] - 1)];
  out->push_back(Hex(std::string_view(bytes, *bytes ? std::char_traits<char>::length(bytes) : 1)));
}

void SendBatch(TmuxSession& tmux, const KeyBatch& batch) {
  std::vector<std::string> names;
  for (const std::string& key : batch) {
    if (key.rfind("hex:", 0) == 0) {
      tmux.SendKeys(names);
      names.clear();
      tmux.SendHex(key.substr(4));
    } else {
      names.push_back(key);
    }
  }
  tmux.SendKeys(names);
}

}  // namespace tolva::e2e
