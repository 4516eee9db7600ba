// The real program's first start: the seven files created, the title over
// the main menu, and every sub-menu reached, each checked against its
// layout for place, text and colour; the menus' keys on the way.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/walk_fixture.h"

namespace tolva::e2e {
namespace {

// The main menu, with item `highlighted` (1-11) in reverse.
void ExpectMainMenu(const Cells& cells, int highlighted) {
  constexpr uint8_t kBorder = 0x1e;  // yellow on blue
  EXPECT_TRUE(DoubleBox(cells, 4, 19, 23, 62, kBorder));
  EXPECT_TRUE(TextWithAttr(cells, 7, 19, "╠", kBorder));
  EXPECT_TRUE(TextWithAttr(cells, 7, 62, "╣", kBorder));
  EXPECT_TRUE(TextWithAttr(cells, 5, 38, "TOL-VA", 0x17));     // window colour
  EXPECT_TRUE(TextWithAttr(cells, 6, 37, "MAIN MENU", 0x1b));  // light cyan on blue
  EXPECT_TRUE(AreaAttr(cells, 9, 20, 19, 21, kBorder));        // the yellow margins
  EXPECT_TRUE(AreaAttr(cells, 9, 60, 19, 61, kBorder));
  EXPECT_TRUE(AreaAttr(cells, 8, 22, 8, 59, kBlackOnWhite));
  EXPECT_TRUE(AreaAttr(cells, 20, 20, 22, 21, 0x17));
  struct Item {
    int row, col;
    const char* text;
  };
  const Item kItems[] = {{6, 14, " Charges by Date "}, {7, 13, " Charges by Account "},
                         {8, 18, " Payments "},        {9, 18, " Reports "},
                         {10, 17, " Statements "},     {12, 15, " Single Account "},
                         {13, 18, " Accounts "},       {14, 13, " Customer Listings "},
                         {15, 16, " Descriptions "},   {16, 16, " Company Name "},
                         {18, 20, " Quit "}};
  for (int i = 0; i < 11; ++i) {
    EXPECT_TRUE(TextWithAttr(cells, 3 + kItems[i].row, 18 + kItems[i].col, kItems[i].text,
                             i + 1 == highlighted ? kWhiteOnBlack : kBlackOnWhite));
  }
}

using TitleAndMenus = WalkTest;

TEST_F(TitleAndMenus, FirstStartShowsTheTitleOverTheMainMenuAndReachesEverySubMenu) {
  ASSERT_TRUE(app_.Start());
  ASSERT_TRUE(app_.Await("Press ENTER to continue..."));
  for (const char* file :
       {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT", "CONAME.DAT"}) {
    EXPECT_TRUE(std::filesystem::exists(app_.Path(file))) << file;
  }
  {
    // The title window at rows 2-24, columns 2-79, yellow on blue, with a
    // black border, over a cleared screen.
    Cells cells = app_.tmux().CaptureCells();
    EXPECT_TRUE(DoubleBox(cells, 2, 2, 24, 79, 0x10));
    EXPECT_TRUE(AreaAttr(cells, 3, 3, 3, 78, 0x1e));
    EXPECT_TRUE(TextWithAttr(cells, 7, 29, "ACCOUNTS RECEIVABLE PROGRAM", 0x1e));
    EXPECT_TRUE(TextWithAttr(cells, 9, 37, "Version 1.1", 0x1e));
    EXPECT_TRUE(TextWithAttr(cells, 22, 28, "Press ENTER to continue...", 0x1e));
    EXPECT_TRUE(AreaAttr(cells, 4, 24, 6, 24, 0x9e));  // the logo's blinking column
    EXPECT_TRUE(AreaAttr(cells, 4, 25, 6, 25, 0x1e));
    EXPECT_TRUE(TextWithAttr(cells, 1, 1, " ", kWhiteOnBlack));
    EXPECT_TRUE(TextWithAttr(cells, 25, 80, " ", kWhiteOnBlack));
  }
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));
  ExpectMainMenu(app_.tmux().CaptureCells(), 1);

