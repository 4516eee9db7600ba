#include "printers/pdf_pages.h"

#include <cairo-pdf.h>

#include <utility>

#include "platform/cp437.h"

namespace tolva {
namespace {

constexpr double kPointsPerInch = 72;
constexpr double kLinePitch = kPointsPerInch / 6;
constexpr double kCharPitch = kPointsPerInch / 10;
constexpr double kLeftMargin = kPointsPerInch / 4;
// The baseline within a line's sixth of an inch: capitals and descenders
// both inside it.
constexpr double kBaseline = kLinePitch * 0.78;

}  // namespace

PdfPages::PdfPages(const PdfFont& font, int lines, int columns, const std::string& title,
                   Sink sink)
    : font_(font), sink_(std::move(sink)) {
  surface_ = cairo_pdf_surface_create_for_stream(WriteOut, this, columns * kCharPitch,
                                                 lines * kLinePitch);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "TOL-VA");
  cr_ = cairo_create(surface_);
  cairo_set_font_face(cr_, font_.face());
  // The size at which a character is a tenth of an inch wide.
  cairo_set_font_size(cr_, kCharPitch / font_.advance_em());
  cairo_set_source_rgb(cr_, 0, 0, 0);
}

PdfPages::~PdfPages() {
  std::string ignored;
  Finish(&ignored);
  cairo_destroy(cr_);
  cairo_surface_destroy(surface_);
}

cairo_status_t PdfPages::WriteOut(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<PdfPages*>(closure)->sink_(
      std::string_view(reinterpret_cast<const char*>(data), length));
  return CAIRO_STATUS_SUCCESS;
}

// The whole page goes to cairo in one call: cairo records each call and
// plays it back twice when the page is shown, and a call of its own per
// line cost a third of the time of a run.
void PdfPages::Draw(const std::vector<std::string>& lines) {
  glyphs_.clear();
  clusters_.clear();
  text_.clear();
  for (size_t row = 0; row < lines.size(); ++row) {
    const std::string& line = lines[row];
    const double y = row * kLinePitch + kBaseline;
    for (size_t col = 0; col < line.size(); ++col) {
      const auto code = static_cast<unsigned char>(line[col]);
      const unsigned long glyph = font_.Glyph(code);
      if (glyph == 0) continue;
      glyphs_.push_back({glyph, kLeftMargin + col * kCharPitch, y});
      const size_t before = text_.size();
      text_ += Utf8(Cp437ToUnicode(code));
      clusters_.push_back({static_cast<int>(text_.size() - before), 1});
    }
  }
  if (!glyphs_.empty()) {
    cairo_show_text_glyphs(cr_, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
  }
  cairo_show_page(cr_);
  ++pages_;
}

bool PdfPages::Finish(std::string* reason) {
  if (finished_) return true;
  finished_ = true;
  cairo_surface_finish(surface_);
  const cairo_status_t status = cairo_surface_status(surface_);
  if (status != CAIRO_STATUS_SUCCESS) {
    *reason = std::string("PDF: ") + cairo_status_to_string(status);
    return false;
  }
  return true;
}

}  // namespace tolva
