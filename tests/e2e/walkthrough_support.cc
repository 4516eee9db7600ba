/*
 * Drives the program in a tmux session and checks its screen, its printer file and its database
 * files. AppDriver owns a temporary directory and the session running in it; Start has to succeed
 * before anything is typed or looked at. The Await methods that poll here look first and test the
 * deadline afterwards, so even a timeout of 0 gets one look, and their failures carry the screen
 * for the test log. The free functions compare captured cells and printouts, lay out expected
 * lines and run SQL. Rows and columns count from 1 throughout, while the captured cells are
 * indexed from 0.
 */
#include "tests/e2e/walkthrough_support.h"

#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

namespace tolva::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

// The pause between two looks, short enough that a wait ends soon after the screen changes.
constexpr milliseconds kPoll{20};

// The characters of a UTF-8 text, one string each.
std::vector<std::string> Chars(std::string_view text) {
  std::vector<std::string> out;
  for (size_t i = 0; i < text.size();) {
    // A character is its first byte and the continuation bytes (10xxxxxx) after it, so the three
    // bytes of "═" become one string. n starts at 1, so the loop moves on even when the text
    // begins with a stray continuation byte.
    size_t n = 1;
    while (i + n < text.size() && (static_cast<unsigned char>(text[i + n]) & 0xc0) == 0x80) ++n;
    out.emplace_back(text.substr(i, n));
    i += n;
  }
  return out;
}

std::string Hex(uint8_t v) {
  static const char kDigits[] = "0123456789abcdef";
  return std::string("0x") + kDigits[v >> 4] + kDigits[v & 15];
}

// A printout line with its control bytes readable.
std::string Visible(std::string_view line) {
  std::string out;
  // The byte has to be unsigned: a char of 128 or more could be negative and would then index
  // outside kDigits. Byte 27, for example, comes out as \x1b.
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
    // Only LF ends a piece, so the CRs that follow it open the next one: "a\n\r\rb\n" splits into
    // "a\n" and "\r\rb\n". Joined together, the pieces give the text back unchanged.
    size_t lf = text.find('\n', start);
    size_t end = lf == std::string::npos ? text.size() : lf + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

}  // namespace

AppDriver::AppDriver() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolva-walk-XXXXXX").string();
  // mkdtemp writes the name it chose over the X's in pattern, so the string must be writable and
  // is read only after the call. On failure dir_ is not set, which Start reports.
  if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
}

