#include "tests/e2e/tolva_app.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include "base/day_number.h"

namespace tolva::e2e {

namespace fs = std::filesystem;

std::string TolvaBinary() { return BinaryDir() + "/tolva"; }

int32_t TodayDayNumber() { return DayNumber(2026, 12, 22); }

TolvaApp::TolvaApp(const std::string& dir, const AppOptions& options) {
  std::vector<std::string> argv = options.prefix;
  argv.push_back(TolvaBinary());
  TmuxSession::Options tmux_options;
  tmux_options.env = {std::string("TOLVA_TODAY=") + kTodayIso};
  tmux_options.env.insert(tmux_options.env.end(), options.env.begin(), options.env.end());
  tmux_options.cwd = dir;
  tmux_options.cols = options.cols;
  tmux_options.rows = options.rows;
  tmux_ = std::make_unique<TmuxSession>(argv, tmux_options);
}

bool TolvaApp::ToMainMenu(int timeout_ms) {
  if (!tmux_->WaitForText("Press ENTER to continue", timeout_ms)) return false;
  tmux_->SendKey("Enter");
  return tmux_->WaitForText("MAIN MENU", timeout_ms);
}

bool TolvaApp::Choose(char letter, int times, std::string_view expect, int timeout_ms) {
  const std::string key(1, letter);
  for (int i = 0; i < times; ++i) tmux_->SendKey(key);
  tmux_->SendKey("Enter");
  return tmux_->WaitForText(expect, timeout_ms);
}

bool TolvaApp::ToApplyPayments(int timeout_ms) {
  if (!Choose('p', 1, "Apply Payments", timeout_ms)) return false;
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
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string screen = tmux_->Capture();
    // Done when the posting window is gone and the payments menu is back
    // with its highlight on the first item (before the Enter is taken the
    // highlight is still on " Apply Payments ").
    if (screen.find("PLEASE WAIT") == std::string::npos &&
        screen.find("Apply Payments") != std::string::npos && FirstPaymentItemHighlighted()) {
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

bool TolvaApp::ApplyPayments(int timeout_ms) {
  if (!ToApplyPayments()) return false;
  tmux_->SendKey("Enter");
  if (!WaitForPostingDone(timeout_ms)) return false;
  tmux_->SendKey("Escape");
  return tmux_->WaitForText("MAIN MENU");
}

bool TolvaApp::Quit(int timeout_ms) {
  tmux_->SendKeys({"q", "Enter"});
  return Finish(timeout_ms) == 0;
}

int TolvaApp::Finish(int timeout_ms) {
  if (!tmux_->WaitForExit(timeout_ms)) return -1;
  return tmux_->ExitStatus();
}

std::vector<std::string> ChargeKeys(std::string_view cusno, std::string_view ref,
                                    std::string_view amount) {
  return {"Insert", "Enter", std::string(cusno), "Enter", std::string(ref), "Enter", "Enter",
          std::string(amount), "Enter"};
}

std::string ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

DirBytes ReadDirBytes(const std::string& dir) {
  DirBytes out;
  for (const auto& e : fs::directory_iterator(dir)) {
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadFileBytes(e.path());
  }
  return out;
}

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
      fs::copy_file(e.path(), fs::path(to) / e.path().filename(),
                    fs::copy_options::overwrite_existing);
    }
  }
}

}  // namespace tolva::e2e
