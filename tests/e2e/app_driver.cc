/*
 * Runs the program in a tmux session inside a temporary directory and watches it from outside:
 * keys go in through the session, and the waits look at the screen, cursor, bell count or printer
 * file until a condition holds or a deadline passes. Start must succeed before keys are sent or
 * the screen is read, since those calls go straight through the session pointer. Screen waits
 * return an assertion result, so the test decides whether a timeout stops it.
 */
#include "tests/e2e/app_driver.h"

#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "tests/e2e/screen_checks.h"

namespace tolva::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPoll{20};

}  // namespace

// mkdtemp fills in the X's inside the string itself. If it fails, dir_ stays empty, which Start
// reports and the destructor takes as nothing to remove.
AppDriver::AppDriver() {
  std::string pattern = (std::filesystem::temp_directory_path() / "tolva-walk-XXXXXX").string();
  if (mkdtemp(pattern.data()) != nullptr) dir_ = pattern;
}

AppDriver::~AppDriver() {
  // The session goes first, so the program is not still using the directory while it is removed.
  tmux_.reset();
  // The overload taking an error code keeps a failed removal from throwing out of the destructor.
  std::error_code ignored;
  if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
}

::testing::AssertionResult AppDriver::Start() {
  if (dir_.empty()) return ::testing::AssertionFailure() << "no working directory";
  // Dropped before the new session is built; the assignment below would otherwise construct the
  // second while the first still existed. The directory stays, so files written between two starts
  // are there for the next run.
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
  if (!text.empty()) tmux_->SendLiteral(text);
  tmux_->SendKeys({"Enter"});
}

::testing::AssertionResult AppDriver::Await(std::string_view text, int timeout_ms) {
  if (tmux_->WaitForText(text, timeout_ms)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the screen:\n"
                                       << tmux_->Capture();
}

std::string AppDriver::TextAt(int row, int col, int width) {
  std::vector<std::string> chars = Utf8Chars(tmux_->Line(row));
  std::string out;
  // Column 33 with width 8 reads chars[32] to chars[39]. A row that ends early gives a shorter
  // string without padding.
  for (int c = col; c < col + width && c <= static_cast<int>(chars.size()); ++c) {
    out += chars[c - 1];
  }
  return out;
}

::testing::AssertionResult AppDriver::AwaitAt(int row, int col, std::string_view text,
                                              int timeout_ms) {
  // Counted in characters, not bytes: "café" followed by four blanks is 8 columns but 9 bytes.
  const int width = static_cast<int>(Utf8Chars(text).size());
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    std::string seen = TextAt(row, col, width);
    if (seen == text) return ::testing::AssertionSuccess();
    // Tested after the comparison, so even a timeout of 0 takes one look.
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
    // The caller must read the count before sending the key, or a quick beep is already in
    // `before` and the wait times out.
    if (tmux_->Bells() > before) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "no beep; the screen:\n" << tmux_->Capture();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

std::pair<int, int> AppDriver::Cursor() {
  TmuxCursor c = tmux_->Cursor();
  // tmux counts from 0 with x first: x=32, y=10 becomes (11, 33).
  return {c.y + 1, c.x + 1};
}

::testing::AssertionResult AppDriver::AwaitCursor(int row, int col, int last_col,
                                                  int timeout_ms) {
  // The default of 0 collapses the range to the single column `col`.
  if (last_col < col) last_col = col;
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    auto [r, c] = Cursor();
    if (r == row && c >= col && c <= last_col) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "cursor at (" << r << "," << c << "), expected row "
                                           << row << " columns " << col << "-" << last_col
                                           << "; the screen:\n"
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
  // Read only once the program has ended; a wrong status fails at once.
  int seen = tmux_->ExitStatus();
  if (seen != status) {
    return ::testing::AssertionFailure() << "exit status " << seen << ", expected " << status
                                         << "; the screen:\n"
                                         << tmux_->Capture();
  }
  return ::testing::AssertionSuccess();
}

std::string AppDriver::Printed() const {
  std::ifstream in(Path(kPrinterFile), std::ios::binary);
  // A file that did not open yields an empty string.
  return {std::istreambuf_iterator<char>(in), {}};
}

std::string AppDriver::AwaitPrinted(size_t size, int timeout_ms) const {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  std::string seen = Printed();
  // A timeout is no failure here: the shorter contents are returned and the caller's comparison
  // must catch it.
  while (seen.size() < size && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    seen = Printed();
  }
  return seen;
}

}  // namespace tolva::e2e
