/*
 * Chooses row and column independently, each from the space on either side of the area.
 */
#include "screen/placement.h"

#include "platform/console.h"

namespace tolva {

WindowPlace DefaultPlacement(int row, int col, int width, int rows, int cols) {
  WindowPlace p;
  if (kScreenRows - row >= rows) {
    p.row = row + 1;
  } else if (row - 1 < rows) {
    p.row = (kScreenRows - rows) / 2 + 1;
  } else {
    p.row = row - rows;
  }
  if (kScreenCols + 1 - col - width >= cols) {
    p.col = col + width;
  } else if (col < cols) {
    p.col = (kScreenCols - cols) / 2 + 1;
  } else {
    // The right edge lands on `col` itself: col 70 with cols 30 gives 41..70.
    p.col = col - cols + 1;
  }
  return p;
}

}  // namespace tolva