AppDriver::~AppDriver() {
  // The session goes first, because the program in it works in the directory removed next. The
  // error_code form of remove_all reports a failure there instead of throwing out of the
  // destructor.
  tmux_.reset();
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

::testing::AssertionResult AppDriver::Start() {
  if (dir_.empty()) return ::testing::AssertionFailure() << "no working directory";
  // Ends any earlier session before a new one opens on the same directory. The files there stay,
  // so a second Start finds what the first run left.
  tmux_.reset();
  TmuxSession::Options options;
  options.cwd = dir_;
  options.env = {std::string("TOLVA_TODAY=") + kWalkToday,
                 "TOLVA_PRINTER=" + Path(kPrinterFile)};
  tmux_ = std::make_unique<TmuxSession>(std::vector<std::string>{BinaryDir() + "/tolva"}, options);
  if (!tmux_->ok()) return ::testing::AssertionFailure() << "tmux did not start";
  return ::testing::AssertionSuccess();
}

void AppDriver::Enter(std::string_view text) {
  // An empty text sends Enter alone, which leaves a field without typing into it.
  if (!text.empty()) tmux_->SendLiteral(text);
  tmux_->SendKeys({"Enter"});
}

::testing::AssertionResult AppDriver::Await(std::string_view text, int timeout_ms) {
  if (tmux_->WaitForText(text, timeout_ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the screen:\n"
                                       << tmux_->Capture();
}

std::string AppDriver::TextAt(int row, int col, int width) {
  std::vector<std::string> chars = Chars(tmux_->Line(row));
  std::string out;
  // Counts characters, not bytes, so box glyphs do not shift the columns. Column 10 with width 3
  // reads chars[9] to chars[11]; a line that ends earlier gives a shorter text. col has to be at
  // least 1.
  for (int c = col; c < col + width && c <= static_cast<int>(chars.size()); ++c) {
    out += chars[c - 1];
  }
  return out;
}

::testing::AssertionResult AppDriver::AwaitAt(int row, int col, std::string_view text,
                                              int timeout_ms) {
  // The width is counted in characters as TextAt does; with the byte count a text containing box
  // glyphs would be compared with too many columns.
  const int width = static_cast<int>(Chars(text).size());
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    std::string seen = TextAt(row, col, width);
    if (seen == text) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure()
             << "row " << row << " column " << col << ": expected \"" << text << "\", seen \""
             << seen << "\"; the screen:\n"
             << tmux_->Capture();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

::testing::AssertionResult AppDriver::AwaitGone(std::string_view text, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    // One capture serves both the search and the message, so the screen reported is the one on
    // which the text was still found. An empty text is found on every screen and would wait out
    // the timeout.
    std::string screen = tmux_->Capture();
    if (screen.find(text) == std::string::npos) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "\"" << text << "\" stayed; the screen:\n" << screen;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

::testing::AssertionResult AppDriver::AwaitBell(int before, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    // before is the count of bells taken ahead of the action that should beep. Comparing with it
    // also catches a bell that rang before this wait began.
    if (tmux_->Bells() > before) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "no beep; the screen:\n" << tmux_->Capture();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

std::pair<int, int> AppDriver::Cursor() {
  TmuxCursor c = tmux_->Cursor();
  // tmux counts the cursor from 0 and gives x and y; the result is row, then column, counted from
  // 1.
  return {c.y + 1, c.x + 1};
}

::testing::AssertionResult AppDriver::AwaitCursor(int row, int col, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    auto [r, c] = Cursor();
    if (r == row && c == col) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "cursor at (" << r << "," << c << "), expected ("
                                           << row << "," << col << "); the screen:\n"
                                           << tmux_->Capture();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

::testing::AssertionResult AppDriver::AwaitCells(int row, int col, std::string_view text,
                                                 uint8_t attr, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    ::testing::AssertionResult seen = TextWithAttr(tmux_->CaptureCells(), row, col, text, attr);
    if (seen) return seen;
    if (steady_clock::now() >= deadline) {
      // The message names the first wrong cell of the last look. The screen below it is captured
      // afresh and may already be newer.
      return ::testing::AssertionFailure() << seen.message() << "; the screen:\n"
                                           << tmux_->Capture();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

::testing::AssertionResult AppDriver::AwaitExit(int status, int timeout_ms) {
  if (!tmux_->WaitForExit(timeout_ms)) {
    return ::testing::AssertionFailure() << "the program did not end; the screen:\n"
                                         << tmux_->Capture();
  }
  // The status is read only once the program has ended.
  int seen = tmux_->ExitStatus();
  if (seen != status) {
    return ::testing::AssertionFailure() << "exit status " << seen << ", expected " << status
                                         << "; the screen:\n"
                                         << tmux_->Capture();
  }
  return ::testing::AssertionSuccess();
}

std::string AppDriver::Printed() const {
  // Binary mode keeps the CRs and LFs as they were written. A file that does not exist yet reads
  // as an empty string, so AwaitPrinted can poll before the first printout.
  std::ifstream in(Path(kPrinterFile), std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string AppDriver::AwaitPrinted(size_t size, int timeout_ms) const {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  std::string seen = Printed();
  // Running out of time is not a failure here: the text is returned short, and the caller's
  // comparison shows what is absent.
  while (seen.size() < size && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    seen = Printed();
  }
  // A print run that goes on past the expected size shows up as a longer
  // file at the next look.
  std::this_thread::sleep_for(kPoll);
  return Printed();
}

::testing::AssertionResult TextWithAttr(const Cells& cells, int row, int col,
                                        std::string_view text, uint8_t attr) {
  std::vector<std::string> chars = Chars(text);
  for (size_t i = 0; i < chars.size(); ++i) {
    const int r = row - 1;
    const int c = col - 1 + static_cast<int>(i);
    // A cell outside the capture becomes a test failure instead of a read past the end of the
    // vectors, which matters when the captured screen is smaller than expected.
    if (r < 0 || r >= static_cast<int>(cells.size()) || c < 0 ||
        c >= static_cast<int>(cells[r].size())) {
      return ::testing::AssertionFailure() << "(" << row << "," << col + i << ") is off the screen";
    }
    const TmuxCell want{chars[i], attr};
    // Character and colour must both match, so the right text without its highlight fails as well.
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
  for (int r = top; r <= bottom; ++r) {
    for (int c = left; c <= right; ++c) {
      // The cells are read without a bounds check, so the area must lie inside the capture. An
      // area whose bottom is above its top passes without a look.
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
  // Ten cells stand for the whole frame: the corners, their neighbours along the top and bottom
  // edges, and the side cells just below the top corners. The rest of the border is not looked at,
  // so a window lying over the middle of an edge goes unnoticed.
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
  // The box comes first, so a window that is absent or misplaced is reported as such and not as a
  // wrong title.
  if (!box) return box;
  ::testing::AssertionResult title =
      TextWithAttr(cells, frame.title_row, frame.title_col, frame.title, frame.title_attr);
  if (!title) return ::testing::AssertionFailure() << "title: " << title.message();
  return ::testing::AssertionSuccess();
}

::testing::AssertionResult SamePrintout(const std::string& actual, const std::string& expected) {
  if (actual == expected) return ::testing::AssertionSuccess();
  std::vector<std::string> a = SplitAfterLf(actual);
  std::vector<std::string> e = SplitAfterLf(expected);
  // i stops at the first piece that differs, or at the end of the shorter printout when that one
  // is the beginning of the other; at() then shows "(nothing)" for its side. The line before can
  // be taken from either list, as both agree up to i.
  size_t i = 0;
  while (i < a.size() && i < e.size() && a[i] == e[i]) ++i;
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
    // Text beyond the line's length is cut, and a later text overwrites an earlier one where they
    // overlap. PrintLine(27, {{3, "ACME HARDWARE"}}) gives 2 blanks, the 13 characters and 12
    // blanks.
    for (size_t i = 0; i < text.size() && col - 1 + i < line.size(); ++i) {
      line[col - 1 + i] = text[i];
    }
  }
  return line;
}

std::string Pad(std::string_view text, int width) {
  // Always returns width bytes: a longer text is cut, a shorter one filled with blanks.
  std::string out(text.substr(0, width));
  out.resize(width, ' ');
  return out;
}

std::string Right(std::string_view text, int width) {
  // Unlike Pad, this never cuts: a text too wide for the field comes back whole. "15.00 " and
  // "20.00-" both keep their last place for the sign, so their decimal points line up.
  if (static_cast<int>(text.size()) >= width) return std::string(text);
  return std::string(width - text.size(), ' ') + std::string(text);
}

std::string SqlBlob(std::string_view bytes, int width) {
  static const char kDigits[] = "0123456789ABCDEF";
  // Pads before converting, so the literal has the full width of the field: "100" with width 5
  // becomes X'3130302020'.
  std::string padded = Pad(bytes, width);
  std::string out = "X'";
  for (unsigned char c : padded) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out + "'";
}

::testing::AssertionResult SqlExec(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // Without SQLITE_OPEN_CREATE a wrong path is an error; with it SQLite would make a new, empty
  // database there.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
    // The message is copied before the close, since its text belongs to the handle. SQLite can
    // hand out a handle even when opening fails, so it is closed on this path too; closing a null
    // one does nothing.
    std::string message = db ? sqlite3_errmsg(db) : "out of memory";
    sqlite3_close(db);
    return ::testing::AssertionFailure() << path << ": " << message;
  }
  char* error = nullptr;
  int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Copied into a string first, because sqlite3_free releases the text error points to.
  std::string message = error ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  if (rc != SQLITE_OK) return ::testing::AssertionFailure() << path << ": " << sql << ": " << message;
  return ::testing::AssertionSuccess();
}

std::vector<std::string> SqlRows(const std::string& path, const std::string& sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
    // Failures are recorded without ending the test, and the caller gets an empty list.
    ADD_FAILURE() << path << ": cannot open";
    sqlite3_close(db);
    return rows;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(db, sql.c_str(), -1, &stmt, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << path << ": " << sql << ": " << sqlite3_errmsg(db);
    sqlite3_close(db);
    return rows;
  }
  while (sqlite3_step(stmt) == SQLITE_ROW) {
    std::string row;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
      if (i > 0) row += '|';
      // SQLite returns a null pointer for NULL and for an empty blob, so both show as an empty
      // field: 100 and NULL give "100|". Taking the length from SQLite keeps zero bytes inside a
      // value.
      const void* bytes = sqlite3_column_blob(stmt, i);
      row.append(static_cast<const char*>(bytes ? bytes : ""), sqlite3_column_bytes(stmt, i));
    }
    rows.push_back(row);
  }
  // The statement has to go before the handle: sqlite3_close refuses to close a connection that
  // still has one.
  sqlite3_finalize(stmt);
  sqlite3_close(db);
  return rows;
}

}  // namespace tolva::e2e
