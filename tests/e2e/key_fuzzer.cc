#include "tests/e2e/key_fuzzer.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <random>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// How long a live program may take to answer the probe, and to settle
// after a batch (slow under the sanitizers, and with many tests at once).
constexpr int kProbeMs = 8000;
constexpr int kSettleMs = 3000;

constexpr std::string_view kTitles[] = {
    "ACCOUNTS RECEIVABLE PROGRAM", "MAIN MENU", "CHARGES BY DATE", "CHARGES",
    "CHARGES BY ACCOUNT", "CUSTOMERS", "CUSTOMER ACCOUNTS", "DESCRIPTIONS",
    "COMPANY FORMATS", "FORMAT RECORD", "ACCOUNT PAYMENTS", "CUSTOMER PAYMENTS",
    "PAYMENTS", "SINGLE ACCOUNT", "REPORTS", "DAILY REPORT", "STATEMENTS",
    "PRINT SMALL STATEMENTS", "LETTER SIZE STATEMENTS", "CUSTOMER LISTING",
    "CUSTOMER LABELS", "Program Stop", "Program Halt", "Printer Error"};

constexpr std::string_view kBoxChars[] = {"║", "═", "╔", "╗", "╚", "╝", "╠", "╣",
                                          "╦", "╩", "╬", "│", "─"};

// A batch: key names, and raw bytes written "hex:1b5b41".
using Batch = std::vector<std::string>;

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

class KeyGen {
 public:
  explicit KeyGen(unsigned seed) : rng_(seed) {}

  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::mt19937& rng() { return rng_; }

  // `n` keys, typed text counting as one key per character.
  Batch Next(int n) {
    Batch out;
    while (static_cast<int>(out.size()) < n) Add(&out);
    return out;
  }

 private:
  void Type(Batch* out, const std::string& text) {
    for (char c : text) out->push_back(CharKey(c));
  }
  std::string Digits(int lo, int hi) {
    std::string s;
    for (int i = Pick(lo, hi); i > 0; --i) s += static_cast<char>('0' + Pick(0, 9));
    return s;
  }

