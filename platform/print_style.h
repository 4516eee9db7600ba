// How a PDF sets a printout's pages as a firm's form rather than as the
// line printer's grid: stretches of each line in proportional type, rules
// and ruled boxes, all described as data beside the printout's definition
// and drawn by one interpreter (printers/pdf_pages.h).
//
// The text of the pages stays what every printer takes; the style only
// says how the PDF shows it. The report service tells the printer, for
// every page, which section of the printout each line belongs to and which
// line of that section it is (a LineMark each, Printer::MarkPage). A line
// of a section the style names shows only its cells and rules; a line of
// any other section is drawn on the grid as on every other printout.
//
// Places are the grid's: lines and columns from 1 within the section, a
// column's left edge at 10 characters to the inch (scaled with the grid),
// so that the style keeps the printout's own positions and margins.
#pragma once

#include <cstdint>
#include <span>

namespace tolva {

enum class StyleFace : uint8_t { kRegular, kBold };

enum class StyleAlign : uint8_t {
  kLeft,    // at the cell's left edge; each leading blank indents by a column
  kRight,   // ending at the cell's right edge
  kCenter,  // centred between its edges
  kApart,   // a label and its figure in one field: the text before its first
            // run of two blanks at the left edge, the rest at the right edge
};

// Columns [col, col + width) of a line, taken from the page's text (its
// trailing blanks dropped) and set in a proportional face at `size` points
// (before the grid's scaling), shrunk to fit the cell when it is wider.
struct StyledCell {
  int line = 1;
  int col = 1;
  int width = 1;
  StyleAlign align = StyleAlign::kLeft;
  StyleFace face = StyleFace::kRegular;
  double size = 9;
  double drop = 0;  // set this many lines below its own line (negative: above)
};

// A straight rule along a line, from the left edge of column `from` to the
// left edge of column `to` (56.5: the middle of column 56), `at` of the line's height from its top (0 the
// top, 1 the bottom), `weight` points thick, `gray` from 0 (black) to 1.
// A thick light rule drawn under the text shades it.
struct StyledRule {
  int line = 1;
  double from = 1;
  double to = 80;
  double at = 0.5;
  double weight = 0.5;
  double gray = 0;
  bool dashed = false;
};

// A ruled box: each run of consecutive lines that belong to it is framed,
// from the top of its first line to the bottom of its last, with a
// vertical rule at the left edge of each of `edges` (the first and the
// last are its sides).
struct StyledBox {
  std::span<const double> edges;  // columns, as a rule's `from`
  double weight = 0.8;       // of the frame
  double inner_weight = 0.4; // of the rules inside it
};

// Lines `first` to `last` of a section belong to box `box` (its place in
// the style's boxes).
struct BoxedLines {
  int box = 0;
  int first = 1;
  int last = 1;
};

// What the style does with one section of the printout: `section` is its
// place in the definition's body (0 the first).
struct StyledSection {
  int section = 0;
  std::span<const StyledCell> cells = {};
  std::span<const StyledRule> rules = {};
  std::span<const BoxedLines> boxed = {};
};

struct PrintStyle {
  std::span<const StyledSection> sections;
  std::span<const StyledBox> boxes = {};

  const StyledSection* Find(int section) const {
    for (const StyledSection& s : sections)
      if (s.section == section) return &s;
    return nullptr;
  }
};

// A line of a page as the report service printed it: the section's place
// in the body (-1 for the header, the footer and the lines filled to the
// page's end) and the line of that section (from 1).
struct LineMark {
  int16_t section = -1;
  int16_t line = 0;
  bool operator==(const LineMark&) const = default;
};

}  // namespace tolva
