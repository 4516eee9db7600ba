// The fatal error report: the "Program Halt" box, the report appended to
// the diagnostic file TOLVA.ERR, then the end of the program with status
// 255.
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>

#include "screen/screen_impl.h"

namespace tolva {
namespace {

constexpr BoxSpec kHaltBox{.row = 8, .col = 10, .rows = 12, .cols = 63,
                           .colour = 0x4F};  // bright white on red
constexpr int kWaitMs = 10000;      // the box stays this long without a key
constexpr const char* kDiagnosticFile = "TOLVA.ERR";

std::vector<std::string> ReportLines(const FatalInfo& info) {
  return {
      info.message,
      "ERROR CODE: " + std::to_string(info.code) + " " + info.text,
      "DOS ERROR : " + std::to_string(info.os_code) + " " + info.os_text,
      "FILE      : " + info.file,
  };
}

std::string Timestamp() {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
  return buf;
}

}  // namespace

void Screen::Fatal(const FatalInfo& info) {
  Impl& s = *impl_;
  const std::vector<std::string> lines = ReportLines(info);
  std::string report = "Program Halt\n";
  for (const std::string& line : lines) report += "  " + line + "\n";
  // A failure while reporting (the diagnostic file, the console) must not
  // come round here again: it only ends the program.
  if (!s.in_fatal) {
    s.in_fatal = true;
    std::ofstream diag(s.diagnostic_dir + "/" + kDiagnosticFile, std::ios::app);
    diag << Timestamp() << "  " << report << "\n";
    diag.close();

    s.cursor.visible = false;
    s.cells.DrawBox(kHaltBox, " Program Halt ");
    s.cells.PutInBox(kHaltBox, 3, lines[0]);
    const int width = kHaltBox.cols - 6;
    for (size_t i = 1; i < lines.size(); ++i) {
      s.cells.PutText(kHaltBox.row + 4 + static_cast<int>(i), kHaltBox.col + 3,
                lines[i].substr(0, width), kHaltBox.colour);
    }
    s.cells.PutInBox(kHaltBox, kHaltBox.rows - 2, "Press any key to end the program");
    Present();
    s.platform.keyboard->WaitKey(kWaitMs);
  }
  s.platform.terminator->Restore();
  std::cerr << report;
  s.platform.terminator->Exit(255);
  std::abort();  // Exit does not return
}

}  // namespace tolva
