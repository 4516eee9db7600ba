// What the walkthrough of the real program needs: the program in a private
// tmux server in a fresh working directory of its own (removed afterwards),
// with a fixed date and the printer pointed at a file there; checks of the
// screen (text, cells with their colours) and of the printer file that
// show the screen or the first differing line when they fail; builders of
// expected printout lines; SQL on the data files as another tool would
// write them.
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
#include <vector>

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
  ::testing::AssertionResult Await(std::string_view text, int timeout_ms = 5000);
  // Waits until row `row` holds `text` from column `col` on.
  ::testing::AssertionResult AwaitAt(int row, int col, std::string_view text,
                                     int timeout_ms = 5000);
  // Waits until `text` is no longer on the screen.
  ::testing::AssertionResult AwaitGone(std::string_view text, int timeout_ms = 5000);
  // Waits until the bell count is above `before`.
  ::testing::AssertionResult AwaitBell(int before, int timeout_ms = 3000);
  // Waits until the cursor is at (row, col).
  ::testing::AssertionResult AwaitCursor(int row, int col, int timeout_ms = 3000);
  // Waits until `text` shows at (row, col) with every cell in `attr`.
  ::testing::AssertionResult AwaitCells(int row, int col, std::string_view text, uint8_t attr,
                                        int timeout_ms = 3000);
  // Waits for the program to end with `status`.
  ::testing::AssertionResult AwaitExit(int status, int timeout_ms = 5000);

  // `width` characters of row `row` from column `col`.
  std::string TextAt(int row, int col, int width);
  // The cursor as (row, column).
  std::pair<int, int> Cursor();

  // The printer file (empty when there is none).
  std::string Printed() const;
  // Waits until the printer file holds at least `size` bytes and then
  // until it stops growing; what it holds.
  std::string AwaitPrinted(size_t size, int timeout_ms = 10000) const;

 private:
  std::string dir_;
  std::unique_ptr<TmuxSession> tmux_;
};

using Cells = std::vector<std::vector<TmuxCell>>;

// `text` (UTF-8, a cell per character) at (row, col), every cell in `attr`.
::testing::AssertionResult TextWithAttr(const Cells& cells, int row, int col,
                                        std::string_view text, uint8_t attr);
// Every cell of the rectangle in `attr`.
::testing::AssertionResult AreaAttr(const Cells& cells, int top, int left, int bottom,
                                    int right, uint8_t attr);
// A double-line box with corners (top, left) and (bottom, right) in `attr`:
// the corners, the lines next to them and the sides of the second row.
::testing::AssertionResult DoubleBox(const Cells& cells, int top, int left, int bottom,
                                     int right, uint8_t attr);
// A window as its layout gives it: the double-line frame and the title.
struct Frame {
  int top, left, bottom, right;  // the corners on the screen
  uint8_t border;
  int title_row, title_col;
  const char* title;
  uint8_t title_attr;
};
::testing::AssertionResult Framed(const Cells& cells, const Frame& frame);

// Equal printouts, or the first line that differs, with CR, LF and the
// other control bytes shown as escapes.
::testing::AssertionResult SamePrintout(const std::string& actual, const std::string& expected);

// Expected printout lines.
// Exactly `length` characters: blanks, with each text (any bytes) put at
// its 1-based column.
std::string PrintLine(int length, std::initializer_list<std::pair<int, std::string_view>> texts);
// `text` cut or blank-padded on the right to `width`.
std::string Pad(std::string_view text, int width);
// `text` right-aligned in `width` (a formatted number with its sign
// position: "15.00 ", "20.00-").
std::string Right(std::string_view text, int width);

// SQL on a data file through SQLite, as another tool would do it.
// A blob literal of `bytes`, blank-padded or cut to `width`.
std::string SqlBlob(std::string_view bytes, int width);
::testing::AssertionResult SqlExec(const std::string& path, const std::string& sql);
// Each row's columns joined by '|'; blobs and texts as their bytes.
std::vector<std::string> SqlRows(const std::string& path, const std::string& sql);

}  // namespace tolva::e2e
