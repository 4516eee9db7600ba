// The fixture of the walkthrough tests: the program started in an empty
// directory of the test's own, the steps every walk takes (past the title,
// back to the main menu, out with Quit), the checks of windows, table rows
// and printouts, and where each window of the walk opens and how it is
// framed.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "testing/scratch_dir.h"
#include "tests/e2e/screen_checks.h"
#include "tests/e2e/tolva_app.h"

namespace tolva::e2e {

// The printer file in the working directory (TOLVA_PRINTER).
inline constexpr const char* kPrinterFile = "PRINTOUT.TXT";

// Colours (foreground | background << 4).
inline constexpr uint8_t kWhiteOnBlack = 0x07;
inline constexpr uint8_t kBlackOnWhite = 0x70;

// Windows opened from the main menu (or from the form field named), placed
// by the default rule next to the item or field used last.
inline constexpr Frame kCustomerTable = {3, 21, 23, 59, 0x24, 4, 37, "CUSTOMERS", 0x2b};
inline constexpr Frame kCustomerForm = {7, 14, 19, 66, 0x1f, 8, 33, "CUSTOMER ACCOUNTS", 0x1e};
inline constexpr Frame kChargesByDate = {2, 1, 24, 80, 0x5f, 3, 33, "CHARGES BY DATE", 0x5b};
// The charge form under the first line of the charges table.
inline constexpr Frame kChargeForm = {7, 20, 17, 61, 0x40, 8, 38, "CHARGES", 0x4a};

// Lines of the tables, from their first column.
// Charges by date (columns 4-78).
std::string ChgesRow(const char* date, const char* cusno, const char* name, const char* ref,
                     const char* desc, const char* amount);
// Charges by account (columns 4-78).
std::string ChgacctRow(const char* cusno, const char* name, const char* date, const char* ref,
                       const char* desc, const char* amount);
// Payment entries (from the table's column 4, 67 wide).
std::string PaymtsRow(const char* cusno, const char* date, const char* name, const char* desc,
                      const char* amount);
// The single-account list (from its column 4, 45 wide).
std::string SingleRow(const char* date, const char* ref, const char* desc, const char* amount);

class WalkTest : public ::testing::Test {
 protected:
  // Starts the program and confirms the title screen; the main menu shows
  // with its first item highlighted.
  void StartToMainMenu();
  // A first start that only creates the seven files: past the title and
  // out of the main menu with Ctrl-Esc.
  void CreateFilesAndEnd();
  // Esc on the window on top, until the main menu's first item is
  // highlighted again.
  void BackToMainMenu();
  // " Quit " on the main menu; the program ends with status 0.
  void QuitWithStatus0();

  // The windows on the screen now, each framed and titled.
  void ExpectFrames(std::initializer_list<Frame> frames);
  // Table lines from row `row` on at column `col`, then one blank line.
  void ExpectRows(int row, int col, const std::vector<std::string>& lines);
  // The printer file has grown by exactly `printout`.
  void ExpectPrinted(const std::string& printout);

  testing::ScratchDir dir_;
  TolvaApp app_{dir_.path(), {.printer_file = kPrinterFile}, TolvaApp::Launch::kLater};
  std::string expected_printer_;  // everything printed so far
};

}  // namespace tolva::e2e
