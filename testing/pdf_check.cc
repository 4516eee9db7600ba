/*
 * Turns PDFs and raw printouts into pages of text lines, so that the two can be compared.
 * PaperPages works out the expected pages from the printer's bytes; LayoutText and WordGrid read
 * the pages back from a PDF through command-line tools, and CheckFirstPageImage renders the first
 * page and looks for ink where the expected lines have characters. The placing of characters rests
 * on one grid of line pitch, character pitch and left margin.
 */
#include "testing/pdf_check.h"

#include <cairo.h>
#include <stdio.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <regex>

#include "platform/cp437.h"

namespace tolva::testing {
namespace {

constexpr double kLinePitch = 12;   // points: 6 lines to the inch
constexpr double kCharPitch = 7.2;  // points: 10 characters to the inch
// LayoutText passes the margin and the character pitch to its command as literal numbers, so a
// change here must be made there too.
constexpr double kMargin = 18;      // points: a quarter of an inch

void TrimRight(std::string& s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
}

// A form feed ends a page, and text after the last one is dropped: pdftotext closes each page with
// a form feed.
std::vector<TextPage> SplitPages(const std::string& text) {
  std::vector<TextPage> pages;
  TextPage page;
  std::string line;
  for (char c : text) {
    if (c == '\n' || c == '\f') {
      // A form feed straight after a newline must not add an empty line, but an unfinished line
      // before it still counts.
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
  // "&amp;" comes last, so that "&amp;lt;" ends as the text "&lt;" and is not decoded twice.
  static const std::pair<const char*, const char*> kEntities[] = {
      {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&apos;", "'"}, {"&#39;", "'"}, {"&amp;", "&"}};
  for (const auto& [from, to] : kEntities) {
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
    size_t n = 1;
    const auto lead = static_cast<unsigned char>(utf8[i]);
    // The lead byte tells the length: 0xE2, which begins the box-drawing characters, means three
    // bytes.
    if (lead >= 0xF0) n = 4;
    else if (lead >= 0xE0) n = 3;
    else if (lead >= 0xC0) n = 2;
    out.emplace_back(utf8.substr(i, n));
    i += n;
  }
  return out;
}

}  // namespace

std::string Utf8Line(std::string_view line) {
  std::string out;
  for (unsigned char c : line) {
    // Both codes show as blank cells; as plain spaces they can be trimmed at the end of a line.
    out += (c == 0 || c == 0xFF) ? std::string(" ") : Utf8(Cp437ToUnicode(c));
  }
  TrimRight(out);
  return out;
}

// A page closes as soon as it has `lines` lines, so a printout that ends exactly there gets no
// blank page after it.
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
      reached = false;
    }
  }
  if (reached) {
    page.push_back(Utf8Line(line));
    // Fills the last page with empty lines, so that it is as long as the others.
    page.resize(lines);
    pages.push_back(page);
  }
  return pages;
}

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
  // -1 stands for a command that did not exit by itself, such as one ended by a signal.
  if (status != nullptr) *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
  return out;
}

// qpdf also exits with a nonzero status for mere warnings, so a file with warnings fails.
bool QpdfCheck(const std::string& pdf, std::string* report) {
  int status = 0;
  *report = RunCommand("qpdf --check '" + pdf + "' 2>&1", &status);
  return status == 0;
}

// A value that pdfinfo does not print keeps its default in the result.
PdfInfo ReadPdfInfo(const std::string& pdf) {
  const std::string out = RunCommand("pdfinfo '" + pdf + "' 2>&1");
  PdfInfo info;
  std::smatch m;
  if (std::regex_search(out, m, std::regex(R"(Pages:\s+(\d+))"))) info.pages = std::stoi(m[1]);
  if (std::regex_search(out, m, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+))"))) {
    info.width = std::stod(m[1]);
    info.height = std::stod(m[2]);
  }
  return info;
}

std::vector<TextPage> LayoutText(const std::string& pdf) {
  return SplitPages(RunCommand("pdftotext -q -layout -fixed 7.2 -x 18 -y 0 -W 5000 -H 5000 '" +
                               pdf + "' -"));
}

TextPage NonEmptyLines(const TextPage& page) {
  TextPage out;
  for (const std::string& line : page) {
    if (!line.empty()) out.push_back(line);
  }
  return out;
}

