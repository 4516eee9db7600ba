/*
 * Resolves a family name to a font file through fontconfig, makes a cairo face of it and checks
 * its characters before handing it out. The monospace face must pass or Load returns nothing,
 * while the proportional pair may be absent. A temporary scaled font at size 12 lends its FreeType
 * face for the glyph lookup, then gives the advance. The finished object owns its face references
 * and releases them when destroyed.
 */
#include "printers/pdf_font.h"

#include <cairo-ft.h>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include <strings.h>
#include <unistd.h>

#include "platform/cp437.h"

namespace tolva {
namespace {

bool IsBlank(unsigned char code) { return code == 0 || code == ' ' || code == 0xFF; }

// The file of `family` (in its bold face when `bold`) as fontconfig knows
// it, or "" when the family is not installed.
std::string FontFile(const std::string& family, bool bold = false) {
  FcPattern* want = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  if (want == nullptr) return {};
  if (bold) FcPatternAddInteger(want, FC_WEIGHT, FC_WEIGHT_BOLD);
  // FcFontMatch expects a pattern that both substitutions have filled in.
  FcConfigSubstitute(nullptr, want, FcMatchPattern);
  FcDefaultSubstitute(want);
  FcResult result = FcResultNoMatch;
  FcPattern* got = FcFontMatch(nullptr, want, &result);
  FcPatternDestroy(want);
  std::string file;
  FcChar8* got_family = nullptr;
  FcChar8* got_file = nullptr;
  if (got != nullptr && FcPatternGetString(got, FC_FAMILY, 0, &got_family) == FcResultMatch &&
      strcasecmp(reinterpret_cast<const char*>(got_family), family.c_str()) == 0 &&
      FcPatternGetString(got, FC_FILE, 0, &got_file) == FcResultMatch &&
      access(reinterpret_cast<const char*>(got_file), R_OK) == 0) {
    // The strings point into `got`, so the path is copied before the pattern is destroyed.
    file = reinterpret_cast<const char*>(got_file);
  }
  if (got != nullptr) FcPatternDestroy(got);
  return file;
}

// The caller owns the returned face and must destroy it, as ~PdfFont does.
cairo_font_face_t* FaceOf(const std::string& file) {
  FcPattern* pattern = FcPatternCreate();
  FcPatternAddString(pattern, FC_FILE, reinterpret_cast<const FcChar8*>(file.c_str()));
  cairo_font_face_t* face = cairo_ft_font_face_create_for_pattern(pattern);
  FcPatternDestroy(pattern);
  return face;
}

}  // namespace

std::unique_ptr<PdfFont> PdfFont::Load(const std::string& family, std::string* reason) {
  const std::string file = FontFile(family);
  if (file.empty()) {
    *reason = "font not found: " + family;
    return nullptr;
  }
  // The constructor is private, so make_unique cannot be used.
  std::unique_ptr<PdfFont> font(new PdfFont);
  font->face_ = FaceOf(file);
  // The proportional faces, both or neither.
  const std::string regular = FontFile(kTextFamily);
  const std::string bold = FontFile(kTextFamily, true);
  // Equal paths mean the bold request was answered with the regular file, so there is no pair.
  if (!regular.empty() && !bold.empty() && regular != bold) {
    font->text_faces_[0] = FaceOf(regular);
    font->text_faces_[1] = FaceOf(bold);
  }

  cairo_matrix_t size;
  cairo_matrix_t identity;
  cairo_matrix_init_scale(&size, 12, 12);
  cairo_matrix_init_identity(&identity);
  cairo_font_options_t* options = cairo_font_options_create();
  // The advance as the font has it, not rounded to whole pixels at this
  // size: the PDF sets every glyph at the font's own width.
  cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
  cairo_scaled_font_t* scaled = cairo_scaled_font_create(font->face_, &size, &identity, options);
  cairo_font_options_destroy(options);
  FT_Face ft = cairo_ft_scaled_font_lock_face(scaled);
  bool complete = ft != nullptr;
  if (ft != nullptr) {
    for (int code = 0; code < 256; ++code) {
      const auto c = static_cast<unsigned char>(code);
      if (IsBlank(c)) continue;
      // FreeType returns index 0 for a character the font lacks. Blanks are skipped above and keep
      // their 0, which the grid drawing takes as nothing to draw.
      font->glyphs_[c] = FT_Get_Char_Index(ft, Cp437ToUnicode(c));
      if (font->glyphs_[c] == 0) complete = false;
    }
    cairo_ft_scaled_font_unlock_face(scaled);
  }
  if (complete) {
    cairo_glyph_t zero{font->glyphs_['0'], 0, 0};
    cairo_text_extents_t extents;
    cairo_scaled_font_glyph_extents(scaled, &zero, 1, &extents);
    // An advance of 7.2 at size 12 gives 0.6 em. A zero advance leaves the default, so the page
    // geometry never divides by zero.
    if (extents.x_advance > 0) font->advance_em_ = extents.x_advance / 12;
  }
  cairo_scaled_font_destroy(scaled);
  if (!complete) {
    *reason = "font " + family + " lacks code-page characters";
    // Returning destroys `font`, which releases the faces made so far.
    return nullptr;
  }
  return font;
}

PdfFont::~PdfFont() {
  if (face_ != nullptr) cairo_font_face_destroy(face_);
  for (cairo_font_face_t* face : text_faces_)
    if (face != nullptr) cairo_font_face_destroy(face);
}

}  // namespace tolva