  void Add(Batch* out) {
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
  void AddToken(Batch* out) {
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
  void AddRaw(Batch* out) {
    static const char* kRaw[] = {"\xc3\xa9", "\xc3\xbc", "\xe2\x95\x94", "\xc2\xbd", "\xe2\x96\x91",
                                 "\x01",     "\x07",     "\x1f",         "\x7f",     "\xff",
                                 "\x80",     "\xc3",     "\x1b[",        "\x1b[99~", "\x1bO",
                                 "\x1b[1;5", "\x00"};
    const char* bytes = kRaw[Pick(0, sizeof kRaw / sizeof kRaw[0] - 1)];
    out->push_back(Hex(std::string_view(bytes, *bytes ? std::char_traits<char>::length(bytes) : 1)));
  }

  std::mt19937 rng_;
};

void Send(TmuxSession& tmux, const Batch& batch) {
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

// Waits until two captures in a row agree (or the program ended); the last.
std::string Settle(TmuxSession& tmux) {
  const auto deadline = Clock::now() + milliseconds(kSettleMs);
  std::string last = tmux.Capture();
  while (Clock::now() < deadline) {
    std::this_thread::sleep_for(milliseconds(40));
    std::string now = tmux.Capture();
    if (now == last) break;
    last = std::move(now);
  }
  return last;
}

std::string Join(const std::deque<Batch>& batches) {
  std::string out;
  for (const Batch& b : batches) {
    for (const std::string& k : b) out += k + " ";
    out += "| ";
  }
  return out;
}

}  // namespace

std::set<std::string> TitlesOn(const std::string& screen) {
  std::set<std::string> found;
  std::string segment;
  auto flush = [&] {
    size_t a = segment.find_first_not_of(' ');
    size_t b = segment.find_last_not_of(' ');
    if (a != std::string::npos) {
      std::string_view text = std::string_view(segment).substr(a, b - a + 1);
      for (std::string_view t : kTitles) {
        if (t == text) found.emplace(t);
      }
    }
    segment.clear();
  };
  for (size_t i = 0; i < screen.size();) {
    bool box = false;
    for (std::string_view c : kBoxChars) {
      if (screen.compare(i, c.size(), c) == 0) {
        flush();
        i += c.size();
        box = true;
        break;
      }
    }
    if (box) continue;
    if (screen[i] == '\n') {
      flush();
    } else {
      segment += screen[i];
    }
    ++i;
  }
  flush();
  return found;
}

FuzzOutcome RunRandomKeys(const std::string& dir, const FuzzLimits& limits) {
  FuzzOutcome out;
  KeyGen gen(limits.seed);
  const auto deadline = Clock::now() + std::chrono::duration<double>(limits.seconds);
  std::unique_ptr<TolvaApp> app;
  std::deque<Batch> recent;  // the last batches, for the failure report
  auto fail = [&](const std::string& what, const std::string& screen) {
    out.failure = what + " (seed " + std::to_string(limits.seed) + ", batch " +
                  std::to_string(out.batches) + ")\nlast keys: " + Join(recent) +
                  "\nscreen:\n" + screen + "\nTOLVA.ERR:\n" + ReadFileBytes(dir + "/TOLVA.ERR");
  };
  // An ended program must have ended with status 0.
  auto ended_well = [&](const std::string& screen) {
    int status = app->tmux().ExitStatus();
    if (status != 0) fail("the program ended with status " + std::to_string(status), screen);
    app.reset();
    return status == 0;
  };

  while (out.batches < limits.max_batches && Clock::now() < deadline) {
    if (!app) {
      app = std::make_unique<TolvaApp>(dir);
      ++out.starts;
      if (!app->ok() || !app->ToMainMenu()) {
        fail("the program did not come up", app->ok() ? app->tmux().Capture() : "");
        break;
      }
      out.screens.insert("ACCOUNTS RECEIVABLE PROGRAM");  // the title just passed
      // A random path into the menus: an item of the main menu, and maybe
      // one of the sub-menu it opens.
      Batch path(gen.Pick(0, 10), "Down");
      path.push_back("Enter");
      if (gen.Pick(0, 1)) {
        path.insert(path.end(), gen.Pick(0, 3), "Down");
        path.push_back("Enter");
      }
      Send(app->tmux(), path);
      out.keys_sent += static_cast<long>(path.size());
    }
    Batch batch = gen.Next(gen.Pick(3, 40));
    recent.push_back(batch);
    if (recent.size() > 4) recent.pop_front();
    const std::string before = Settle(app->tmux());
    Send(app->tmux(), batch);
    out.keys_sent += static_cast<long>(batch.size());
    ++out.batches;

    std::string screen = Settle(app->tmux());
    for (const std::string& t : TitlesOn(screen)) out.screens.insert(t);
    if (app->tmux().Dead()) {
      if (!ended_well(screen)) break;
      continue;
    }
    // A batch that changed the screen showed the program working; one that
    // did not may have met only keys that change nothing, or a program that
    // stopped answering: the probe tells. Every few batches it runs anyway,
    // for a program that stopped half-way through a batch.
    if (screen != before && out.batches % 4 != 0) continue;
    app->tmux().SendKey("C-]");
    ++out.keys_sent;
    if (!app->tmux().WaitForChange(screen, kProbeMs) && !app->tmux().Dead()) {
      fail("the program no longer answers: Ctrl-] changed nothing in " +
               std::to_string(kProbeMs) + " ms",
           screen);
      break;
    }
    if (app->tmux().Dead() && !ended_well(app->tmux().Capture())) break;
  }
  // Leave the program the way an operator would: Ctrl-] until it ends.
  for (int i = 0; app && out.failure.empty() && i < 30; ++i) {
    std::string screen = Settle(app->tmux());
    if (app->tmux().Dead()) {
      ended_well(screen);
      break;
    }
    app->tmux().SendKey("C-]");
    app->tmux().WaitForChange(screen, kProbeMs);
  }
  if (app && out.failure.empty()) fail("Ctrl-] did not end the program", app->tmux().Capture());
  return out;
}

}  // namespace tolva::e2e
