// Reading `capture-pane -p -e -N` back into cells.
#include <string>
#include <utility>
#include <vector>

#include "terminal/colour_choice.h"
#include "tests/e2e/tmux_session.h"

namespace tolva::e2e {
namespace {

// ANSI colour order to PC colour numbers (the same swap both ways).
constexpr int kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The ANSI number (0-15) of PC colour `pc`, or -1 for none.
int AnsiOfPc(int pc) { return pc < 0 ? -1 : kAnsiToPc[pc & 7] + (pc & 8); }

// A colour of the 256 palette: the first sixteen as they are, the others
// when they are one of the PC colours as the program draws them.
int AnsiOf256(int index) { return index < 16 ? index : AnsiOfPc(PcColourOf256(index)); }

// An RGB colour: a PC colour as the program draws it in direct colour.
int AnsiOfRgb(int r, int g, int b) {
  ColourPlan direct{"", ColourDepth::kDirect, 1 << 24};
  int rgb = r << 16 | g << 8 | b;
  for (int pc = 0; pc < 16; ++pc) {
    if (PcCursesColour(direct, pc).number == rgb) return AnsiOfPc(pc);
  }
  return -1;
}

struct Sgr {
  int fg = -1;  // ANSI 0-15, -1 = the default
  int bg = -1;
  bool bold = false;
  bool blink = false;
  bool reverse = false;
  std::string fg_code;  // the parameters that set fg and bg ("38;5;130")
  std::string bg_code;

  static std::string Code(const std::vector<int>& p, size_t first, size_t count) {
    std::string code;
    for (size_t k = first; k < first + count; ++k) {
      code += (k > first ? ";" : "") + std::to_string(p[k]);
    }
    return code;
  }

  void Apply(std::string_view params) {
    std::vector<int> p;
    int value = -1;
    for (char c : params) {
      if (c >= '0' && c <= '9') {
        value = (value < 0 ? 0 : value * 10) + (c - '0');
      } else {
        p.push_back(value < 0 ? 0 : value);
        value = -1;
      }
    }
    p.push_back(value < 0 ? 0 : value);
    for (size_t i = 0; i < p.size(); ++i) {
      int n = p[i];
      if (n == 0) {
        *this = Sgr{};
      } else if (n == 1) {
        bold = true;
      } else if (n == 22) {
        bold = false;
      } else if (n == 5 || n == 6) {
        blink = true;
      } else if (n == 25) {
        blink = false;
      } else if (n == 7) {
        reverse = true;
      } else if (n == 27) {
        reverse = false;
      } else if ((n >= 30 && n <= 37) || (n >= 90 && n <= 97) || n == 39) {
        fg = n == 39 ? -1 : n < 90 ? n - 30 : n - 90 + 8;
        fg_code = n == 39 ? "" : Code(p, i, 1);
      } else if ((n >= 40 && n <= 47) || (n >= 100 && n <= 107) || n == 49) {
        bg = n == 49 ? -1 : n < 100 ? n - 40 : n - 100 + 8;
        bg_code = n == 49 ? "" : Code(p, i, 1);
      } else if ((n == 38 || n == 48) && i + 2 < p.size() && p[i + 1] == 5) {
        (n == 38 ? fg : bg) = AnsiOf256(p[i + 2]);
        (n == 38 ? fg_code : bg_code) = Code(p, i, 3);
        i += 2;
      } else if ((n == 38 || n == 48) && i + 4 < p.size() && p[i + 1] == 2) {
        (n == 38 ? fg : bg) = AnsiOfRgb(p[i + 2], p[i + 3], p[i + 4]);
        (n == 38 ? fg_code : bg_code) = Code(p, i, 5);
        i += 4;
      }
    }
  }

  uint8_t Attr() const {
    int f = fg < 0 ? 7 : fg;
    int b = bg < 0 ? 0 : bg;
    if (reverse) std::swap(f, b);
    int pc_fg = kAnsiToPc[f & 7] + ((f >= 8 || bold) ? 8 : 0);
    int pc_bg = kAnsiToPc[b & 7];
    return static_cast<uint8_t>(pc_fg | pc_bg << 4 | (blink ? 0x80 : 0));
  }
};

// Calls `cell(row, col, glyph, sgr)` for every character of the capture.
template <typename CellFn>
void Walk(std::string_view text, int cols, int rows, CellFn cell) {
  Sgr sgr;
  int row = 0, col = 0;
  for (size_t i = 0; i < text.size() && row < rows;) {
    unsigned char c = text[i];
    if (c == '\x1b' && i + 1 < text.size() && text[i + 1] == '[') {
      size_t end = i + 2;
      while (end < text.size() && !(text[end] >= 0x40 && text[end] <= 0x7e)) ++end;
      if (end < text.size() && text[end] == 'm') sgr.Apply(text.substr(i + 2, end - i - 2));
      i = end + 1;
      continue;
    }
    if (c == '\n') {
      ++row;
      col = 0;
      ++i;
      continue;
    }
    size_t len = 1;
    while (i + len < text.size() && (static_cast<unsigned char>(text[i + len]) & 0xc0) == 0x80) {
      ++len;
    }
    if (col < cols) cell(row, col, text.substr(i, len), sgr);
    ++col;
    i += len;
  }
}

}  // namespace

std::vector<std::vector<TmuxCell>> ParseCapture(std::string_view text, int cols, int rows) {
  std::vector<std::vector<TmuxCell>> cells(rows, std::vector<TmuxCell>(cols));
  Walk(text, cols, rows, [&](int row, int col, std::string_view glyph, const Sgr& sgr) {
    cells[row][col] = TmuxCell{std::string(glyph), sgr.Attr()};
  });
  return cells;
}

std::vector<std::vector<TmuxColourCodes>> ParseCaptureCodes(std::string_view text, int cols,
                                                            int rows) {
  std::vector<std::vector<TmuxColourCodes>> cells(rows, std::vector<TmuxColourCodes>(cols));
  Walk(text, cols, rows, [&](int row, int col, std::string_view, const Sgr& sgr) {
    cells[row][col] = TmuxColourCodes{sgr.fg_code, sgr.bg_code, sgr.bold};
  });
  return cells;
}

}  // namespace tolva::e2e