// Places each word by its box on the page. A word with xMin 90 starts in column (90 - 18) / 7.2 =
// 10; a box from 25 to 35 points down has its middle at 30, and 30 / 12 gives row 2, the third
// line.
std::vector<TextPage> WordGrid(const std::string& pdf, int lines) {
  const std::string html = RunCommand("pdftotext -q -bbox '" + pdf + "' -");
  static const std::regex kWord(
      R"re(<word xMin="(-?[\d.]+)" yMin="(-?[\d.]+)" xMax="-?[\d.]+" yMax="(-?[\d.]+)">([^<]*)</word>)re");
  std::vector<TextPage> pages;
  std::vector<std::vector<std::string>> grid;  // the page in progress, a cell a character
  auto flush = [&] {
    TextPage page;
    for (const auto& row : grid) {
      std::string line;
      for (const std::string& cell : row) line += cell.empty() ? " " : cell;
      TrimRight(line);
      page.push_back(line);
    }
    pages.push_back(page);
  };
  size_t at = 0;
  for (;;) {
    const size_t page = html.find("<page ", at);
    const size_t end = html.find("</page>", at);
    if (page == std::string::npos || end == std::string::npos) break;
    // Each page starts with all its rows, so blank lines keep their place.
    grid.assign(lines, {});
    const std::string body = html.substr(page, end - page);
    for (std::sregex_iterator w(body.begin(), body.end(), kWord), stop; w != stop; ++w) {
      const double x = std::stod((*w)[1]);
      const double mid = (std::stod((*w)[2]) + std::stod((*w)[3])) / 2;
      const int row = static_cast<int>(mid / kLinePitch);
      // Rounded, because a coordinate a hair below 90 would otherwise fall into column 9.
      int col = static_cast<int>(std::lround((x - kMargin) / kCharPitch));
      if (row < 0 || row >= lines || col < 0) continue;
      for (const std::string& ch : Characters(Unescape((*w)[4]))) {
        auto& cells = grid[row];
        // Cells skipped between words stay empty strings, which flush writes as blanks.
        if (static_cast<int>(cells.size()) <= col) cells.resize(col + 1);
        cells[col++] = ch;
      }
    }
    flush();
    // Steps over "</page>", seven characters long.
    at = end + 7;
  }
  return pages;
}

// Returns an empty string when the ink matches `expected`, else a line for each fault. `png` must
// end in a four-character extension, which is cut off to make the prefix.
std::string CheckFirstPageImage(const std::string& pdf, const std::string& png,
                                const TextPage& expected, int dpi) {
  std::string prefix = png.substr(0, png.size() - 4);  // pdftoppm adds ".png"
  RunCommand("pdftoppm -q -png -r " + std::to_string(dpi) + " -f 1 -l 1 -singlefile '" + pdf +
             "' '" + prefix + "'");
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  if (cairo_surface_status(image) != CAIRO_STATUS_SUCCESS) {
    // cairo hands back an error surface rather than null, so it is released in this case too.
    cairo_surface_destroy(image);
    return "no image rendered";
  }
  cairo_surface_flush(image);
  const int width = cairo_image_surface_get_width(image);
  const int height = cairo_image_surface_get_height(image);
  const int stride = cairo_image_surface_get_stride(image);
  const unsigned char* data = cairo_image_surface_get_data(image);
  const cairo_format_t format = cairo_image_surface_get_format(image);
  // A point is 1/72 inch: at 144 dpi it is two pixels wide.
  const double scale = dpi / 72.0;
  // Ink: a pixel darker than mid-grey, anywhere in the box (in points).
  auto ink = [&](double x0, double y0, double x1, double y1) {
    for (int y = static_cast<int>(y0 * scale); y < static_cast<int>(y1 * scale) && y < height; ++y) {
      for (int x = static_cast<int>(x0 * scale); x < static_cast<int>(x1 * scale) && x < width;
           ++x) {
        // Rows are `stride` bytes apart, which can be more than the pixels need.
        const unsigned char* p = data + y * stride;
        int grey;
        if (format == CAIRO_FORMAT_A8) {
          grey = 255 - p[x];
        } else {
          const uint32_t px = reinterpret_cast<const uint32_t*>(p)[x];
          grey = (((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF)) / 3;
        }
        if (grey < 128) return true;
      }
    }
    return false;
  };
  std::string faults;
  int shown = 0;
  // Taken from the image's width, so that ink to the right of a short line is found as well. A
  // page 612 points wide gives (612 - 18) / 7.2, or 82 whole columns.
  const int columns = static_cast<int>((width / scale - kMargin) / kCharPitch);
  for (size_t row = 0; row < expected.size(); ++row) {
    const std::vector<std::string> chars = Characters(expected[row]);
    for (int col = 0; col < columns; ++col) {
      const bool printed = col < static_cast<int>(chars.size()) && chars[col] != " ";
      const double x = kMargin + col * kCharPitch;
      const double y = row * kLinePitch;
      // A character may have its ink anywhere in its cell. A blank cell is searched only in its
      // inner part, one point in from the sides, 1.5 from the top and 2.5 from the bottom, so that
      // a neighbour reaching over the edge does not count.
      const bool found = printed ? ink(x, y, x + kCharPitch, y + kLinePitch)
                                 : ink(x + 1, y + 1.5, x + kCharPitch - 1, y + 9.5);
      // Only mismatches are counted, and the report stops growing after 20.
      if (printed != found && ++shown <= 20) {
        faults += "line " + std::to_string(row + 1) + " column " + std::to_string(col + 1) +
                  (printed ? ": no ink for '" + chars[col] + "'\n" : ": ink where blank\n");
      }
    }
  }
  cairo_surface_destroy(image);
  return faults;
}

}  // namespace tolva::testing