  // Typing a letter moves to the next item that starts with it.
  struct Move {
    const char* key;
    int item, row, col;
    const char* text;
  };
  for (const Move& m : {Move{"c", 2, 10, 31, " Charges by Account "},
                        Move{"c", 8, 17, 31, " Customer Listings "},
                        Move{"c", 10, 19, 34, " Company Name "},
                        Move{"c", 1, 9, 32, " Charges by Date "},
                        Move{"q", 11, 21, 38, " Quit "}}) {
    app_.Keys({m.key});
    ASSERT_TRUE(app_.AwaitCells(m.row, m.col, m.text, kWhiteOnBlack)) << m.key;
  }
  ExpectMainMenu(app_.tmux().CaptureCells(), 11);
  // Ctrl-Enter chooses nothing: the menu starts again on its first item.
  app_.Keys({"C-Enter"});
  ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));
  ExpectMainMenu(app_.tmux().CaptureCells(), 1);

  struct Item {
    int row, col;  // on the screen
    const char* text;
  };
  struct SubMenu {
    std::vector<std::string> keys;  // on the main menu, before Enter
    Frame frame;
    std::vector<Item> items;
    std::vector<std::string> leave;  // the keys that leave it
  };
  const SubMenu kSubMenus[] = {
      {{"p"},
       {12, 22, 23, 59, 0x20, 13, 33, "CUSTOMER PAYMENTS", 0x2e},
       {{16, 33, " Payment Entries "}, {17, 34, " List Payments "},
        {18, 33, " Apply Payments "}, {20, 38, " Exit "}},
       {"Escape"}},
      {{"r"},
       {13, 21, 24, 60, 0x60, 14, 38, "REPORTS", 0x6e},
       {{17, 34, " Daily Report "}, {19, 29, " Detailed Period Report "},
        {20, 29, " Summary Period Report "}, {22, 38, " Exit "}},
       {"e", "Enter"}},
      {{"s"},
       {14, 22, 24, 58, 0x20, 15, 36, "STATEMENTS", 0x2b},
       {{18, 34, " Small Size "}, {19, 34, " Letter Size "}, {21, 37, " Exit "}},
       {"C-]"}},
      {{"c", "c"},
       {6, 50, 16, 73, 0x36, 7, 54, "CUSTOMER LISTING", 0x3f},
       {{10, 57, " Accounts "}, {11, 58, " Labels "}, {13, 59, " Exit "}},
       {"e", "Down"}},  // Down on the last item chooses it
      {{"c", "c", "c"},
       {9, 48, 18, 77, 0x28, 10, 56, "COMPANY FORMATS", 0x2e},
       {{13, 55, " Format Entries "}, {14, 55, " Print Listing  "}, {16, 60, " Exit "}},
       {"C-Escape"}},
  };
  for (const SubMenu& m : kSubMenus) {
    const Frame& f = m.frame;
    SCOPED_TRACE(f.title);
    for (const std::string& key : m.keys) app_.Keys({key});
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitCells(f.title_row, f.title_col, f.title, f.title_attr));
    Cells cells = app_.tmux().CaptureCells();
    EXPECT_TRUE(Framed(cells, f));
    EXPECT_TRUE(TextWithAttr(cells, f.top + 2, f.left, "╠", f.border));
    EXPECT_TRUE(TextWithAttr(cells, f.top + 2, f.right, "╣", f.border));
    for (size_t i = 0; i < m.items.size(); ++i) {
      EXPECT_TRUE(TextWithAttr(cells, m.items[i].row, m.items[i].col, m.items[i].text,
                               i == 0 ? kWhiteOnBlack : kBlackOnWhite));
    }
    if (f.title == std::string("CUSTOMER PAYMENTS")) {
      // "a" goes to " Apply Payments "; "x" starts no item: a beep, and the
      // highlight stays.
      app_.Keys({"a"});
      ASSERT_TRUE(app_.AwaitCells(18, 33, " Apply Payments ", kWhiteOnBlack));
      const int bells = app_.tmux().Bells();
      app_.Keys({"x"});
      EXPECT_TRUE(app_.AwaitBell(bells));
      EXPECT_TRUE(app_.AwaitCells(18, 33, " Apply Payments ", kWhiteOnBlack));
    }
    for (const std::string& key : m.leave) app_.Keys({key});
    ASSERT_TRUE(app_.AwaitGone(f.title));
    ExpectMainMenu(app_.tmux().CaptureCells(), 1);
  }

  app_.Keys({"q", "Enter"});
  EXPECT_TRUE(app_.AwaitExit(0));
}

// Every key that leaves the title leads to the main menu, and every way
// out of the main menu ends the program with status 0.
TEST_F(TitleAndMenus, EveryWayPastTheTitleAndOutOfTheMainMenu) {
  struct Case {
    const char* past_title;
    std::vector<std::string> out;
  };
  const Case kCases[] = {
      {"Escape", {"Escape"}},  // Esc in the items goes back to field 1, which leaves
      {"C-]", {"C-]"}},        // Ctrl-Esc, through its fallback
      {"Enter", {"q", "Enter"}},
      {"C-Enter", {"End", "Down"}},  // Down on the last item chooses " Quit "
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.past_title);
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.Await("Press ENTER to continue..."));
    app_.Keys({c.past_title});
    ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));
    EXPECT_TRUE(app_.AwaitGone("Press ENTER to continue..."));
    for (const std::string& key : c.out) app_.Keys({key});
    EXPECT_TRUE(app_.AwaitExit(0));
  }
}

}  // namespace
}  // namespace tolva::e2e
