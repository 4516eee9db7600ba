/*
 * Builds the table lines the walkthrough tests expect and takes a test from the title screen to
 * the main menu and out again. The steps wait for the screen to change before they go on, so
 * StartToMainMenu has to come before the others, and BackToMainMenu closes a single window with
 * one Escape. Expected printer text adds up in expected_printer_ over the whole test.
 */
#include "tests/e2e/walk_fixture.h"

namespace tolva::e2e {

std::string ChgesRow(const char* date, const char* cusno, const char* name, const char* ref,
                     const char* desc, const char* amount) {
  // The amount is set to the right in columns 65 to 75: "89.95 " gets five blanks in front, and
  // its last place belongs to the sign.
  return ScreenLine(75, {{1, date}, {10, cusno}, {16, name}, {42, ref}, {51, desc},
                        {65, Right(amount, 11)}});
}

std::string ChgacctRow(const char* cusno, const char* name, const char* date, const char* ref,
                       const char* desc, const char* amount) {
  return ScreenLine(75, {{1, cusno}, {7, name}, {33, date}, {42, ref}, {51, desc},
                        {65, Right(amount, 11)}});
}

std::string PaymtsRow(const char* cusno, const char* date, const char* name, const char* desc,
                      const char* amount) {
  return ScreenLine(67, {{1, cusno}, {7, date}, {16, name}, {42, desc}, {57, Right(amount, 11)}});
}

std::string SingleRow(const char* date, const char* ref, const char* desc, const char* amount) {
  return ScreenLine(45, {{1, date}, {10, ref}, {19, desc}, {34, Right(amount, 11)}});
}

void WalkTest::StartToMainMenu() {
  ASSERT_TRUE(app_.Start());
  ASSERT_TRUE(app_.Await("Press ENTER to continue..."));
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.Await("MAIN MENU"));
  ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));
}

void WalkTest::CreateFilesAndEnd() {
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  app_.Keys({"C-]"});
  ASSERT_TRUE(app_.AwaitExit(0));
}

void WalkTest::BackToMainMenu() {
  app_.Keys({"Escape"});
  ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));
}

void WalkTest::QuitWithStatus0() {
  app_.Keys({"q", "Enter"});
  ASSERT_TRUE(app_.AwaitExit(0));
}

void WalkTest::ExpectFrames(std::initializer_list<Frame> frames) {
  Cells cells = app_.tmux().CaptureCells();
  for (const Frame& f : frames) EXPECT_TRUE(Framed(cells, f)) << f.title;
}

// row moves down with each line, so after the loop it is the row below the last one, which must be
// blank over the width of the first line. An empty list checks nothing.
void WalkTest::ExpectRows(int row, int col, const std::vector<std::string>& lines) {
  for (const std::string& line : lines) EXPECT_TRUE(app_.AwaitAt(row++, col, line));
  if (!lines.empty()) {
    EXPECT_TRUE(app_.AwaitAt(row, col, std::string(Utf8Chars(lines[0]).size(), ' ')));
  }
}

void WalkTest::ExpectPrinted(const std::string& printout) {
  const size_t before = expected_printer_.size();
  // The wait is for the total size, and only the part past the earlier printouts is compared. A
  // file shorter than those is compared whole.
  expected_printer_ += printout;
  std::string printed = app_.AwaitPrinted(expected_printer_.size());
  EXPECT_TRUE(SamePrintout(printed.size() >= before ? printed.substr(before) : printed, printout));
}

}  // namespace tolva::e2e
