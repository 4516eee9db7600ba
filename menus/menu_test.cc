// The start-up, the title screen and the menus, driven by scripted keys.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/day_number.h"
#include "context/context.h"
#include "menus/menus.h"
#include "platform/key_codes.h"
#include "testing/scratch_dir.h"
#include "testing/fake_platform.h"

namespace tolva {
namespace {

using testing::ScratchDir;

// A screen as the operator saw it when pressing a key.
struct Snapshot {
  // Screen positions are 1-based and these indexes 0-based: row 4, column 19 is lines[3],
  // character 18.
  std::vector<std::string> lines;
  CellGrid cells;
};

// Runs a whole session against a fake platform and a scratch directory: a test pushes its keys,
// calls Run, then looks at the snapshots taken as the keys were read. fake_ and dir_ must stay
// declared ahead of ctx_, because members are initialised in declaration order and ctx_ is built
// from both.
class MenuProcedures : public ::testing::Test {
 protected:
  MenuProcedures() : ctx_(fake_.platform, dir_.path().string()) {
    // Snapshot i is taken before key i has any effect, so the result of a key shows one snapshot
    // later.
    fake_.keyboard.on_key = [this](int) {
      snaps_.push_back({ctx_.screen.Lines(), ctx_.screen.cells()});
    };
  }

  // Runs the program; true when it ended with status 0 through its return.
  int Run() {
    int status = -1;
    try {
      status = TOLVA(ctx_);
    } catch (const testing::ProgramExited& e) {
      // A session that ends by this exception yields its status just as a return does, so tests
      // compare one number for both.
      status = e.status;
    }
    // Together the two checks make the script fit the session key for key: none left unread, and
    // no read past the last one.
    EXPECT_EQ(fake_.keyboard.pending(), 0u) << "keys left over";
    EXPECT_EQ(fake_.keyboard.overrun(), 0) << "the script ran out";
    return status;
  }

  // The text of the highlighted (reversed, white on black) run inside the
  // screen rectangle, as seen at snapshot `i`.
  std::string Highlighted(size_t i, int top, int left, int bottom, int right) const {
    const Snapshot& s = snaps_.at(i);
    // Rows are tried from the top and the first one holding a highlighted cell decides the answer;
    // with no such row the result is an empty string.
    for (int r = top; r <= bottom; ++r) {
      std::string run;
      for (int c = left; c <= right; ++c) {
        const Cell& cell = s.cells[r - 1][c - 1];
        if (cell.attr == 0x07) {
          run.push_back(static_cast<char>(cell.ch));
        } else if (!run.empty()) {
          // Ends the run at the first cell of another colour, so a second reversed stretch on the
          // same row is not joined to it.
          break;
        }
      }
      if (!run.empty()) return run;
    }
    return "";
  }
  // The main menu's corner is at row 4, column 19, so this rectangle starts one row and one column
  // inside its frame.
  std::string MainHighlight(size_t i) const { return Highlighted(i, 5, 20, 22, 61); }

