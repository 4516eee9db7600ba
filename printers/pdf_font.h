// The monospace font PDF pages are set in, found through fontconfig and
// embedded (as a subset) in every PDF, so that a reader needs no font of
// its own.
//
// Only the family asked for is taken: fontconfig's nearest match of another
// family would set the columns in a font of other widths or without the
// code-page characters. The font must have a glyph for every character of
// code page 437 that prints (all but the blanks 0, 32 and 255).
//
// Beside it, for the pages a printout's style sets as a form
// (platform/print_style.h), the proportional family DejaVu Sans, regular
// and bold. Without them those pages are drawn on the grid as the others.
#pragma once

#include <cairo.h>

#include <array>
#include <memory>
#include <string>

#include "platform/print_style.h"

namespace tolva {

class PdfFont {
 public:
  // The font, or nullptr with `*reason` ("font not found: ...") when the
  // family is not installed or lacks a code-page character.
  static std::unique_ptr<PdfFont> Load(const std::string& family, std::string* reason);
  ~PdfFont();
  PdfFont(const PdfFont&) = delete;
  PdfFont& operator=(const PdfFont&) = delete;

  cairo_font_face_t* face() const { return face_; }
  // The width of a character in ems (every glyph has the same).
  double advance_em() const { return advance_em_; }
  // The proportional face, nullptr when the family is not installed.
  cairo_font_face_t* text_face(StyleFace face) const {
    return text_faces_[face == StyleFace::kBold ? 1 : 0];
  }
  static constexpr const char* kTextFamily = "DejaVu Sans";
  // The glyph of a code-page byte; 0 for the blanks.
  unsigned long Glyph(unsigned char code) const { return glyphs_[code]; }

 private:
  PdfFont() = default;

  cairo_font_face_t* face_ = nullptr;
  std::array<cairo_font_face_t*, 2> text_faces_{};
  double advance_em_ = 0.6;
  std::array<unsigned long, 256> glyphs_{};
};

}  // namespace tolva
