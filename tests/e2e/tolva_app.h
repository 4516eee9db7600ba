// The real program in tmux, the one driver of the end-to-end tests: over a
// data directory of the test's own and with one fixed date, how a test
// starts it (directly or through a wrapper command such as prlimit), gives
// it keys, waits for what a person would see (waits that poll and say what
// they saw when they time out), finds its way through the menus and leaves
// it; and small helpers over the files of that directory.
//
// Positions are 1-based (rows 1-25, columns 1-80), as the layouts give them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace tolva::e2e {

// The program under test.
std::string TolvaBinary();

// Every run here has this date for today (TOLVA_TODAY), written YYYY-MM-DD,
// and as a day number: 3/15/91.
inline constexpr const char* kTodayIso = "1991-03-15";
int32_t TodayDayNumber();

struct AppOptions {
  std::vector<std::string> env = {};     // extra "NAME=value"
  std::vector<std::string> prefix = {};  // a command the program is started through
  int cols = 80;
  int rows = 25;
  // The printer file in the directory (TOLVA_PRINTER); empty: the
  // program's own default, PRINTER.TXT there.
  std::string printer_file;
};

// Runs of the program with `dir` as its current directory. Check ok().
class TolvaApp {
 public:
  enum class Launch { kNow, kLater };
  // Starts the program at once, or with kLater only at Start().
  explicit TolvaApp(const std::string& dir, const AppOptions& options = {},
                    Launch launch = Launch::kNow);
  TolvaApp(const TolvaApp&) = delete;
  TolvaApp& operator=(const TolvaApp&) = delete;

  // Starts the program (again) in the directory; an earlier run must have
  // ended.
  ::testing::AssertionResult Start();
  bool ok() const { return tmux_ && tmux_->ok(); }
  TmuxSession& tmux() { return *tmux_; }
  TmuxSession* operator->() { return tmux_.get(); }
  const std::string& dir() const { return dir_; }
  std::string Path(std::string_view file) const { return dir_ + "/" + std::string(file); }

  // Keys by tmux name, in one go ("Escape" goes on its own).
  void Keys(std::initializer_list<std::string_view> names) { tmux_->SendKeys(names); }
  // Text as typed (UTF-8).
  void Type(std::string_view text) { tmux_->SendLiteral(text); }
  // Types `text` and completes the field with Enter.
  void Enter(std::string_view text);

  // Waits until `text` is on the screen.
  ::testing::AssertionResult Await(std::string_view text, int timeout_ms = 10000);
  // Waits until row `row` holds `text` from column `col` on.
  ::testing::AssertionResult AwaitAt(int row, int col, std::string_view text,
                                     int timeout_ms = 10000);
  // Waits until `text` is no longer on the screen.
  ::testing::AssertionResult AwaitGone(std::string_view text, int timeout_ms = 10000);
  // Waits until the bell count is above `before`.
  ::testing::AssertionResult AwaitBell(int before, int timeout_ms = 5000);
  // Waits until the cursor is on row `row` between columns `col` and
  // `last_col` (just `col` when omitted).
  ::testing::AssertionResult AwaitCursor(int row, int col, int last_col = 0,
                                         int timeout_ms = 5000);
  // Waits until `text` shows at (row, col) with every cell in `attr`.
  ::testing::AssertionResult AwaitCells(int row, int col, std::string_view text, uint8_t attr,
                                        int timeout_ms = 5000);
  // Waits for the program to end with `status`.
  ::testing::AssertionResult AwaitExit(int status, int timeout_ms = 10000);

  // `width` characters of row `row` from column `col`.
  std::string TextAt(int row, int col, int width);
  // The cursor as (row, column).
  std::pair<int, int> Cursor();

  // The printer file (empty when there is none).
  std::string Printed() const;
  // Waits until the printer file holds at least `size` bytes; what it
  // holds then. (A printout that runs on past its size shows in a
  // comparison of the whole file once the program has ended.)
  std::string AwaitPrinted(size_t size, int timeout_ms = 15000) const;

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
  std::string dir_;
  AppOptions options_;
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
// Writes `bytes` as the whole of the file at `path`; false when it cannot.
bool WriteFileBytes(const std::string& path, const std::string& bytes);
// Names of the files that differ between the two (added, removed or changed).
std::vector<std::string> ChangedFiles(const DirBytes& before, const DirBytes& after);

// Copies the files of `from` (no sub-directories) into `to`.
void CopyFiles(const std::string& from, const std::string& to);

}  // namespace tolva::e2e
