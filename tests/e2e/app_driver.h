// The real program for the end-to-end tests, in a private tmux server: a
// fresh working directory of its own (removed afterwards), a fixed date and
// the printer pointed at a file in that directory; keys in, the screen and
// the printer file out, with waits that poll and say what they saw when
// they time out.
//
// Positions are 1-based (rows 1-25, columns 1-80), as the layouts give them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "tests/e2e/tmux_session.h"

namespace tolva::e2e {

// The date the program takes as today (TOLVA_TODAY): 3/15/91.
inline constexpr const char* kWalkToday = "1991-03-15";
// The printer file in the working directory (TOLVA_PRINTER).
inline constexpr const char* kPrinterFile = "PRINTOUT.TXT";

class AppDriver {
 public:
  // Makes the working directory; nothing runs yet.
  AppDriver();
  // Ends the server and removes the directory.
  ~AppDriver();
  AppDriver(const AppDriver&) = delete;
  AppDriver& operator=(const AppDriver&) = delete;

  // Starts `tolva` in the directory; an earlier run must have ended.
  ::testing::AssertionResult Start();
  TmuxSession& tmux() { return *tmux_; }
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

 private:
  std::string dir_;
  std::unique_ptr<TmuxSession> tmux_;
};

}  // namespace tolva::e2e
