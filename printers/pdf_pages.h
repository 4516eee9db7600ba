// Pages of code-page text drawn as a PDF (cairo's PDF surface), a page at a
// time: each page is written out as it is finished, so a printout of any
// length holds one page in memory.
//
// The paper is the line printer's form, `lines` high at 6 to the inch and
// `columns` wide at 10 to the inch. On it the printer's grid (6 lines and
// 10 characters to the inch, column 1 a quarter inch in from the left
// edge) is scaled uniformly, never enlarged, so that every glyph lies
// where a printer can print it: on a sheet (paper 3 inches or more each
// way) inside a margin of a quarter inch on every side, on a label inside
// the label's edges. A form of 66 lines fills 11 inches edge to edge, so on
// Letter paper the grid is shrunk a little and centred, its lines and
// columns still evenly spaced. Each character stands at its own column and
// keeps its Unicode value for text extraction.
//
// A printout with a style (platform/print_style.h) has the lines of the
// sections the style names drawn by it instead: their cells in
// proportional type, their rules and boxes, on the same grid, so inside the
// same margins. Lines of other sections, and every line of a page whose
// marks are missing or of another length, are drawn on the grid.
#pragma once

#include <cairo.h>

#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print_style.h"
#include "printers/pdf_font.h"

namespace tolva {

// Where a page's lines and columns stand, in points from the paper's top
// left corner.
struct PdfGeometry {
  double width = 0;       // of the paper
  double height = 0;
  double margin = 0;      // kept blank on every side: 18 on a sheet, 0 on a label
  double scale = 1;       // of the grid and the font against 6 and 10 to the inch
  double left = 0;        // column 1's left edge
  double top = 0;         // line 1's top edge
  double line_pitch = 0;  // from one line to the next
  double char_pitch = 0;  // from one column to the next
  double baseline = 0;    // from a line's top edge to its baseline
  double font_size = 0;
};

class PdfPages {
 public:
  // The geometry of a page `lines` by `columns` set in `font`.
  static PdfGeometry Geometry(const PdfFont& font, int lines, int columns);

  // Takes every byte of the PDF as cairo writes it; must take them all.
  using Sink = std::function<void(std::string_view)>;

  // `style` (nullptr: none) must outlive the pages.
  PdfPages(const PdfFont& font, int lines, int columns, const std::string& title,
           const PrintStyle* style, Sink sink);
  // Finishes the file if Finish was not called.
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  // Draws one page of lines (code-page bytes) and writes it out; `marks`
  // say which section each line is, for the style.
  void Draw(const std::vector<std::string>& lines, std::span<const LineMark> marks = {});
  // Writes what ends the file (fonts, page tree). False with `*reason` when
  // cairo failed.
  bool Finish(std::string* reason);
  long pages() const { return pages_; }

 private:
  static cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length);
  void AddGridLine(const std::string& line, size_t row);
  void ShowGrid();
  void DrawStyled(const std::vector<std::string>& lines, std::span<const LineMark> marks);
  void DrawCell(const StyledCell& cell, const std::string& line, size_t row);
  void ShowText(StyleFace face, double size, double x, double width, double y,
                const std::string& utf8, StyleAlign align);
  void StrokeLine(double x1, double y1, double x2, double y2, double weight, double gray,
                  bool dashed);
  void DrawRule(const StyledRule& rule, size_t row);
  void DrawBoxes(std::span<const LineMark> marks);
  double ColumnX(double col) const;  // a column's left edge
  double LineY(double row) const;    // a line's top edge, the first line row 0

  const PdfFont& font_;
  PdfGeometry geometry_;
  const PrintStyle* style_;
  Sink sink_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cr_ = nullptr;
  long pages_ = 0;
  bool finished_ = false;
  std::vector<cairo_glyph_t> glyphs_;
  std::vector<cairo_text_cluster_t> clusters_;
  std::string text_;
};

}  // namespace tolva
