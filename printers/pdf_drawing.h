// Drawing PDF pages through a module loaded when the first PDF is printed.
//
// The pages (pdf_pages.h) and their font (pdf_font.h) are built into a
// module of their own, libtolva_pdf.so, the only part of the program that
// links cairo, fontconfig and FreeType. A run that prints no PDF, and every
// command, never loads those libraries and the twenty or so they bring (the
// X11 client libraries among them), which would otherwise be most of the
// program's start-up. PdfPrinter reaches the pages only through the
// functions here.
//
// The module is looked for beside the running program, then in
// ../lib/tolva/ from it (where an install puts it), then where the build
// put it. It is loaded once per process and stays loaded.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/print_style.h"

namespace tolva {

inline constexpr const char* kPdfFontFamily = "DejaVu Sans Mono";
inline constexpr const char* kPdfModuleName = "libtolva_pdf.so";

class PdfFont;
class PdfPages;

// The module's functions, one for each use PdfPrinter makes of the pages
// and the font (their contracts are those of pdf_pages.h and pdf_font.h).
struct PdfDrawing {
  using Sink = std::function<void(std::string_view)>;
  PdfFont* (*load_font)(const std::string& family, std::string* reason);
  void (*free_font)(PdfFont* font);
  PdfPages* (*open_pages)(const PdfFont& font, int lines, int columns, const std::string& title,
                          const PrintStyle* style, Sink sink);
  void (*draw)(PdfPages& pages, const std::vector<std::string>& lines,
               std::span<const LineMark> marks);
  bool (*finish)(PdfPages& pages, std::string* reason);
  void (*close_pages)(PdfPages* pages);
};

// The name the module gives its one entry, a function returning its
// PdfDrawing.
inline constexpr const char* kPdfDrawingEntry = "tolva_pdf_drawing";

struct PdfFontFree {
  void operator()(PdfFont* font) const;
};
struct PdfPagesClose {
  void operator()(PdfPages* pages) const;  // finishes the file if not finished
};
using PdfFontPtr = std::unique_ptr<PdfFont, PdfFontFree>;
using PdfPagesPtr = std::unique_ptr<PdfPages, PdfPagesClose>;

// The font, loading the module first; nullptr with `*reason` when the
// module cannot be loaded ("PDF printing is not installed: ...") or the
// font is not there ("font not found: ...").
PdfFontPtr LoadPdfFont(const std::string& family, std::string* reason);
// Pages in `font`, which must outlive them; see PdfPages.
PdfPagesPtr OpenPdfPages(const PdfFont& font, int lines, int columns, const std::string& title,
                         const PrintStyle* style, PdfDrawing::Sink sink);
void DrawPdfPage(PdfPages& pages, const std::vector<std::string>& lines,
                 std::span<const LineMark> marks);
bool FinishPdfPages(PdfPages& pages, std::string* reason);

}  // namespace tolva
