// The public cell services of the screen: reading the buffer, the cursor,
// blanking and scrolling areas, and the overlay of the boxes.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "screen/screen_impl.h"

namespace tolva {

// The colour for new blanks: the default colour if one is set, else that of the top window, else
// 0x07.
uint8_t Screen::Impl::BlankAttr() const {
  if (default_attr >= 0) return static_cast<uint8_t>(default_attr);
  if (const Window* w = top()) return static_cast<uint8_t>(w->def->attr);
  return 0x07;
}

Overlay::Overlay(Screen::Impl& s, const BoxSpec& box)
    : s_(s), row_(box.row), col_(box.col), rows_(box.rows), cols_(box.cols),
      saved_(s.cells.Save(box.row, box.col, box.rows, box.cols)), cursor_(s.cursor) {
  s_.cursor.visible = false;
}

Overlay::~Overlay() {
  s_.cells.Restore(row_, col_, rows_, cols_, saved_);
  s_.cursor = cursor_;
}

// --- the public cell services ------------------------------------------------

const CellGrid& Screen::cells() const { return impl_->cells.grid; }

std::vector<std::string> Screen::Lines() const {
  std::vector<std::string> out;
  for (int r = 1; r <= kScreenRows; ++r) out.push_back(Line(r));
  return out;
}

std::string Screen::Line(int row) const { return impl_->cells.ReadText(row, 1, kScreenCols); }

Cell Screen::At(int row, int col) const {
  return CellBuffer::OnScreen(row, col) ? impl_->cells.grid[row - 1][col - 1] : Cell{};
}

CursorState Screen::cursor() const { return impl_->cursor; }

void Screen::Present() { impl_->platform.console->Present(impl_->cells.grid, impl_->cursor); }

void Screen::CursorOff() { impl_->cursor.visible = false; }

void Screen::PlaceCursor(int row, int col) { impl_->cursor = CursorState{true, row, col}; }

void Screen::SetDefaultColor(int fg, int bg) {
  // Background in the high four bits, foreground in the low four: 7 on 1 gives 0x17. The mask
  // keeps the result at 0 or above, since a negative value means that no default is set.
  impl_->default_attr = ((bg << 4) | (fg & 0x0F)) & 0xFF;
}

void Screen::CancelDefaultColor() { impl_->default_attr = -1; }

void Screen::Impl::Blank(int row, int col, int rows, int cols) {
  if (default_attr >= 0) {
    cells.Fill(row, col, rows, cols, ' ', static_cast<uint8_t>(default_attr));
    return;
  }
  // Without a default colour the cells keep theirs: a table's unused lines
  // stay in the colour of its list area.
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      if (CellBuffer::OnScreen(r, c)) cells.at(r, c).ch = ' ';
    }
  }
}

void Screen::BlankArea(int row, int col, int rows, int cols) {
  impl_->Blank(row, col, rows, cols);
  // Recorded even if the area lies partly off the screen; the number of rows is not kept.
  impl_->last_area = FieldArea{row, col, cols};
}

void Screen::BlankScreen() { BlankArea(1, 1, kScreenRows, kScreenCols); }

void Screen::ScrollArea(int row, int col, int rows, int cols, int count) {
  Impl& s = *impl_;
  s.last_area = FieldArea{row, col, cols};
  if (rows <= 0 || cols <= 0 || count == 0) return;
  const uint8_t blank = s.BlankAttr();
  const int n = std::min(std::abs(count), rows);
  // The rows that come free keep the colours that were there, so that the
  // gaps between a table's columns stay in the list area's colour.
  const int free_row = count > 0 ? row + rows - n : row;
  std::vector<uint8_t> kept;
  for (int r = free_row; r < free_row + n; ++r) {
    for (int c = col; c < col + cols; ++c) kept.push_back(CellBuffer::OnScreen(r, c) ? s.cells.at(r, c).attr : blank);
  }
  // Rows move in the order that never reads a row already overwritten.
  auto move_row = [&](int to, int from) {
    for (int c = col; c < col + cols; ++c) {
      if (CellBuffer::OnScreen(to, c)) {
        s.cells.at(to, c) = CellBuffer::OnScreen(from, c) ? s.cells.at(from, c) : Cell{' ', blank};
      }
    }
  };
  if (count > 0) {
    for (int r = row; r < row + rows - n; ++r) move_row(r, r + n);
  } else {
    for (int r = row + rows - 1; r >= row + n; --r) move_row(r, r - n);
  }
  if (s.default_attr >= 0) {
    s.cells.Fill(free_row, col, n, cols, ' ', blank);
    return;
  }
  size_t k = 0;
  for (int r = free_row; r < free_row + n; ++r) {
    for (int c = col; c < col + cols; ++c, ++k) {
      if (CellBuffer::OnScreen(r, c)) s.cells.at(r, c) = Cell{' ', kept[k]};
    }
  }
}

}  // namespace tolva
