// The 80x25 cell buffer between the procedures and the console, and the
// drawing primitives every other part of the screen services uses.
#include <algorithm>
#include <cstdlib>
#include <vector>

#include "screen/screen_impl.h"

namespace tolva {
namespace {

// Double-line frame characters of code page 437.
constexpr uint8_t kTopLeft = 0xC9;
constexpr uint8_t kTopRight = 0xBB;
constexpr uint8_t kBottomLeft = 0xC8;
constexpr uint8_t kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD;
constexpr uint8_t kVertical = 0xBA;
// The two ends of a divider row, where its horizontal line meets the sides of the frame.
constexpr uint8_t kTeeLeft = 0xCC;
constexpr uint8_t kTeeRight = 0xB9;

}  // namespace

// Writes on one row and clips at both edges instead of wrapping. A NUL in the text leaves the cell
// beneath as it was, character and colour. Columns left of the screen still use up characters:
// "ABC" at column 0 loses the A and puts B in column 1.
void Screen::Impl::PutText(int row, int col, std::string_view text, uint8_t attr,
                           int max_col) {
  if (row < 1 || row > kScreenRows) return;
  max_col = std::min(max_col, kScreenCols);
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c > max_col) break;
    if (c < 1 || text[i] == '\0') continue;
    at(row, c) = Cell{static_cast<uint8_t>(text[i]), attr};
  }
}

void Screen::Impl::SetAttrs(int row, int col, int rows, int cols, uint8_t attr) {
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      if (OnScreen(r, c)) at(r, c).attr = attr;
    }
  }
}

void Screen::Impl::Fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr) {
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      if (OnScreen(r, c)) at(r, c) = Cell{ch, attr};
    }
  }
}

// The result has one character for each column asked for, with blanks for those off the screen, so
// an offset in the string is still an offset from col.
std::string Screen::Impl::ReadText(int row, int col, int width) const {
  std::string out;
  for (int c = col; c < col + width; ++c) {
    out.push_back(OnScreen(row, c) ? static_cast<char>(cells[row - 1][c - 1].ch) : ' ');
  }
  return out;
}

// Copies row by row. Cells off the screen are saved as default cells, which keeps the positions in
// step with Restore.
std::vector<Cell> Screen::Impl::Save(int row, int col, int rows, int cols) const {
  std::vector<Cell> out;
  out.reserve(static_cast<size_t>(rows) * cols);
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      out.push_back(OnScreen(r, c) ? cells[r - 1][c - 1] : Cell{});
    }
  }
  return out;
}

// Expects the same rectangle that was given to Save, since the saved cells carry no positions of
// their own. The index advances over cells off the screen too; otherwise everything after them
// would shift.
void Screen::Impl::Restore(int row, int col, int rows, int cols,
                           const std::vector<Cell>& saved) {
  size_t i = 0;
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c, ++i) {
      if (OnScreen(r, c) && i < saved.size()) at(r, c) = saved[i];
    }
  }
}

// The colour for new blanks: the default colour if one is set, else that of the top window, else
// 0x07.
uint8_t Screen::Impl::BlankAttr() const {
  if (default_attr >= 0) return static_cast<uint8_t>(default_attr);
  if (const Window* w = top()) return static_cast<uint8_t>(w->def->attr);
  return 0x07;
}

// Dividers are row numbers within the frame, counted from 1 at the top border: with the frame at
// row 5, divider 3 falls on screen row 7. A divider overwrites the inside of its row even when
// fill is false; the other inner rows then keep their contents. A frame under two rows or columns
// is not drawn.
void Screen::Impl::DrawFrame(int row, int col, int rows, int cols, uint8_t attr, bool fill,
                             std::span<const int8_t> dividers) {
  if (rows < 2 || cols < 2) return;
  const int last = col + cols - 1;
  auto line = [&](int r, uint8_t left, uint8_t right) {
    std::string s(static_cast<size_t>(cols), static_cast<char>(kHorizontal));
    s.front() = static_cast<char>(left);
    s.back() = static_cast<char>(right);
    PutText(r, col, s, attr);
  };
  line(row, kTopLeft, kTopRight);
  for (int i = 1; i < rows - 1; ++i) {
    bool divider = std::find(dividers.begin(), dividers.end(), i + 1) != dividers.end();
    if (divider) {
      line(row + i, kTeeLeft, kTeeRight);
      continue;
    }
    if (OnScreen(row + i, col)) at(row + i, col) = Cell{kVertical, attr};
    if (OnScreen(row + i, last)) at(row + i, last) = Cell{kVertical, attr};
    if (fill) Fill(row + i, col + 1, 1, cols - 2, ' ', attr);
  }
  line(row + rows - 1, kBottomLeft, kBottomRight);
}

void Screen::Impl::PutCentred(int row, int col, int width, std::string_view text,
                              uint8_t attr) {
  // Cutting first keeps the margin below from going negative, which would start the text left of
  // col. An odd remainder goes to the right: 15 characters in 60 columns leave 22 before and 23
  // after.
  if (text.size() > static_cast<size_t>(width)) text = text.substr(0, width);
  PutText(row, col + (width - static_cast<int>(text.size())) / 2, text, attr);
}

