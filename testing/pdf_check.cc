/*
 * Examines PDFs by running qpdf, pdfinfo, pdftotext and pdftoppm and turning their output into
 * lines of text, word positions or pixels. GeometryOf works out the character grid from the page
 * size and the font, and the text and first-page ink checks locate cells by it. PaperPages brings
 * a raw printout into the same TextPage form, so that it can be compared with what a PDF shows.
 */
#include "testing/pdf_check.h"

#include <cairo.h>
#include <stdio.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <regex>

#include "platform/cp437.h"
#include "printers/pdf_drawing.h"
#include "printers/pdf_font.h"

namespace tolva::testing {
namespace {


// Used on printouts and PDF text alike, so that padding at the end of a line makes no difference
// in a comparison.
void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// A form feed closes a page, and text after the last one is dropped. "a\nb\f" gives one page of
// two lines, because an unfinished line before the form feed still counts.
std::vector<TextPage> SplitPages(const std::string& text) {
  std::vector<TextPage> pages;
  TextPage page;
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\f') {
      if (c == '\n' || !line.empty()) {
        TrimRight(line);
        page.push_back(line);
      }
      line.clear();
      if (c == '\f') {
        pages.push_back(page);
        page.clear();
      }
    } else {
      line += c;
    }
  }
  return pages;
}

std::string Unescape(std::string s) {
  // The ampersand comes last, so that "&amp;lt;" ends as "&lt;" and is not decoded a second time.
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities) {
    // The search goes on behind the character just put in, so a new "&" does not start another
    // match.
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + 1)) {
      s.replace(at, std::string_view(from).size(), to);
    }
  }
  return s;
}

// Code points of UTF-8 text, each as its bytes.
std::vector<std::string> Characters(std::string_view utf8) {
  std::vector<std::string> out;
  for (size_t i = 0; i < utf8.size();) {
    // The lead byte tells the length: 0xE2 starts a character of three bytes. Anything below 0xC0
    // counts as one byte, so the loop moves on even in malformed text.
    size_t n = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    out.emplace_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

PdfGeometry GeometryOf(const std::string& pdf) {
  // Loaded on the first call and kept for later ones; if loading fails it stays null and the calls
  // return an empty geometry.
  static const std::unique_ptr<PdfFont> font = [] {
    std::string reason;
    return PdfFont::Load(kPdfFontFamily, &reason);
  }();
  const PdfInfo info = ReadPdfInfo(pdf);
  if (font == nullptr || info.width <= 0) return {};
  // A line is taken as 12 points high and a column as 7.2 wide: a page 612 by 792 points has 66
  // lines and 85 columns. Rounding absorbs small differences in the reported size.
  return PdfPages::Geometry(*font, static_cast<int>(std::lround(info.height / 12)),
                            static_cast<int>(std::lround(info.width / 7.2)));
}

std::string Utf8Line(std::string_view line) {
  std::string out;
  for (unsigned char c : line) {
    // 0xFF is the no-break space of code page 437; as an ordinary blank it can be trimmed like the
    // others.
    out += (c == 0 || c == 0xFF) ? std::string(" ") : Utf8(Cp437ToUnicode(c));
  }
  TrimRight(out);
  return out;
}

// Pages are cut by counting newlines: with `lines` 66, the 66th newline completes a page. Carriage
// returns are ignored.
std::vector<TextPage> PaperPages(std::string_view printout, int lines) {
  std::vector<TextPage> pages;
  TextPage page;
  std::string line;
  bool reached = false;  // something landed on the page in progress
  for (char c : printout) {
    if (c == '\r') continue;
    if (c != '\n') {
      line += c;
      reached = true;
      continue;
    }
    page.push_back(Utf8Line(line));
    line.clear();
    reached = true;
    if (static_cast<int>(page.size()) == lines) {
      pages.push_back(page);
      page.clear();
      // A printout that stops exactly at the end of a page therefore adds no blank page after it.
      reached = false;
    }
  }
  if (reached) {
    page.push_back(Utf8Line(line));
    // A full page was already moved out above, so at most `lines` lines are here and the resize
    // only adds empty ones.
    page.resize(lines);
    pages.push_back(page);
  }
  return pages;
}

// Returns the command's standard output; stderr is included only where the command redirects it.
// `status` may be null, and is -1 when the command could not be started or was ended by a signal.
std::string RunCommand(const std::string& command, int* status) {
  std::string out;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) {
    if (status != nullptr) *status = -1;
    return out;
  }
  char buf[65536];
  size_t n = 0;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) out.append(buf, n);
  const int rc = pclose(pipe);
  // The shell itself starts even when the tool is not installed; the status is then 127.
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// qpdf exits with a status other than 0 for warnings too, so a PDF with warnings fails. `report`
// must not be null.
bool QpdfCheck(const std::string& pdf, std::string* report) {
  int status = 0;
  *report = RunCommand("qpdf --check '" + pdf + "' 2>&1", &status);
  return status == 0;
}

PdfInfo ReadPdfInfo(const std::string& pdf) {
  const std::string out = RunCommand("pdfinfo '" + pdf + "' 2>&1");
  PdfInfo info;
  std::smatch m;
  if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
  // Sizes are in points, width first: "612 x 792" sets width 612 and height 792. A pattern that
  // does not match leaves its fields as they were.
  if (std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))"))) {
    info.width = std::stod(m[1]);
    info.height = std::stod(m[2]);
  }
  return info;
}

