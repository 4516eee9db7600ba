/*
 * Runs the program under test in a data directory with a fixed date, sends it keys, and waits for
 * what should appear. TolvaApp owns one TmuxSession, created by Start(), and passes keys and
 * screen reads through it, so Start() must come before any call that uses the screen. The Await
 * methods that return a test result poll until a deadline and put the screen in their failure
 * message. The menu methods build on one another, from title screen to main menu to a posting run.
 * The free functions at the end read, write, compare and copy the directory's files.
 */
#include "tests/e2e/tolva_app.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "base/day_number.h"
#include "testing/scratch_dir.h"
#include "tests/e2e/screen_checks.h"

namespace tolva::e2e {
namespace {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

constexpr milliseconds kPoll{20};

}  // namespace

namespace fs = std::filesystem;

std::string TolvaBinary() { return BinaryDir() + "/tolva"; }

// The same date as kTodayIso, written a second time; the two must change together.
int32_t TodayDayNumber() { return DayNumber(1991, 3, 15); }

TolvaApp::TolvaApp(const std::string& dir, const AppOptions& options, Launch launch)
    : dir_(dir), options_(options) {
  // A constructor cannot hand back Start()'s result, so a failed start shows only through ok().
  if (launch == Launch::kNow) Start();
}

::testing::AssertionResult TolvaApp::Start() {
  // Destroys the earlier session, and with it its tmux server, before the new one is made, so that
  // two runs do not share the directory.
  tmux_.reset();
  // The prefix comes first, so a wrapper command receives the program as its trailing argument.
  std::vector<std::string> argv = options_.prefix;
  argv.push_back(TolvaBinary());
  TmuxSession::Options tmux_options;
  tmux_options.env = {std::string("TOLVA_TODAY=") + kTodayIso};
  if (!options_.printer_file.empty()) {
    tmux_options.env.push_back("TOLVA_PRINTER=" + Path(options_.printer_file));
  }
  // Added last, so a test's own TOLVA_TODAY or TOLVA_PRINTER wins over the ones set above.
  tmux_options.env.insert(tmux_options.env.end(), options_.env.begin(), options_.env.end());
  tmux_options.cwd = dir_;
  tmux_options.cols = options_.cols;
  tmux_options.rows = options_.rows;
  tmux_ = std::make_unique<TmuxSession>(argv, tmux_options);
  if (!tmux_->ok()) return ::testing::AssertionFailure() << "tmux did not start";
  return ::testing::AssertionSuccess();
}

// The timeout applies to each of the two waits, so the call can take up to about twice as long.
bool TolvaApp::ToMainMenu(int timeout_ms) {
  if (!tmux_->WaitForText("Press ENTER to continue", timeout_ms)) return false;
  tmux_->SendKey("Enter");
  return tmux_->WaitForText("MAIN MENU", timeout_ms);
}

bool TolvaApp::Choose(char letter, int times, std::string_view expect, int timeout_ms) {
  const std::string key(1, letter);
  for (int i = 0; i < times; ++i) tmux_->SendKey(key);
  tmux_->SendKey("Enter");
  // `expect` should be text that the menu being left does not show; otherwise this returns before
  // the Enter has taken effect.
  return tmux_->WaitForText(expect, timeout_ms);
}

bool TolvaApp::ToApplyPayments(int timeout_ms) {
  if (!Choose('p', 1, "Apply Payments", timeout_ms)) return false;
  // Sent without waiting for the highlight to move. An Enter sent next is still read after it,
  // since the pane's input keeps its order.
  tmux_->SendKey("a");
  return true;
}

bool TolvaApp::FirstPaymentItemHighlighted() {
  const auto cells = tmux_->CaptureCells();
  const std::vector<std::string> lines = tmux_->Lines();
  for (size_t r = 0; r < lines.size() && r < cells.size(); ++r) {
    // Columns are cells, not bytes: find the item by walking the glyphs.
    std::string row;
    for (const auto& cell : cells[r]) row += cell.glyph;
    // `at` is a byte offset, while the cells are indexed by column. In " │ Payment Entries" the
    // bar takes three bytes, so the item starts at byte 5 but in column 3; the loop below adds up
    // glyph sizes until it reaches the offset.
    const size_t at = row.find("Payment Entries");
    if (at == std::string::npos) continue;
    size_t col = 0;
    for (size_t bytes = 0; col < cells[r].size() && bytes < at; ++col) {
      bytes += cells[r][col].glyph.size();
    }
    return col < cells[r].size() && cells[r][col].attr == 0x07;  // reversed black on white
  }
  return false;
}

bool TolvaApp::WaitForPostingDone(int timeout_ms) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
  // The deadline is tested before the look, so a timeout of 0 returns false without reading the
  // screen.
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string screen = tmux_->Capture();
    // Done when the posting window is gone and the payments menu is back
    // with its highlight on the first item (before the Enter is taken the
    // highlight is still on " Apply Payments ").
    if (screen.find("PLEASE WAIT") == std::string::npos &&
        screen.find("Apply Payments") != std::string::npos && FirstPaymentItemHighlighted()) {
      return true;
    }
    std::this_thread::sleep_for(kPoll);
  }
  return false;
}

