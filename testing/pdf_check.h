// Reading back the PDF files the PDF printer writes, as a person checks
// them: the poppler tools (pdftotext, pdfinfo, pdftoppm) and qpdf, run as
// commands on files the tests made.
//
// Pages are compared as lines of UTF-8 text, each line cut after its last
// character; code-page printouts are turned into that with PaperPages and
// Utf8Line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "printers/pdf_pages.h"

namespace tolva::testing {

using TextPage = std::vector<std::string>;

// The pages of a text printout as a line printer with forms of `lines`
// lines puts them on paper, found the plain way: the text split at its line
// feeds, carriage returns dropped (the printouts print no line over
// another), `lines` lines to a page, each line in UTF-8. A last page that
// the paper only reached, with nothing on it, is not counted.
std::vector<TextPage> PaperPages(std::string_view printout, int lines);

// `line` of code-page bytes in UTF-8, cut after its last character.
std::string Utf8Line(std::string_view line);

// The output of a command run through the shell, and its exit status.
std::string RunCommand(const std::string& command, int* status = nullptr);

// "qpdf --check": true when it finds no fault; `*report` its output.
bool QpdfCheck(const std::string& pdf, std::string* report);

// Where the PDF printer put the lines and columns of the pages of `pdf`
// (printers/pdf_pages.h), from its paper size; all zero when it cannot be
// read.
PdfGeometry GeometryOf(const std::string& pdf);

struct PdfInfo {
  int pages = 0;
  double width = 0;   // of the first page, in points
  double height = 0;
};
PdfInfo ReadPdfInfo(const std::string& pdf);

// "pdftotext -layout" at the pages' pitch of columns, what lies left of
// column 1 left out: the pages (split at the form
// feeds it puts between them), each the lines it gives, cut after their
// last character.
std::vector<TextPage> LayoutText(const std::string& pdf);

// Each word pdftotext finds ("-bbox"), with its page (from 1) and its box
// in points from the page's top left corner: pdftotext's box is the font's
// ascent and descent high, its advance wide.
struct WordBox {
  int page = 0;
  double x_min = 0, y_min = 0, x_max = 0, y_max = 0;
  std::string text;
};
std::vector<WordBox> WordBoxes(const std::string& pdf);

// Every page rebuilt from where pdftotext finds each word ("-bbox"): the
// word's row from its height on the page, its column from its left edge,
// by the pages' geometry. `lines` rows to the page.
std::vector<TextPage> WordGrid(const std::string& pdf, int lines);

// The lines of `page` that are not empty, in order.
TextPage NonEmptyLines(const TextPage& page);

// Renders every page with pdftoppm at `dpi` into `png` (one after the
// other) and looks for ink within `margin` points of the paper's edges. Returns the pages and sides
// with ink, "" when none. For a sheet: a label has no margin to look at.
std::string InkInMargin(const std::string& pdf, const std::string& png, double margin,
                        int dpi = 72);

// Renders the first page with pdftoppm at `dpi` into `png` and checks it
// against `expected`, the page's lines: every position holding a character
// has ink in its cell, every blank position has none in the middle of its
// cell. Returns the positions that disagree, "" when none.
std::string CheckFirstPageImage(const std::string& pdf, const std::string& png,
                                const TextPage& expected, int dpi = 144);

}  // namespace tolva::testing