std::vector<TextPage> LayoutText(const std::string& pdf) {
  const PdfGeometry g = GeometryOf(pdf);
  char area[160];
  // -fixed makes pdftotext lay the text out at the given character width, so that columns stay in
  // place. The crop starts at the left edge of the text, which makes the first printed column the
  // first character of a line.
  std::snprintf(area, sizeof area, "-fixed %.6f -x %d -y 0", g.char_pitch,
                static_cast<int>(std::lround(g.left)));
  return SplitPages(RunCommand("pdftotext -q -layout " + std::string(area) +
                               " -W 5000 -H 5000 '" + pdf + "' -"));
}

TextPage NonEmptyLines(const TextPage& page) {
  TextPage out;
  for (const std::string& line : page) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

std::vector<WordBox> WordBoxes(const std::string& pdf) {
  const std::string html = RunCommand("pdftotext -q -bbox '" + pdf + "' -");
  static const std::regex kWord(
      R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="(-?[\d.]+)" yMax="(-?[\d.]+)">([^<]*)</word>)re");
  std::vector<WordBox> words;
  int page = 0;
  size_t at = 0;
  for (;;) {
    // Searching page by page gives each word its page number, which the word elements themselves
    // do not carry.
    const size_t start = html.find("<page ", at);
    const size_t end = html.find("</page>", at);
    if (start == std::string::npos || end == std::string::npos) break;
    ++page;
    const std::string body = html.substr(start, end - start);
    for (std::sregex_iterator w(body.begin(), body.end(), kWord), stop; w != stop; ++w)
      words.push_back({page, std::stod((*w)[1]), std::stod((*w)[2]), std::stod((*w)[3]),
                       std::stod((*w)[4]), Unescape((*w)[5])});
    // 7 is the length of the closing tag, so the next search starts just behind it.
    at = end + 7;
  }
  return words;
}

// Rebuilds the page as a character grid from word positions alone, without relying on the layout
// pdftotext would choose.
std::vector<TextPage> WordGrid(const std::string& pdf, int lines) {
  const PdfGeometry g = GeometryOf(pdf);
  const int pages = ReadPdfInfo(pdf).pages;
  std::vector<std::vector<std::vector<std::string>>> grids(
      pages, std::vector<std::vector<std::string>>(lines));  // a cell a character
  for (const WordBox& w : WordBoxes(pdf)) {
    const double mid = (w.y_min + w.y_max) / 2;
    // The middle of the box decides the row, as its edges may reach into a neighbouring line. With
    // top 36 and pitch 12, a word from 61 to 71 has its middle at 66, and 30 / 12 = 2.5 gives row
    // 2.
    const int row = static_cast<int>(std::floor((mid - g.top) / g.line_pitch));
    // Rounded, not cut off, so that a word starting a hair left of its column still lands in it.
    int col = static_cast<int>(std::lround((w.x_min - g.left) / g.char_pitch));
    // Words outside the grid are left out, so text in the margins does not show up in the result.
    if (w.page > pages || row < 0 || row >= lines || col < 0) continue;
    for (const std::string& ch : Characters(w.text)) {
      auto& cells = grids[w.page - 1][row];
      // Rows grow only as far as their last character; a later word on the same cell replaces what
      // was there.
      if (static_cast<int>(cells.size()) <= col) cells.resize(col + 1);
      cells[col++] = ch;
    }
  }
  std::vector<TextPage> out;
  for (const auto& grid : grids) {
    TextPage page;
    for (const auto& row : grid) {
      std::string line;
      // Cells that no word reached become blanks, which restores the gaps between words.
      for (const std::string& cell : row) line += cell.empty() ? " " : cell;
      TrimRight(line);
      page.push_back(line);
    }
    out.push_back(page);
  }
  return out;
}

namespace {

// A page of a PDF rendered by pdftoppm, read back to find ink in it.
class RenderedPage {
 public:
  // `png` must end in a four-character extension, which is cut off to form the prefix. At 144 dpi
  // the scale is 2 pixels a point.
  RenderedPage(const std::string& pdf, const std::string& png, int page, int dpi)
      : scale_(dpi / 72.0) {
    const std::string prefix = png.substr(0, png.size() - 4);  // pdftoppm adds ".png"
    const std::string n = std::to_string(page);
    RunCommand("pdftoppm -q -png -r " + std::to_string(dpi) + " -f " + n + " -l " + n +
               " -singlefile '" + pdf + "' '" + prefix + "'");
    image_ = cairo_image_surface_create_from_png(png.c_str());
    // On failure the width stays 0, which rendered() reports. Cairo returns an error surface
    // rather than null, so the destructor can still destroy it.
    if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS) return;
    // Cairo requires a flush before the pixels are read directly.
    cairo_surface_flush(image_);
    width_ = cairo_image_surface_get_width(image_);
    height_ = cairo_image_surface_get_height(image_);
  }
  ~RenderedPage() { cairo_surface_destroy(image_); }
  // The surface is owned, and a copy would destroy it twice.
  RenderedPage(const RenderedPage&) = delete;
  RenderedPage& operator=(const RenderedPage&) = delete;

  bool rendered() const { return width_ > 0; }
  double width() const { return width_ / scale_; }    // points
  double height() const { return height_ / scale_; }

  // Ink: a pixel darker than mid-grey, anywhere in the box (in points).
  bool Ink(double x0, double y0, double x1, double y1) const {
    const int stride = cairo_image_surface_get_stride(image_);
    const unsigned char* data = cairo_image_surface_get_data(image_);
    const cairo_format_t format = cairo_image_surface_get_format(image_);
    // The box is clipped to the image and its far edge excluded: at scale 2, points 10 to 12 cover
    // pixel rows 20 to 23.
    for (int y = std::max(0, static_cast<int>(y0 * scale_));
         y < static_cast<int>(y1 * scale_) && y < height_; ++y) {
      for (int x = std::max(0, static_cast<int>(x0 * scale_));
           x < static_cast<int>(x1 * scale_) && x < width_; ++x) {
        const unsigned char* p = data + y * stride;
        int grey;
        if (format == CAIRO_FORMAT_A8) {
          // This format holds only opacity, so 255 is full ink and has to be turned round to count
          // as dark.
          grey = 255 - p[x];
        } else {
          // Read as a whole 32-bit word, the colours sit at the same shifts whatever the byte
          // order of the machine.
          const uint32_t px = reinterpret_cast<const uint32_t*>(p)[x];
          grey = (((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF)) / 3;
        }
        if (grey < 128) return true;
      }
    }
    return false;
  }

 private:
  double scale_;
  cairo_surface_t* image_ = nullptr;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

// Returns a line for each margin with ink in it, "" when there is none. A page that cannot be
// rendered ends the check, and its message replaces the faults found so far.
std::string InkInMargin(const std::string& pdf, const std::string& png, double margin, int dpi) {
  const int pages = ReadPdfInfo(pdf).pages;
  std::string faults;
  for (int page = 1; page <= pages; ++page) {
    const RenderedPage image(pdf, png, page, dpi);
    if (!image.rendered()) return "page " + std::to_string(page) + ": no image rendered";
    const double w = image.width(), h = image.height(), m = margin;
    // The bands overlap in the corners, so a mark there is reported for both sides. On a page 792
    // points high with margin 18, the bottom band runs from 774 to 792.
    const struct {
      const char* side;
      double x0, y0, x1, y1;
    } bands[] = {{"top", 0, 0, w, m},
                 {"bottom", 0, h - m, w, h},
                 {"left", 0, 0, m, h},
                 {"right", w - m, 0, w, h}};
    for (const auto& b : bands)
      if (b.x1 > b.x0 && b.y1 > b.y0 && image.Ink(b.x0, b.y0, b.x1, b.y1))
        faults += "page " + std::to_string(page) + ": ink in the " + b.side + " margin\n";
  }
  return faults;
}

std::string CheckFirstPageImage(const std::string& pdf, const std::string& png,
                                const TextPage& expected, int dpi) {
  const RenderedPage image(pdf, png, 1, dpi);
  if (!image.rendered()) return "no image rendered";
  auto ink = [&](double x0, double y0, double x1, double y1) {
    return image.Ink(x0, y0, x1, y1);
  };
  std::string faults;
  int shown = 0;
  const PdfGeometry g = GeometryOf(pdf);
  const double s = g.scale;
  // Only whole columns between the margins count: width 612, left 36, margin 18 and pitch 7.2 give
  // 558 / 7.2 = 77.5, so 77.
  const int columns = static_cast<int>((image.width() - g.left - g.margin) / g.char_pitch);
  for (size_t row = 0; row < expected.size(); ++row) {
    const std::vector<std::string> chars = Characters(expected[row]);
    for (int col = 0; col < columns; ++col) {
      // Columns past the end of the expected line must be blank as well.
      const bool printed = col < static_cast<int>(chars.size()) && chars[col] != " ";
      const double x = g.left + col * g.char_pitch;
      const double y = g.top + row * g.line_pitch;
      // A printed character may have its ink anywhere in its cell. A blank is tested in a smaller
      // box, so that strokes reaching over from neighbouring cells do not count; at scale 1 it
      // runs from 1.5 to 9.5 points below the top of the line.
      const bool found = printed ? ink(x, y, x + g.char_pitch, y + g.line_pitch)
                                 : ink(x + s, y + 1.5 * s, x + g.char_pitch - s, y + 9.5 * s);
      // Only the first 20 differences are written out, which keeps the report readable when a
      // whole page is shifted.
      if (printed != found && ++shown <= 20) {
        faults += "line " + std::to_string(row + 1) + " column " + std::to_string(col + 1) +
                  (printed ? ": no ink for '" + chars[col] + "'\n" : ": ink where blank\n");
      }
    }
  }
  return faults;
}

}  // namespace tolva::testing
