// libtolva_pdf.so: the pages and their font behind the functions
// pdf_drawing.h declares, handed out by the module's one exported entry.
#include "printers/pdf_drawing.h"
#include "printers/pdf_font.h"
#include "printers/pdf_pages.h"

namespace tolva {
namespace {

PdfFont* LoadFont(const std::string& family, std::string* reason) {
  return PdfFont::Load(family, reason).release();
}
void FreeFont(PdfFont* font) { delete font; }
PdfPages* OpenPages(const PdfFont& font, int lines, int columns, const std::string& title,
                    const PrintStyle* style, PdfDrawing::Sink sink) {
  return new PdfPages(font, lines, columns, title, style, std::move(sink));
}
void Draw(PdfPages& pages, const std::vector<std::string>& lines,
          std::span<const LineMark> marks) {
  pages.Draw(lines, marks);
}
bool Finish(PdfPages& pages, std::string* reason) { return pages.Finish(reason); }
void ClosePages(PdfPages* pages) { delete pages; }

constexpr PdfDrawing kDrawing{LoadFont, FreeFont, OpenPages, Draw, Finish, ClosePages};

}  // namespace
}  // namespace tolva

extern "C" __attribute__((visibility("default"))) const tolva::PdfDrawing* tolva_pdf_drawing() {
  return &tolva::kDrawing;
}
