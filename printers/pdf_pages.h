// Pages of code-page text drawn as a PDF (cairo's PDF surface), a page at a
// time: each page is written out as it is finished, so a printout of any
// length holds one page in memory.
//
// The geometry is the line printer's: 6 lines and 10 characters to the
// inch, line 1 at the top edge of the paper, column 1 a quarter of an inch
// in from the left edge, the paper `lines` high and `columns` wide. Each
// character stands at its own column, so the columns stand exactly where
// they stand on the printer, and each keeps its Unicode value for text
// extraction.
#pragma once

#include <cairo.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "printers/pdf_font.h"

namespace tolva {

class PdfPages {
 public:
  // Takes every byte of the PDF as cairo writes it; must take them all.
  using Sink = std::function<void(std::string_view)>;

  PdfPages(const PdfFont& font, int lines, int columns, const std::string& title, Sink sink);
  // Finishes the file if Finish was not called.
  ~PdfPages();
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  // Draws one page of lines (code-page bytes) and writes it out.
  void Draw(const std::vector<std::string>& lines);
  // Writes what ends the file (fonts, page tree). False with `*reason` when
  // cairo failed.
  bool Finish(std::string* reason);
  long pages() const { return pages_; }

 private:
  static cairo_status_t WriteOut(void* closure, const unsigned char* data, unsigned int length);

  const PdfFont& font_;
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
