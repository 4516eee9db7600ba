// Checks of the screen and of the printer for the end-to-end tests: cells
// with their colours, double-line frames with their titles, printouts
// compared line by line, and builders of expected printout lines. Every
// check gives the reason when it fails.
//
// Positions are 1-based (rows 1-25, columns 1-80), as the layouts give them.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tests/e2e/tmux_session.h"

namespace tolva::e2e {

using Cells = std::vector<std::vector<TmuxCell>>;

// The characters of a UTF-8 text, one string each.
std::vector<std::string> Utf8Chars(std::string_view text);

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

// An expected screen line: `length` characters, blanks with each text
// (UTF-8) put at its 1-based column.
std::string ScreenLine(int length, std::initializer_list<std::pair<int, std::string_view>> texts);

// Expected printout lines.
// Exactly `length` characters: blanks, with each text (any bytes) put at
// its 1-based column.
std::string PrintLine(int length, std::initializer_list<std::pair<int, std::string_view>> texts);
// `text` cut or blank-padded on the right to `width`.
std::string Pad(std::string_view text, int width);
// `text` right-aligned in `width` (a formatted number with its sign
// position: "15.00 ", "20.00-").
std::string Right(std::string_view text, int width);

}  // namespace tolva::e2e
