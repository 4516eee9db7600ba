#include "printers/pdf_pages.h"

#include <cairo-pdf.h>

#include <algorithm>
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
// Paper this small each way is a label, not a sheet.
constexpr double kSmallestSheet = 3 * kPointsPerInch;
constexpr double kSheetMargin = kPointsPerInch / 4;

// The font's ascent and descent (points) at `size`: the box every glyph's
// ink lies in, accents and box drawing included.
cairo_font_extents_t Extents(const PdfFont& font, double size) {
  cairo_surface_t* scratch = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
  cairo_t* cr = cairo_create(scratch);
  cairo_set_font_face(cr, font.face());
  cairo_set_font_size(cr, size);
  cairo_font_extents_t e;
  cairo_font_extents(cr, &e);
  cairo_destroy(cr);
  cairo_surface_destroy(scratch);
  return e;
}

}  // namespace

PdfGeometry PdfPages::Geometry(const PdfFont& font, int lines, int columns) {
  PdfGeometry g;
  g.width = columns * kCharPitch;
  g.height = lines * kLinePitch;
  const bool sheet = g.width >= kSmallestSheet && g.height >= kSmallestSheet;
  g.margin = sheet ? kSheetMargin : 0;
  // The size at which a character is a tenth of an inch wide.
  const double size = kCharPitch / font.advance_em();
  const cairo_font_extents_t e = Extents(font, size);
  // The unscaled grid's ink: from line 1's ascent to the last line's
  // descent, from column 1 to the paper's right margin.
  const double ink_top = kBaseline - e.ascent;
  const double ink_height = (lines - 1) * kLinePitch + e.ascent + e.descent;
  const double ink_width = g.width - kLeftMargin - g.margin;
  const double room_height = g.height - 2 * g.margin;
  // The columns fit as they are (their width is the room right of column
  // 1); the lines may need the grid shrunk.
  g.scale = std::min(1.0, room_height / ink_height);
  g.left = kLeftMargin + ink_width * (1 - g.scale) / 2;
  g.top = g.margin + (room_height - ink_height * g.scale) / 2 - ink_top * g.scale;
  g.line_pitch = kLinePitch * g.scale;
  g.char_pitch = kCharPitch * g.scale;
  g.baseline = kBaseline * g.scale;
  g.font_size = size * g.scale;
  return g;
}

PdfPages::PdfPages(const PdfFont& font, int lines, int columns, const std::string& title,
                   const PrintStyle* style, Sink sink)
    : font_(font),
      geometry_(Geometry(font, lines, columns)),
      style_(style),
      sink_(std::move(sink)) {
  surface_ = cairo_pdf_surface_create_for_stream(WriteOut, this, geometry_.width,
                                                 geometry_.height);
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, title.c_str());
  cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, "TOL-VA");
  cr_ = cairo_create(surface_);
  cairo_set_font_face(cr_, font_.face());
  cairo_set_font_size(cr_, geometry_.font_size);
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

void PdfPages::Draw(const std::vector<std::string>& lines, std::span<const LineMark> marks) {
  const bool styled = style_ != nullptr && marks.size() == lines.size() &&
                      font_.text_face(StyleFace::kRegular) != nullptr;
  if (styled) {
    DrawStyled(lines, marks);
  } else {
    for (size_t row = 0; row < lines.size(); ++row) AddGridLine(lines[row], row);
    ShowGrid();
  }
  cairo_show_page(cr_);
  ++pages_;
}

void PdfPages::AddGridLine(const std::string& line, size_t row) {
  const double y = geometry_.top + row * geometry_.line_pitch + geometry_.baseline;
  for (size_t col = 0; col < line.size(); ++col) {
    const auto code = static_cast<unsigned char>(line[col]);
    const unsigned long glyph = font_.Glyph(code);
    if (glyph == 0) continue;
    glyphs_.push_back({glyph, geometry_.left + col * geometry_.char_pitch, y});
    const size_t before = text_.size();
    text_ += Utf8(Cp437ToUnicode(code));
    clusters_.push_back({static_cast<int>(text_.size() - before), 1});
  }
}

// The grid's characters go to cairo in one call: cairo records each call
// and plays it back twice when the page is shown, and a call of its own
// per line cost a third of the time of a run.
void PdfPages::ShowGrid() {
  if (!glyphs_.empty()) {
    cairo_set_font_face(cr_, font_.face());
    cairo_set_font_size(cr_, geometry_.font_size);
    cairo_show_text_glyphs(cr_, text_.data(), static_cast<int>(text_.size()), glyphs_.data(),
                           static_cast<int>(glyphs_.size()), clusters_.data(),
                           static_cast<int>(clusters_.size()), cairo_text_cluster_flags_t{});
  }
  glyphs_.clear();
  clusters_.clear();
  text_.clear();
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