bool TolvaApp::ApplyPayments(int timeout_ms) {
  // `timeout_ms` covers only the posting itself; the menu steps before and after it use their own
  // defaults.
  if (!ToApplyPayments()) return false;
  tmux_->SendKey("Enter");
  if (!WaitForPostingDone(timeout_ms)) return false;
  // Sent only once the payments menu is back, so that this menu gets the key and not the posting
  // window.
  tmux_->SendKey("Escape");
  return tmux_->WaitForText("MAIN MENU");
}

bool TolvaApp::Quit(int timeout_ms) {
  tmux_->SendKeys({"q", "Enter"});
  // A timeout makes Finish() return -1, which counts as a failed quit here.
  return Finish(timeout_ms) == 0;
}

int TolvaApp::Finish(int timeout_ms) {
  if (!tmux_->WaitForExit(timeout_ms)) return -1;
  return tmux_->ExitStatus();
}

void TolvaApp::Enter(std::string_view text) {
  // Sent literally, so "F1" arrives as two characters and not as the function key. With empty text
  // only the Enter goes out.
  if (!text.empty()) tmux_->SendLiteral(text);
  tmux_->SendKeys({"Enter"});
}

::testing::AssertionResult TolvaApp::Await(std::string_view text, int timeout_ms) {
  if (tmux_->WaitForText(text, timeout_ms)) return ::testing::AssertionSuccess();
  // The screen is captured anew for the message, so it can be slightly later than the last one
  // searched.
  return ::testing::AssertionFailure() << "\"" << text << "\" never showed; the screen:\n"
                                       << tmux_->Capture();
}

std::string TolvaApp::TextAt(int row, int col, int width) {
  std::vector<std::string> chars = Utf8Chars(tmux_->Line(row));
  std::string out;
  // `col` must be at least 1. The text is cut at the end of the row: column 78 with width 5 on an
  // 80-column screen gives 3 characters.
  for (int c = col; c < col + width && c <= static_cast<int>(chars.size()); ++c) {
    out += chars[c - 1];
  }
  return out;
}

::testing::AssertionResult TolvaApp::AwaitAt(int row, int col, std::string_view text,
                                              int timeout_ms) {
  // Counted in characters, as TextAt() cuts by characters; the byte length would be too wide for
  // text outside ASCII.
  const int width = static_cast<int>(Utf8Chars(text).size());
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

::testing::AssertionResult TolvaApp::AwaitGone(std::string_view text, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    // One capture serves both the search and the message, so a failure shows the very screen that
    // still held the text.
    std::string screen = tmux_->Capture();
    if (screen.find(text) == std::string::npos) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "\"" << text << "\" stayed; the screen:\n" << screen;
    }
    std::this_thread::sleep_for(kPoll);
  }
}