void Screen::Impl::DrawBox(const BoxSpec& box, std::string_view title) {
  DrawFrame(box.row, box.col, box.rows, box.cols, box.colour, true);
  // The title goes on after the frame, because the top border would overwrite it.
  PutCentred(box.row, box.col, box.cols, title, box.colour);
}

// Saves the cells and the cursor before hiding the cursor, so construct it before drawing the box.
// Overlays that overlap must end in reverse order, or an older picture comes back over a newer
// one.
Overlay::Overlay(Screen::Impl& s, const BoxSpec& box)
    : s_(s), row_(box.row), col_(box.col), rows_(box.rows), cols_(box.cols),
      saved_(s.Save(box.row, box.col, box.rows, box.cols)), cursor_(s.cursor) {
  s_.cursor.visible = false;
}

// Runs on every way out of the scope, early returns included. It puts back the buffer only; the
// console shows the change at the next Present.
Overlay::~Overlay() {
  s_.Restore(row_, col_, rows_, cols_, saved_);
  s_.cursor = cursor_;
}

// --- the public cell services ------------------------------------------------

const CellGrid& Screen::cells() const { return impl_->cells; }

std::vector<std::string> Screen::Lines() const {
  std::vector<std::string> out;
  for (int r = 1; r <= kScreenRows; ++r) out.push_back(Line(r));
  return out;
}

std::string Screen::Line(int row) const { return impl_->ReadText(row, 1, kScreenCols); }

// Row and column count from 1, while the grid counts from 0. A position off the screen gives a
// default cell.
Cell Screen::At(int row, int col) const {
  return Impl::OnScreen(row, col) ? impl_->cells[row - 1][col - 1] : Cell{};
}

CursorState Screen::cursor() const { return impl_->cursor; }

void Screen::Present() { impl_->platform.console->Present(impl_->cells, impl_->cursor); }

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
    Fill(row, col, rows, cols, ' ', static_cast<uint8_t>(default_attr));
    return;
  }
  // Without a default colour the cells keep theirs: a table's unused lines
  // stay in the colour of its list area.
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      if (OnScreen(r, c)) at(r, c).ch = ' ';
    }
  }
}

void Screen::BlankArea(int row, int col, int rows, int cols) {
  impl_->Blank(row, col, rows, cols);
  // Recorded even if the area lies partly off the screen; the number of rows is not kept.
  impl_->last_area = FieldArea{row, col, cols};
}

void Screen::BlankScreen() { BlankArea(1, 1, kScreenRows, kScreenCols); }

// A positive count moves the rows up, a negative one down. With four rows from row 5, count 1
// moves rows 6 to 8 onto 5 to 7 and frees row 8; count -1 moves rows 5 to 7 onto 6 to 8 and frees
// row 5.
void Screen::ScrollArea(int row, int col, int rows, int cols, int count) {
  Impl& s = *impl_;
  s.last_area = FieldArea{row, col, cols};
  if (rows <= 0 || cols <= 0 || count == 0) return;
  const uint8_t blank = s.BlankAttr();
  // A count beyond the height is held to it; then no row moves and the whole area is blanked.
  const int n = std::min(std::abs(count), rows);
  // The rows that come free keep the colours that were there, so that the
  // gaps between a table's columns stay in the list area's colour.
  const int free_row = count > 0 ? row + rows - n : row;
  std::vector<uint8_t> kept;
  for (int r = free_row; r < free_row + n; ++r) {
    for (int c = col; c < col + cols; ++c) kept.push_back(Impl::OnScreen(r, c) ? s.at(r, c).attr : blank);
  }
  // Rows move in the order that never reads a row already overwritten.
  auto move_row = [&](int to, int from) {
    for (int c = col; c < col + cols; ++c) {
      if (Impl::OnScreen(to, c)) {
        // A row that comes in from off the screen has no cells to copy, so it arrives blank.
        s.at(to, c) = Impl::OnScreen(from, c) ? s.at(from, c) : Cell{' ', blank};
      }
    }
  };
  if (count > 0) {
    for (int r = row; r < row + rows - n; ++r) move_row(r, r + n);
  } else {
    for (int r = row + rows - 1; r >= row + n; --r) move_row(r, r - n);
  }
  if (s.default_attr >= 0) {
    s.Fill(free_row, col, n, cols, ' ', blank);
    return;
  }
  // Steps through kept in the order it was filled, counting columns off the screen as well, so
  // each cell gets its own former colour.
  size_t k = 0;
  for (int r = free_row; r < free_row + n; ++r) {
    for (int c = col; c < col + cols; ++c, ++k) {
      if (Impl::OnScreen(r, c)) s.at(r, c) = Cell{' ', kept[k]};
    }
  }
}

}  // namespace tolva
