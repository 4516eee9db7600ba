// The 80x25 cell buffer between the procedures and the console, and the
// drawing primitives every other part of the screen services uses. Only
// the console's Present reads it out; tests read it as text.
//
// Positions are 1-based (row 1..25, column 1..80); what falls off the
// screen is not drawn, and reads there as blank.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/console.h"

namespace tolva {

// A box that shows over everything (stop, halt, device error): where it
// stands and its colour.
struct BoxSpec {
  int row, col, rows, cols;
  uint8_t colour;
};

class CellBuffer {
 public:
  static bool OnScreen(int row, int col) {
    return row >= 1 && row <= kScreenRows && col >= 1 && col <= kScreenCols;
  }
  // The cell at a position on the screen.
  Cell& at(int row, int col) { return grid[row - 1][col - 1]; }
  const Cell& at(int row, int col) const { return grid[row - 1][col - 1]; }

  // Draws `text` from (row, col) in `attr`; a NUL leaves its cell alone.
  // Cells off the screen or beyond `max_col` are not drawn.
  void PutText(int row, int col, std::string_view text, uint8_t attr,
               int max_col = kScreenCols);
  void SetAttrs(int row, int col, int rows, int cols, uint8_t attr);
  void Fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr);
  // The characters of `width` cells from (row, col).
  std::string ReadText(int row, int col, int width) const;
  // The cells of an area, row by row, and putting them back.
  std::vector<Cell> Save(int row, int col, int rows, int cols) const;
  void Restore(int row, int col, int rows, int cols, const std::vector<Cell>& saved);
  // A double-line frame; with `fill` the inside is blanked in `attr`,
  // otherwise it is left alone. Rows listed in `dividers` (relative to the
  // frame, 0 = none) carry a divider with T-junctions.
  void DrawFrame(int row, int col, int rows, int cols, uint8_t attr, bool fill,
                 std::span<const int8_t> dividers = {});
  // `text` centred in the `width` cells from `col`.
  void PutCentred(int row, int col, int width, std::string_view text, uint8_t attr);
  // A box over everything: a blanked frame with `title` in its top border.
  void DrawBox(const BoxSpec& box, std::string_view title);
  // `text` centred on row `row` (counted from 1 in the box) inside the box.
  void PutInBox(const BoxSpec& box, int row, std::string_view text) {
    PutCentred(box.row + row - 1, box.col + 2, box.cols - 4, text, box.colour);
  }

  CellGrid grid{};
};

}  // namespace tolva