::testing::AssertionResult TolvaApp::AwaitBell(int before, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    // `before` has to be read before the key that should ring. The count runs on through a session
    // and begins again at 0 after Start().
    if (tmux_->Bells() > before) return ::testing::AssertionSuccess();
    if (steady_clock::now() >= deadline) {
      return ::testing::AssertionFailure() << "no beep; the screen:\n" << tmux_->Capture();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

std::pair<int, int> TolvaApp::Cursor() {
  TmuxCursor c = tmux_->Cursor();
  // tmux counts from 0 and gives the column first: x 9, y 4 becomes (5, 10).
  return {c.y + 1, c.x + 1};
}

::testing::AssertionResult TolvaApp::AwaitCursor(int row, int col, int last_col,
                                                  int timeout_ms) {
  // Columns start at 1, so the default of 0 narrows the range to `col` alone.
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

::testing::AssertionResult TolvaApp::AwaitCells(int row, int col, std::string_view text,
                                                 uint8_t attr, int timeout_ms) {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  for (;;) {
    ::testing::AssertionResult seen = TextWithAttr(tmux_->CaptureCells(), row, col, text, attr);
    if (seen) return seen;
    if (steady_clock::now() >= deadline) {
      // Carries over the reason from the last comparison, so the message says what differed as
      // well as what the screen shows.
      return ::testing::AssertionFailure() << seen.message() << "; the screen:\n"
                                           << tmux_->Capture();
    }
    std::this_thread::sleep_for(kPoll);
  }
}

::testing::AssertionResult TolvaApp::AwaitExit(int status, int timeout_ms) {
  if (!tmux_->WaitForExit(timeout_ms)) {
    return ::testing::AssertionFailure() << "the program did not end; the screen:\n"
                                         << tmux_->Capture();
  }
  // Read only after the wait, because a running program has no status yet. The pane outlives the
  // program, so the screen can still be captured below.
  int seen = tmux_->ExitStatus();
  if (seen != status) {
    return ::testing::AssertionFailure() << "exit status " << seen << ", expected " << status
                                         << "; the screen:\n"
                                         << tmux_->Capture();
  }
  return ::testing::AssertionSuccess();
}

std::string TolvaApp::Printed() const {
  const std::string& file = options_.printer_file;
  return ReadFileBytes(Path(file.empty() ? "PRINTER.TXT" : file));
}

std::string TolvaApp::AwaitPrinted(size_t size, int timeout_ms) const {
  auto deadline = steady_clock::now() + milliseconds(timeout_ms);
  std::string seen = Printed();
  // Only the size is compared. After a timeout the shorter content is returned as it is, so the
  // caller must check what it got.
  while (seen.size() < size && steady_clock::now() < deadline) {
    std::this_thread::sleep_for(kPoll);
    seen = Printed();
  }
  return seen;
}

std::vector<std::string> ChargeKeys(std::string_view cusno, std::string_view ref,
                                    std::string_view amount) {
  // The first Enter keeps the date; the next two complete the customer number and the reference.
  // The one directly after those takes the first description, and the last completes the amount.
  return {"Insert", "Enter", std::string(cusno), "Enter", std::string(ref), "Enter", "Enter",
          std::string(amount), "Enter"};
}

std::string ReadFileBytes(const std::string& path) { return testing::ReadWholeFile(path); }

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // Closing flushes the buffer, so a write that fails only then, as on a full disk, is still seen
  // by the test below.
  out.close();
  return static_cast<bool>(out);
}

DirBytes ReadDirBytes(const std::string& dir) {
  DirBytes out;
  for (const auto& e : fs::directory_iterator(dir)) {
    // Keyed by bare file name; sub-directories are skipped. A directory that cannot be opened
    // makes the iterator throw.
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadFileBytes(e.path());
  }
  return out;
}

// The first pass finds removed and changed files, the second added ones, so no name appears twice.
// Each pass is sorted, the whole is not: M and Z before, A and a changed M after, give M, Z, A.
std::vector<std::string> ChangedFiles(const DirBytes& before, const DirBytes& after) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : before) {
    auto it = after.find(name);
    if (it == after.end() || it->second != bytes) names.push_back(name);
  }
  for (const auto& [name, bytes] : after) {
    if (!before.count(name)) names.push_back(name);
  }
  return names;
}

void CopyFiles(const std::string& from, const std::string& to) {
  for (const auto& e : fs::directory_iterator(from)) {
    if (e.is_regular_file()) {
      // Without overwrite_existing, copy_file would throw on a name already present in `to`. That
      // directory must exist, and files found only there are left alone.
      fs::copy_file(e.path(), fs::path(to) / e.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace tolva::e2e
