// PdfPages' drawing of a page by its printout's style (platform/print_style.h):
// the one interpreter of every style. Under the text the rules (a shading is
// a thick light rule), then the cells in proportional type, the lines the
// style does not name on the grid, and over them the boxes' frames.
#include <cairo.h>

#include <algorithm>
#include <string>

#include "platform/cp437.h"
#include "printers/pdf_pages.h"

namespace tolva {
namespace {

// Kept clear between a cell's text and its edges, in columns.
constexpr double kCellPad = 0.5;

// One code-page byte can become several UTF-8 bytes, so columns are counted and blanks trimmed
// before this conversion.
std::string Utf8Of(std::string_view bytes) {
  std::string out;
  for (char c : bytes) out += Utf8(Cp437ToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string_view TrimRight(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

std::string_view TrimLeft(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  return text;
}

}  // namespace

// Columns count from 1 and may be fractional. A cell at column 5 that is 10 wide ends at
// ColumnX(15), the left edge of the column after it.
double PdfPages::ColumnX(double col) const {
  return geometry_.left + (col - 1) * geometry_.char_pitch;
}

double PdfPages::LineY(double row) const { return geometry_.top + row * geometry_.line_pitch; }

void PdfPages::DrawStyled(const std::vector<std::string>& lines, std::span<const LineMark> marks) {
  // Rules get a pass of their own over the whole page, so that a shading cannot cover text of a
  // neighbouring row. Draw has checked that there is one mark per line.
  for (size_t row = 0; row < lines.size(); ++row) {
    const StyledSection* s = style_->Find(marks[row].section);
    if (s == nullptr) continue;
    for (const StyledRule& rule : s->rules)
      if (rule.line == marks[row].line) DrawRule(rule, row);
  }
  for (size_t row = 0; row < lines.size(); ++row) {
    const StyledSection* s = style_->Find(marks[row].section);
    if (s == nullptr) {
      AddGridLine(lines[row], row);
      continue;
    }
    // Text of a named section that no cell covers does not appear on the page.
    for (const StyledCell& cell : s->cells)
      if (cell.line == marks[row].line) DrawCell(cell, lines[row], row);
  }
  // The grid lines were only queued above. This draws them in one call and empties the queue for
  // the next page.
  ShowGrid();
  DrawBoxes(marks);
}

void PdfPages::DrawCell(const StyledCell& cell, const std::string& line, size_t row) {
  const size_t from = static_cast<size_t>(cell.col - 1);
  // Lines are cut after their last character, so a cell may start beyond the end; one that starts
  // inside is shortened by substr.
  if (from >= line.size()) return;
  const std::string_view text =
      TrimRight(std::string_view(line).substr(from, static_cast<size_t>(cell.width)));
  if (TrimLeft(text).empty()) return;
  const double left = ColumnX(cell.col) + kCellPad * geometry_.char_pitch;
  const double right = ColumnX(cell.col + cell.width) - kCellPad * geometry_.char_pitch;
  const double y = LineY(static_cast<double>(row) + cell.drop) + geometry_.baseline;
  const double size = cell.size * geometry_.scale;
  switch (cell.align) {
    case StyleAlign::kLeft: {
      // Leading blanks count as columns: "  AB" in a cell at column 10 starts at ColumnX(12),
      // where the grid would put it. The left padding is not applied, only the right one.
      const size_t indent = text.size() - TrimLeft(text).size();
      const double x = ColumnX(cell.col + static_cast<double>(indent));
      ShowText(cell.face, size, x, right - x, y, Utf8Of(TrimLeft(text)), StyleAlign::kLeft);
      break;
    }
    case StyleAlign::kRight:
    case StyleAlign::kCenter:
      ShowText(cell.face, size, left, right - left, y, Utf8Of(TrimLeft(text)), cell.align);
      break;
    // The first run of two blanks parts a label from its value: "Net due   12.50" gives "Net due"
    // at the left edge and "12.50" at the right. Single blanks stay in the label, and without such
    // a run the whole text is the label.
    case StyleAlign::kApart: {
      const std::string_view all = TrimLeft(text);
      const size_t gap = all.find("  ");
      const std::string_view label = all.substr(0, gap);
      const double at = ColumnX(cell.col);
      ShowText(cell.face, size, at, right - at, y, Utf8Of(label), StyleAlign::kLeft);
      if (gap != std::string_view::npos)
        ShowText(cell.face, size, left, right - left, y, Utf8Of(TrimLeft(all.substr(gap))),
                 StyleAlign::kRight);
      break;
    }
  }
}

// `utf8` in `face` within `width` points from `x`, placed by `align`;
// shrunk to the width when it is wider.
void PdfPages::ShowText(StyleFace face, double size, double x, double width, double y,
                        const std::string& utf8, StyleAlign align) {
  cairo_set_font_face(cr_, font_.text_face(face));
  cairo_set_font_size(cr_, size);
  cairo_text_extents_t e;
  cairo_text_extents(cr_, utf8.c_str(), &e);
  double advance = e.x_advance;
  if (advance > width && width > 0) {
    // Text 80 points wide at size 10 in a width of 60 is set at size 7.5. It then counts as
    // exactly `width` wide, so the alignment below moves it by nothing.
    cairo_set_font_size(cr_, size * width / advance);
    advance = width;
  }
  if (align == StyleAlign::kRight) x += width - advance;
  if (align == StyleAlign::kCenter) x += (width - advance) / 2;
  cairo_move_to(cr_, x, y);
  cairo_show_text(cr_, utf8.c_str());
}

void PdfPages::StrokeLine(double x1, double y1, double x2, double y2, double weight, double gray,
                          bool dashed) {
  // The save and restore keep the gray, line width and dashes from reaching later text and frames,
  // which rely on the context's black.
  cairo_save(cr_);
  cairo_set_source_rgb(cr_, gray, gray, gray);
  cairo_set_line_width(cr_, weight * geometry_.scale);
  if (dashed) {
    const double dash[] = {3 * geometry_.scale, 2.5 * geometry_.scale};
    cairo_set_dash(cr_, dash, 2, 0);
  }
  cairo_move_to(cr_, x1, y1);
  cairo_line_to(cr_, x2, y2);
  cairo_stroke(cr_);
  cairo_restore(cr_);
}

void PdfPages::DrawRule(const StyledRule& rule, size_t row) {
  const double y = LineY(static_cast<double>(row) + rule.at);
  StrokeLine(ColumnX(rule.from), y, ColumnX(rule.to), y, rule.weight, rule.gray, rule.dashed);
}

void PdfPages::DrawBoxes(std::span<const LineMark> marks) {
  // A row is in a box when its section lists that box's index with a range, both ends included,
  // that holds the row's line number within the section.
  const auto in_box = [&](size_t row, int box) {
    const StyledSection* s = style_->Find(marks[row].section);
    if (s == nullptr) return false;
    for (const BoxedLines& b : s->boxed)
      if (b.box == box && marks[row].line >= b.first && marks[row].line <= b.last) return true;
    return false;
  };
  for (size_t b = 0; b < style_->boxes.size(); ++b) {
    const StyledBox& box = style_->boxes[b];
    // A box needs a left and a right edge to have a width.
    if (box.edges.size() < 2) continue;
    const double left = ColumnX(box.edges.front());
    const double right = ColumnX(box.edges.back());
    for (size_t row = 0; row < marks.size();) {
      if (!in_box(row, static_cast<int>(b))) {
        ++row;
        continue;
      }
      // Consecutive rows in the box share one frame, even across sections. Rows 3 to 5 give `end`
      // 6, so the frame runs from the top of row 3 to the top of row 6; a row outside the box ends
      // it, and a later run gets its own.
      size_t end = row;
      while (end < marks.size() && in_box(end, static_cast<int>(b))) ++end;
      const double top = LineY(static_cast<double>(row));
      const double bottom = LineY(static_cast<double>(end));
      // The first and last edges are the frame's sides, so edges 1, 20 and 40 give a single
      // divider at column 20.
      for (size_t e = 1; e + 1 < box.edges.size(); ++e) {
        const double x = ColumnX(box.edges[e]);
        StrokeLine(x, top, x, bottom, box.inner_weight, 0, false);
      }
      // The frame is stroked after the dividers, so it lies over their ends.
      cairo_save(cr_);
      cairo_set_line_width(cr_, box.weight * geometry_.scale);
      cairo_rectangle(cr_, left, top, right - left, bottom - top);
      cairo_stroke(cr_);
      cairo_restore(cr_);
      row = end;
    }
  }
}

}  // namespace tolva
