// Drawing the console with curses: cells, colours, cursor, resizing.
#include "terminal/terminal.h"

#define NCURSES_WIDECHAR 1
#include <curses.h>
#include <sys/ioctl.h>

#include <cstring>

#include "platform/cp437.h"
#include "terminal/terminal_signals.h"

namespace tolva {

void Terminal::Present(const CellGrid& grid, const CursorState& cursor) {
  Resume();
  CheckResize();
  wanted_ = grid;
  cursor_ = cursor;
  bool first = !have_grid_;
  have_grid_ = true;
  if (!too_small_) Draw(first);
}

void Terminal::CheckResize() {
  if (!terminal_signals::TakeResize()) return;
  winsize ws;
  if (ioctl(tty_fd_, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    resizeterm(ws.ws_row, ws.ws_col);
  }
  FitToSize();
}

void Terminal::FitToSize() {
  too_small_ = LINES < kScreenRows || COLS < kScreenCols;
  if (too_small_) {
    ShowTooSmall();
    return;
  }
  clear();  // the next refresh repaints the whole terminal
  if (have_grid_) {
    Draw(true);
  } else {
    refresh();
  }
}

void Terminal::ShowTooSmall() {
  erase();
  attrset(A_NORMAL);
  mvaddnstr(0, 0, kTooSmallMessage, COLS);
  curs_set(0);
  refresh();
}

void Terminal::Draw(bool everything) {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenCols; ++c) {
      const Cell& cell = wanted_[r][c];
      if (!everything && cell == shown_[r][c]) continue;
      wchar_t glyph[2] = {static_cast<wchar_t>(Cp437ToUnicode(cell.ch)), 0};
      unsigned attrs;
      int pair;
      CursesLook(cell.attr, &attrs, &pair, &glyph[0]);
      cchar_t cc;
      setcchar(&cc, glyph, attrs, static_cast<short>(pair), nullptr);
      mvadd_wch(r, c, &cc);
    }
  }
  shown_ = wanted_;
  DrawCursor();
  refresh();
}

void Terminal::DrawCursor() {
  if (cursor_.visible && cursor_.row >= 1 && cursor_.row <= kScreenRows &&
      cursor_.col >= 1 && cursor_.col <= kScreenCols) {
    curs_set(1);
    move(cursor_.row - 1, cursor_.col - 1);
  } else {
    curs_set(0);
  }
}

// Bits 0-3 foreground, 4-6 background, 7 blink. The colours themselves
// were chosen at start-up (colour_choice.h); on a terminal with 8 colours a
// bright foreground is drawn bold, which the Linux console and xterm show
// bright. A terminal with too few colour pairs for every combination (8
// colours give 64, one of which curses keeps) draws text in its own
// background colour as a blank in another colour, which looks the same and
// needs no pair of its own.
void Terminal::CursesLook(uint8_t attr, unsigned* attrs, int* pair,
                          wchar_t* glyph) {
  int fg = attr & 0x0f;
  int bg = (attr >> 4) & 0x07;
  *attrs = (attr & 0x80) ? A_BLINK : A_NORMAL;
  *pair = 0;
  if (colour_plan_.depth == ColourDepth::kNone) {  // bold and reverse are all there is
    if (fg & 8) *attrs |= A_BOLD;
    if (bg != 0) *attrs |= A_REVERSE;
    return;
  }
  if (colours_[fg].bold) *attrs |= A_BOLD;
  bool eight = colour_plan_.depth == ColourDepth::kTerminal && colour_plan_.colors < 16;
  bool scarce = max_pairs_ < (eight ? 8 * 8 : 16 * 8);
  if (scarce && fg == bg) {
    *glyph = L' ';
    fg = bg == 7 ? 0 : 7;
  }
  *pair = PairFor(fg, bg);
}

int Terminal::PairFor(int fg, int bg) {
  short& pair = pairs_[fg * 8 + bg];
  if (pair == 0 && next_pair_ <= max_pairs_) {
    // The extended call, because a direct colour is an RGB value.
    if (init_extended_pair(next_pair_, colours_[fg].number, colours_[bg].number) == OK) {
      pair = static_cast<short>(next_pair_++);
    }
  }
  return pair;
}

}  // namespace tolva
