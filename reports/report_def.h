// Report definitions: the static description of one printout.
//
// A definition has a page length (the body lines between header and footer;
// 0 means no paging), an optional header and footer, and the body sections
// its print procedure prints. Every section is the exact character stream
// sent to the printer, with fields written into it in place:
//
//   text    the stream. LF ('\n') and CR ('\r') are sent as they stand; a
//           run written "{n}" stands for n blanks, the line into which the
//           fields are written. Its line count is the number of LFs.
//   fields  placed by line and column within the section: line 1 is the
//           line on which the print head stands when the section starts,
//           each LF begins the next one, and column 1 is the first
//           character after the CRs that follow an LF.
//
// A field must lie inside the blank run of its line, and the header and
// footer must be sections of their own, not also printed as body sections
// (both checked when the definition is first used).
//
// Instances are `inline constexpr` data with designated initializers, next
// to the procedure that prints them; the report service (reports/report.h)
// interprets them and keeps their changing texts in the program context.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/print_style.h"
#include "screen/picture.h"
#include "screen/var.h"

namespace tolva {

enum class FieldKind : uint8_t {
  kText,         // `var`'s text, cut or blank-padded to `width`, at every print
  kPicture,      // `var` through `pic`, at every print of its section
  kFixed,        // `text` (or what the procedure assigns), kept until assigned
  kAccumulator,  // a number (or date) kept in the printed text through `pic`
};

struct ReportField {
  FieldKind kind = FieldKind::kFixed;
  int line = 1;
  int col = 1;
  int width = 0;               // kText; 0 elsewhere: the text's or picture's width
  std::string_view text = {};  // kFixed
  Picture pic = {};            // kPicture, kAccumulator
  VarFn var = nullptr;         // kText, kPicture

  constexpr int Width() const {
    if (width > 0) return width;
    if (kind == FieldKind::kFixed) return static_cast<int>(text.size());
    return pic.width;
  }
};

struct Section {
  std::string_view text;
  std::span<const ReportField> fields = {};
};

struct ReportDef {
  int page_length = 0;
  const Section* header = nullptr;
  const Section* footer = nullptr;
  std::span<const Section* const> body = {};
  // What the printer is told when a run starts: the printout's name (the
  // PDF printer names its files by it) and the width of its paper in
  // columns at 10 to the inch. The form's length is the physical page.
  std::string_view name = {};
  int paper_columns = 85;  // a letter page, 8.5 inches
  // How a PDF sets its pages (platform/print_style.h, its sections by their
  // place in `body`); nullptr: on the line printer's grid as they print.
  const PrintStyle* pdf_style = nullptr;
};

// The section of a single CR: prints nothing visible, never starts a page
// (group headings and footings of reports without groups, closing sections,
// the page header of the statements).
inline constexpr Section kCarriageReturn{.text = "\r"};

// The footer of the 66-line listings: two lines, no text.
inline constexpr Section kListingFooter{.text = "\n\n\r\r"};

// A rule of N "=" characters, for fixed texts: `.text = kRule<78>.view()`.
template <size_t N>
struct RuleText {
  char c[N];
  constexpr RuleText() : c{} {
    for (char& x : c) x = '=';
  }
  constexpr std::string_view view() const { return {c, N}; }
};
template <size_t N>
inline constexpr RuleText<N> kRule{};

// Masks the reports print with.
inline constexpr Picture kPicBigTotal = Picture::Number("zzz,zzz,zz9.99S");

}  // namespace tolva
