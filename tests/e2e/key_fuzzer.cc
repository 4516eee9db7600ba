#include "tests/e2e/key_fuzzer.h"

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <string_view>
#include <thread>
#include <vector>

#include "tests/e2e/key_gen.h"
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

std::string Join(const std::deque<KeyBatch>& batches) {
  std::string out;
  for (const KeyBatch& b : batches) {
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
  std::deque<KeyBatch> recent;  // the last batches, for the failure report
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
      KeyBatch path(gen.Pick(0, 10), "Down");
      path.push_back("Enter");
      if (gen.Pick(0, 1)) {
        path.insert(path.end(), gen.Pick(0, 3), "Down");
        path.push_back("Enter");
      }
      SendBatch(app->tmux(), path);
      out.keys_sent += static_cast<long>(path.size());
    }
    KeyBatch batch = gen.Next(gen.Pick(3, 40));
    recent.push_back(batch);
    if (recent.size() > 4) recent.pop_front();
    const std::string before = Settle(app->tmux());
    SendBatch(app->tmux(), batch);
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
