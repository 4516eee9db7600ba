// tolva_term_demo: a test pattern on the real terminal, and the code of
// every key pressed. Used by the end-to-end tests of the terminal and handy
// for trying a terminal by hand.
//
// Keys: every key shows "Key <n>: <code> <name>" on row 24. "h" hides the
// cursor, "s" shows it, "b" beeps, "p" shows the key waiting behind it
// on row 23 ("Peek: <code>", 0 for none) without taking it. Ctrl-Esc, or Esc twice, quits.
#include <cstdio>
#include <string>

#include "platform/key_codes.h"
#include "platform/key_name.h"
#include "terminal/real_platform.h"

namespace {

using tolva::Cell;
using tolva::CellGrid;

constexpr uint8_t kFrame = 0x1e;  // yellow on blue

void Put(CellGrid& grid, int row, int col, const std::string& text,
         uint8_t attr) {
  for (unsigned char ch : text) {
    if (col > tolva::kScreenCols) break;
    grid[row - 1][col - 1] = Cell{ch, attr};
    ++col;
  }
}

void DrawPattern(CellGrid& grid) {
  for (auto& row : grid) row.fill(Cell{' ', 0x07});
  // A double-line frame, rows 2-12, columns 2-51, filled yellow on blue.
  for (int r = 2; r <= 12; ++r) {
    std::string line(50, ' ');
    char side = r == 2 || r == 12 ? '\xcd' : ' ';
    line.assign(50, side);
    line.front() = r == 2 ? '\xc9' : r == 12 ? '\xc8' : '\xba';
    line.back() = r == 2 ? '\xbb' : r == 12 ? '\xbc' : '\xba';
    Put(grid, r, 2, line, kFrame);
  }
  Put(grid, 3, 4, "TOL-VA terminal test", kFrame);
  // All 16 foreground colours on black: the hex digit of each.
  Put(grid, 5, 4, "Colours:", kFrame);
  for (int fg = 0; fg < 16; ++fg) {
    grid[4][13 + fg] = Cell{static_cast<uint8_t>("0123456789ABCDEF"[fg]),
                            static_cast<uint8_t>(fg)};
  }
  Put(grid, 7, 4, "Blink:", kFrame);
  Put(grid, 7, 13, "BLINK", 0x9e);
  // The pictures of the control codes 01-1F, then 7F and 00.
  Put(grid, 9, 4, "Glyphs:", kFrame);
  for (int c = 1; c < 32; ++c) {
    grid[8][12 + c] = Cell{static_cast<uint8_t>(c), kFrame};
  }
  grid[8][44] = Cell{0x7f, kFrame};
  grid[8][45] = Cell{0x00, kFrame};
  Put(grid, 10, 4, "Blocks: \xb0\xb1\xb2\xdb\xdc\xdf\xfe \xc9\xcb\xbb\xcc\xce\xb9 \x82\xab\xe1",
      kFrame);
  Put(grid, 25, 1, "Ctrl-Esc or Esc twice quits; h/s hide/show the cursor, b beeps",
      0x07);
}

}  // namespace

int main() {
  tolva::RealPlatform real;
  tolva::Platform& p = real.platform();
  CellGrid grid;
  DrawPattern(grid);
  tolva::CursorState cursor{true, 24, 1};
  std::string status = "Press a key";
  int count = 0;
  int previous = 0;
  for (;;) {
    std::string line = status;
    line.resize(tolva::kScreenCols, ' ');
    Put(grid, 24, 1, line, 0x07);
    cursor.col = static_cast<int>(status.size()) + 2;
    p.console->Present(grid, cursor);
    int key = p.keyboard->NextKey();
    ++count;
    status = "Key " + std::to_string(count) + ": " + std::to_string(key) + " " +
             tolva::KeyName(key);
    if (key == 'h') cursor.visible = false;
    if (key == 's') cursor.visible = true;
    if (key == 'b') p.speaker->Beep(150, 16);
    if (key == 'p') {
      std::string peek = "Peek: " + std::to_string(p.keyboard->PeekKey());
      peek.resize(tolva::kScreenCols, ' ');
      Put(grid, 23, 1, peek, 0x07);
    }
    if (key == tolva::kKeyCtrlEsc ||
        (key == tolva::kKeyEsc && previous == tolva::kKeyEsc)) {
      p.terminator->Exit(0);
    }
    previous = key;
  }
}