  testing::FakePlatform fake_{DayNumber(2026, 12, 22)};
  ScratchDir dir_;
  Context ctx_;
  std::vector<Snapshot> snaps_;
};

TEST_F(MenuProcedures, FirstStartCreatesTheFilesAndShowsTheTitleOverTheMenu) {
  fake_.keyboard.Push({kKeyEnter, kKeyCtrlEsc});
  EXPECT_EQ(Run(), 0);
  for (const char* name : {"RECVABLE.DAT", "DESCRPTS.DAT", "CUSTMERS.DAT", "PAYMNTS.DAT",
                           "CONAME.DAT"}) {
    EXPECT_TRUE(std::filesystem::exists(dir_.path() / name)) << name;
  }
  // The title window at rows 2-24, columns 2-79, over the menu.
  const Snapshot& title = snaps_.at(0);
  // Row 2, columns 2-3: the upper left corner of a double-line frame. The next check takes columns
  // 78-79 of row 24 for the lower right one.
  EXPECT_EQ(title.lines[1].substr(1, 2), "\xC9\xCD");
  EXPECT_EQ(title.lines[23].substr(77, 2), "\xCD\xBC");
  EXPECT_NE(title.lines[6].find("ACCOUNTS RECEIVABLE PROGRAM"), std::string::npos);
  for (int r = 4; r <= 6; ++r) {  // window rows 3-5, columns 22-24
    for (int c = 23; c <= 25; ++c) {
      // Bit 0x80 is blink: of the three columns, the middle one alone must have it.
      EXPECT_EQ(title.cells[r - 1][c - 1].attr & 0x80, c == 24 ? 0x80 : 0) << r << "," << c;
    }
  }
  // Then the main menu at row 4, column 19, with the first item highlighted.
  const Snapshot& menu = snaps_.at(1);
  EXPECT_EQ(menu.lines[3].substr(18, 1), "\xC9");
  // 0x1e is foreground 14 on background 1, yellow on blue.
  EXPECT_EQ(menu.cells[3][18].attr, 0x1e);
  EXPECT_EQ(MainHighlight(1), " Charges by Date ");
  EXPECT_EQ(ctx_.LAST_DATE, DayNumber(2026, 12, 22));
}

TEST_F(MenuProcedures, EveryWayOffTheTitleLeadsToTheMenuAndOnlyCompletionResetsTheRequest) {
  struct Case {
    int key;
    int16_t request_after;
  };
  for (Case c : {Case{kKeyEsc, 7}, Case{kKeyCtrlEsc, 7}, Case{kKeyEnter, 0},
                 Case{kKeyCtrlEnter, 0}}) {
    SCOPED_TRACE(c.key);
    snaps_.clear();
    // Both fields are seeded on each pass because ctx_ outlives the runs: 7 shows whether the
    // request was cleared, and 0 shows that this run set the date.
    ctx_.REQUEST_MODE = 7;
    ctx_.LAST_DATE = 0;
    fake_.keyboard.Push({c.key, kKeyCtrlEsc});
    EXPECT_EQ(Run(), 0);
    // One snapshot for the title and one for the menu; this has to hold before index 1 is read
    // below.
    ASSERT_EQ(snaps_.size(), 2u);
    EXPECT_EQ(MainHighlight(1), " Charges by Date ");
    EXPECT_EQ(ctx_.REQUEST_MODE, c.request_after);
    EXPECT_EQ(ctx_.LAST_DATE, DayNumber(2026, 12, 22)) << "set even when the title is left";
  }
}

// Each search starts after the highlighted item, ignores case and wraps round, so the fourth c is
// back at the first item. Snapshot 2 shows the effect of the first c, which is key 1.
TEST_F(MenuProcedures, LetterSearchCyclesThroughTheItemsThatStartWithIt) {
  fake_.keyboard.Push({kKeyEnter, 'c', 'c', 'C', 'c', 'q', kKeyCtrlEsc});
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(MainHighlight(2), " Charges by Account ");
  EXPECT_EQ(MainHighlight(3), " Customer Listings ");
  EXPECT_EQ(MainHighlight(4), " Company Name ");
  EXPECT_EQ(MainHighlight(5), " Charges by Date ");
  EXPECT_EQ(MainHighlight(6), " Quit ") << "q only moves the highlight";
}

TEST_F(MenuProcedures, WaysOutOfTheMainMenu) {
  struct Case {
    std::vector<int> keys;
    const char* what;
  };
  const std::vector<Case> cases = {
      {{kKeyEnter, kKeyEsc}, "Esc in the item list reaches the placeholder"},
      {{kKeyEnter, kKeyUp, kKeyEsc}, "Up leaves backwards; the menu is entered again"},
      {{kKeyEnter, kKeyEnd, kKeyEnter}, "Quit"},
      {{kKeyEnter, kKeyEnd, kKeyDown}, "Down on the last item chooses Quit"},
      {{kKeyEnter, kKeyCtrlEnter, kKeyCtrlEsc}, "Ctrl-Enter chooses nothing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    snaps_.clear();
    for (int k : c.keys) fake_.keyboard.Push(k);
    EXPECT_EQ(Run(), 0);
  }
  // snaps_ is cleared for each case and so still holds the last one here; the Ctrl-Enter case must
  // stay at the end of the table.
  EXPECT_EQ(MainHighlight(2), " Charges by Date ") << "after Ctrl-Enter";
}

// Sub-menus open next to the main-menu item that called them.
TEST_F(MenuProcedures, SubMenusArePlacedByTheDefaultRule) {
  struct Case {
    std::vector<int> keys;  // from the main menu to the sub-menu
    int top, left, bottom, right;
    const char* title;
  };
  const std::vector<Case> cases = {
      {{kKeyDown, kKeyDown, kKeyEnter}, 12, 22, 23, 59, "CUSTOMER PAYMENTS"},
      {{'r', kKeyEnter}, 13, 21, 24, 60, "REPORTS"},
      {{'s', kKeyEnter}, 14, 22, 24, 58, "STATEMENTS"},
      {{'c', 'c', kKeyEnter}, 6, 50, 16, 73, "CUSTOMER LISTING"},
      {{'c', 'c', 'c', kKeyEnter}, 9, 48, 18, 77, "COMPANY FORMATS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    snaps_.clear();
    fake_.keyboard.Push(kKeyEnter);
    for (int k : c.keys) fake_.keyboard.Push(k);
    fake_.keyboard.Push({kKeyEsc, kKeyCtrlEsc});
    EXPECT_EQ(Run(), 0);
    // The last two keys are Esc in the sub-menu and Ctrl-Esc in the main menu, so the second
    // snapshot from the end shows the sub-menu however many keys led there.
    const Snapshot& sub = snaps_.at(snaps_.size() - 2);
    EXPECT_EQ(sub.lines[c.top - 1].substr(c.left - 1, 1), "\xC9");
    EXPECT_EQ(sub.lines[c.bottom - 1].substr(c.right - 1, 1), "\xBC");
    // Index c.top is screen row c.top + 1, the second row of the window, where the sub-menus have
    // their titles.
    EXPECT_NE(sub.lines[c.top].find(c.title), std::string::npos);
    // After the sub-menu, the main menu highlights its first item again.
    EXPECT_EQ(MainHighlight(snaps_.size() - 1), " Charges by Date ");
  }
}

TEST_F(MenuProcedures, PaymentsMenuLetterSearchAndExit) {
  // These four keys take snapshots 0-3, so snapshot 4 is the first to show the payments menu.
  fake_.keyboard.Push({kKeyEnter, kKeyDown, kKeyDown, kKeyEnter});  // the payments menu
  fake_.keyboard.Push({'p', 'x', 'a', kKeyDown, kKeyDown, kKeyCtrlEsc});
  EXPECT_EQ(Run(), 0);
  // The inside of the payments window, whose frame spans rows 12-23 and columns 22-59.
  auto sub = [&](size_t i) { return Highlighted(i, 13, 23, 22, 58); };
  EXPECT_EQ(sub(4), " Payment Entries ");
  EXPECT_EQ(sub(5), " Payment Entries ") << "p comes round to itself last";
  EXPECT_EQ(sub(6), " Payment Entries ") << "x finds nothing";
  // The single beep belongs to x, the one letter here that no item starts with.
  EXPECT_EQ(fake_.speaker.beeps.size(), 1u);
  EXPECT_EQ(sub(7), " Apply Payments ");
  EXPECT_EQ(sub(8), " Exit ");
  // Down on " Exit " chose it: back in the main menu.
  EXPECT_EQ(MainHighlight(9), " Charges by Date ");
}

}  // namespace
}  // namespace tolva
