// The text console: 25 rows of 80 cells, each a code-page-437 character and
// a colour attribute (bits 0-3 foreground, 4-6 background, 7 blink).
//
// The screen services keep the cells in their own 80x25 buffer and hand the
// whole buffer to the console whenever the program is about to wait for the
// operator; the console shows it. Nothing but a Console implementation talks
// to the terminal.
#pragma once

#include <array>
#include <cstdint>

namespace tolva {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenCols = 80;

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 0x07;
  bool operator==(const Cell&) const = default;
};

using CellGrid = std::array<std::array<Cell, kScreenCols>, kScreenRows>;

// Cursor position is 1-based, as every screen position in this program.
struct CursorState {
  bool visible = false;
  int row = 1;
  int col = 1;
  bool operator==(const CursorState&) const = default;
};

class Console {
 public:
  virtual ~Console() = default;
  // Shows `grid` and the cursor. Implementations may send only what changed.
  virtual void Present(const CellGrid& grid, const CursorState& cursor) = 0;
};

}  // namespace tolva
