/*
 * Draws, reads and copies rectangles of the cell grid, leaving out what falls off the screen. Text
 * and horizontal frame lines go through PutText: DrawFrame builds its lines as strings, PutCentred
 * works out a starting column, and DrawBox combines the two. Save and Restore are a pair that must
 * be given the same area, since the saved cells carry no positions.
 */
#include "screen/cell_buffer.h"

#include <algorithm>

namespace tolva {
namespace {

// Double-line frame characters of code page 437.
constexpr uint8_t kTopLeft = 0xC9;
constexpr uint8_t kTopRight = 0xBB;
constexpr uint8_t kBottomLeft = 0xC8;
constexpr uint8_t kBottomRight = 0xBC;
constexpr uint8_t kHorizontal = 0xCD;
constexpr uint8_t kVertical = 0xBA;
constexpr uint8_t kTeeLeft = 0xCC;
constexpr uint8_t kTeeRight = 0xB9;

}  // namespace

void CellBuffer::PutText(int row, int col, std::string_view text, uint8_t attr,
                           int max_col) {
  if (row < 1 || row > kScreenRows) return;
  max_col = std::min(max_col, kScreenCols);
  for (size_t i = 0; i < text.size(); ++i) {
    int c = col + static_cast<int>(i);
    if (c > max_col) break;
    // A skipped character still uses up its column: "ABCD" from column -1 loses A and B and puts C
    // in column 1.
    if (c < 1 || text[i] == '\0') continue;
    at(row, c) = Cell{static_cast<uint8_t>(text[i]), attr};
  }
}

void CellBuffer::SetAttrs(int row, int col, int rows, int cols, uint8_t attr) {
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      if (OnScreen(r, c)) at(r, c).attr = attr;
    }
  }
}

void CellBuffer::Fill(int row, int col, int rows, int cols, uint8_t ch, uint8_t attr) {
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      if (OnScreen(r, c)) at(r, c) = Cell{ch, attr};
    }
  }
}

std::string CellBuffer::ReadText(int row, int col, int width) const {
  std::string out;
  for (int c = col; c < col + width; ++c) {
    out.push_back(OnScreen(row, c) ? static_cast<char>(grid[row - 1][c - 1].ch) : ' ');
  }
  return out;
}

std::vector<Cell> CellBuffer::Save(int row, int col, int rows, int cols) const {
  std::vector<Cell> out;
  out.reserve(static_cast<size_t>(rows) * cols);
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c) {
      // An off-screen cell gets a placeholder, so that Restore's running index stays in step with
      // the area.
      out.push_back(OnScreen(r, c) ? grid[r - 1][c - 1] : Cell{});
    }
  }
  return out;
}

void CellBuffer::Restore(int row, int col, int rows, int cols,
                           const std::vector<Cell>& saved) {
  size_t i = 0;
  for (int r = row; r < row + rows; ++r) {
    for (int c = col; c < col + cols; ++c, ++i) {
      if (OnScreen(r, c) && i < saved.size()) at(r, c) = saved[i];
    }
  }
}

void CellBuffer::DrawFrame(int row, int col, int rows, int cols, uint8_t attr, bool fill,
                             std::span<const int8_t> dividers) {
  // A smaller frame has no room for four corners, and with no columns front() and back() below
  // would act on an empty string.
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
    // Dividers count the top border as row 1: an entry of 3 matches i == 2 and is drawn on row +
    // 2. An entry of 0 never matches, as i + 1 starts at 2.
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

void CellBuffer::PutCentred(int row, int col, int width, std::string_view text,
                              uint8_t attr) {
  if (text.size() > static_cast<size_t>(width)) text = text.substr(0, width);
  // An odd blank goes to the right: 7 characters in a width of 10 leave 3 / 2 = 1 before the text
  // and 2 after it.
  PutText(row, col + (width - static_cast<int>(text.size())) / 2, text, attr);
}

void CellBuffer::DrawBox(const BoxSpec& box, std::string_view title) {
  // The frame comes first because the title overwrites part of its top border.
  DrawFrame(box.row, box.col, box.rows, box.cols, box.colour, true);
  PutCentred(box.row, box.col, box.cols, title, box.colour);
}

}  // namespace tolva
