// Where a window without a fixed position opens: just below and to the
// right of the field or menu item the operator used last, when it fits
// there; otherwise above it or to its left, or centred when it fits on
// neither side.
#pragma once

namespace tolva {

struct WindowPlace {
  int row = 1;  // screen row and column of the top-left cell
  int col = 1;
  bool operator==(const WindowPlace&) const = default;
};

// The default placement of a window of `rows` x `cols` next to the last
// active field area at (`row`, `col`), `width` characters wide.
WindowPlace DefaultPlacement(int row, int col, int width, int rows, int cols);

}  // namespace tolva
