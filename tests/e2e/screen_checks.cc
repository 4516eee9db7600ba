/*
 * Compares captured screens and printouts with what a test expects, and builds the expected lines.
 * TextWithAttr is the base of the box checks: DoubleBox calls it for single border cells, and
 * Framed adds the title to that. Rows and columns are given from 1 and shifted to index the cells.
 * Screen text is counted in UTF-8 characters, while PrintLine, Pad and Right count bytes. A check
 * stops at its first difference and names the place in its failure message.
 */
#include "tests/e2e/screen_checks.h"

namespace tolva::e2e {
namespace {

std::string Hex(uint8_t v) {
  static const char kDigits[] = "0123456789abcdef";
  return std::string("0x") + kDigits[v >> 4] + kDigits[v & 15];
}

// A printout line with its control bytes readable.
std::string Visible(std::string_view line) {
  std::string out;
  // Unsigned, because a byte from 0x80 up held in a signed char would be negative and give a
  // negative index into the digits.
  for (unsigned char c : line) {
    if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c < 32 || c >= 127) {
      static const char kDigits[] = "0123456789abcdef";
      out += "\\x";
      out += kDigits[c >> 4];
      out += kDigits[c & 15];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// Lines ended by LF (the LF kept), and what follows the last LF.
std::vector<std::string> SplitAfterLf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    size_t lf = text.find('\n', start);
    // "a\nb" gives "a\n" and "b". Text that ends in LF adds no empty last line, and empty text
    // gives no lines.
    size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

// A character is a lead byte and the continuation bytes (10xxxxxx) after it, so the three bytes of
// "║" become one entry, matching one screen cell.
std::vector<std::string> Utf8Chars(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    // Starting at 1 keeps the loop moving even when the text begins with a stray continuation
    // byte.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) ++n;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}


::testing::AssertionResult TextWithAttr(const Cells& cells, int row, int col,
                                        std::string_view text, uint8_t attr) {
  std::vector<std::string> chars = Utf8Chars(text);
  for (size_t i = 0; i < chars.size(); ++i) {
    const int r = row - 1;
    const int c = col - 1 + static_cast<int>(i);
    // The row is tested first because the column test reads that row's length.
    if (r < 0 || r >= static_cast<int>(cells.size()) || c < 0 ||
        c >= static_cast<int>(cells[r].size())) {
      return ::testing::AssertionFailure() << "(" << row << "," << col + i << ") is off the screen";
    }
    const TmuxCell want{chars[i], attr};
    if (cells[r][c] != want) {
      return ::testing::AssertionFailure() << "\"" << text << "\" at (" << row << "," << col
                                           << "): cell (" << row << "," << col + i << ") is "
                                           << cells[r][c] << ", expected " << want;
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult AreaAttr(const Cells& cells, int top, int left, int bottom, int right,
                                    uint8_t attr) {
  // Both corners belong to the area: rows 2 to 4 of column 3 are three cells. Only the colour is
  // compared, whatever the characters are.
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      const TmuxCell& cell = cells[r - 1][c - 1];
      if (cell.attr != attr) {
        return ::testing::AssertionFailure() << "cell (" << r << "," << c << ") is " << cell
                                             << ", expected colour " << Hex(attr);
      }
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult DoubleBox(const Cells& cells, int top, int left, int bottom,
                                     int right, uint8_t attr) {
  struct Part {
    int row, col;
    const char* glyph;
  };
  // A sample of the border: the corners, the horizontal cells beside them and the vertical cells
  // under the top ones. Text set into the middle of an edge therefore does not fail the check.
  const Part parts[] = {
      {top, left, "╔"},           {top, left + 1, "═"},      {top, right - 1, "═"},
      {top, right, "╗"},          {top + 1, left, "║"},      {top + 1, right, "║"},
      {bottom, left, "╚"},        {bottom, left + 1, "═"},   {bottom, right - 1, "═"},
      {bottom, right, "╝"},
  };
  for (const Part& p : parts) {
    ::testing::AssertionResult one = TextWithAttr(cells, p.row, p.col, p.glyph, attr);
    if (!one) {
      return ::testing::AssertionFailure() << "box (" << top << "," << left << ")-(" << bottom
                                           << "," << right << "): " << one.message();
    }
  }
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult Framed(const Cells& cells, const Frame& frame) {
  ::testing::AssertionResult box =
      DoubleBox(cells, frame.top, frame.left, frame.bottom, frame.right, frame.border);
  if (!box) return box;
  ::testing::AssertionResult title =
      TextWithAttr(cells, frame.title_row, frame.title_col, frame.title, frame.title_attr);
  if (!title) return ::testing::AssertionFailure() << "title: " << title.message();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamePrintout(const std::string& actual, const std::string& expected) {
  // Splitting loses no bytes, so printouts that differ here also differ in some line, or one has
  // lines left over.
  if (actual == expected) return ::testing::AssertionSuccess();
  std::vector<std::string> a = SplitAfterLf(actual);
  std::vector<std::string> e = SplitAfterLf(expected);
  size_t i = 0;
  while (i < a.size() && i < e.size() && a[i] == e[i]) ++i;
  // When one printout is the start of the other, the shorter has no line at that index and shows
  // as "(nothing)".
  auto at = [](const std::vector<std::string>& lines, size_t n) {
    return n < lines.size() ? "\"" + Visible(lines[n]) + "\"" : std::string("(nothing)");
  };
  return ::testing::AssertionFailure()
         << "printouts differ at line " << i + 1 << " (" << a.size() << " lines printed, "
         << e.size() << " expected; " << actual.size() << " bytes, " << expected.size()
         << " expected)\n  printed:  " << at(a, i) << "\n  expected: " << at(e, i)
         << (i > 0 ? "\n  the line before: " + at(e, i - 1) : std::string());
}

std::string PrintLine(int length, std::initializer_list<std::pair<int, std::string_view>> texts) {
  std::string line(length, ' ');
  for (const auto& [col, text] : texts) {
    // Text past the end is cut: length 5 with "abc" at column 4 gives three spaces and "ab". Later
    // texts overwrite earlier ones.
    for (size_t i = 0; i < text.size() && col - 1 + i < line.size(); ++i) {
      line[col - 1 + i] = text[i];
    }
  }
  return line;
}

std::string ScreenLine(int length,
                       std::initializer_list<std::pair<int, std::string_view>> texts) {
  // One string per cell, so a multi-byte character takes one column. Length 3 with "║" at column 2
  // gives three columns but five bytes.
  std::vector<std::string> cells(length, " ");
  for (const auto& [col, text] : texts) {
    std::vector<std::string> chars = Utf8Chars(text);
    for (size_t i = 0; i < chars.size() && col - 1 + i < cells.size(); ++i) {
      cells[col - 1 + i] = chars[i];
    }
  }
  std::string line;
  for (const std::string& c : cells) line += c;
  return line;
}

std::string Pad(std::string_view text, int width) {
  // Cuts as well as fills: at width 4, "abcdef" becomes "abcd" and "ab" gains two spaces.
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string Right(std::string_view text, int width) {
  // Text that is too wide stays whole, unlike in Pad. The early return also keeps the unsigned
  // subtraction below from wrapping round.
  if (static_cast<int>(text.size()) >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

}  // namespace tolva::e2e
