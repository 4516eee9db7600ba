// The real program in tmux, over a data directory of the test's own and with
// a fixed date: how a test starts it (directly or through a wrapper command
// such as prlimit), gets past the title, finds its way through the menus and
// leaves it; and small helpers over the files of that directory.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace tolva::e2e {

// The program under test.
std::string TolvaBinary();

// Every run here has this date for today (TOLVA_TODAY), written YYYY-MM-DD,
// and as a day number.
inline constexpr const char* kTodayIso = "2026-12-22";
int32_t TodayDayNumber();

struct AppOptions {
  std::vector<std::string> env;     // extra "NAME=value"
  std::vector<std::string> prefix;  // a command the program is started through
  int cols = 80;
  int rows = 25;
};

// One run of the program with `dir` as its current directory. Check ok().
class TolvaApp {
 public:
  explicit TolvaApp(const std::string& dir, const AppOptions& options = {});

  bool ok() const { return tmux_->ok(); }
  TmuxSession& tmux() { return *tmux_; }
  TmuxSession* operator->() { return tmux_.get(); }

  // Waits for the title screen and leaves it with Enter; true once the
  // main menu is up.
  bool ToMainMenu(int timeout_ms = 10000);
  // From a menu: the item found by typing `letter` `times` times, chosen
  // with Enter; true once `expect` is on screen.
  bool Choose(char letter, int times, std::string_view expect, int timeout_ms = 10000);
  // From the main menu to " Apply Payments " on the payments menu,
  // highlighted but not chosen; true once there.
  bool ToApplyPayments(int timeout_ms = 10000);
  // True when " Payment Entries " carries the payments menu's highlight.
  bool FirstPaymentItemHighlighted();
  // After Apply Payments was chosen: true once the posting window has come
  // and gone and the payments menu is back.
  bool WaitForPostingDone(int timeout_ms);
  // From the main menu: a whole posting run, back to the main menu.
  bool ApplyPayments(int timeout_ms = 120000);
  // From the main menu: Quit. True when the program ended with status 0.
  bool Quit(int timeout_ms = 10000);
  // Waits for the end of the program; its exit status, or -1 if it is
  // still running after the timeout.
  int Finish(int timeout_ms = 10000);

 private:
  std::unique_ptr<TmuxSession> tmux_;
};

// The keys that add one charge through the form from the charges-by-date
// table: Ins, today's date kept, the customer number, the reference, the
// first description of the pick list, the amount. (Key names: a reference
// such as "F1" would be sent as a function key.)
std::vector<std::string> ChargeKeys(std::string_view cusno, std::string_view ref,
                                    std::string_view amount);

// Every file of `dir` with its bytes, by name.
using DirBytes = std::map<std::string, std::string>;
DirBytes ReadDirBytes(const std::string& dir);
std::string ReadFileBytes(const std::string& path);
// Names of the files that differ between the two (added, removed or changed).
std::vector<std::string> ChangedFiles(const DirBytes& before, const DirBytes& after);

// Copies the files of `from` (no sub-directories) into `to`.
void CopyFiles(const std::string& from, const std::string& to);

}  // namespace tolva::e2e
