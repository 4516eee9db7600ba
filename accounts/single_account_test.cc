/*
 * Runs the single-account inquiry from start to finish with scripted keys over record files in a
 * scratch directory, then checks what the window showed and what the files hold. Each test stores
 * its customers and items, sets a key hook and queues all keys before calling SNGLACCT, because
 * that call returns only when the keys have led it out. The hook is the one view into the running
 * inquiry. It fires as a key is taken and before the key acts, so a snapshot shows the result of
 * the keys before it.
 */
#include "accounts/single_account.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "base/day_number.h"
#include "platform/key_codes.h"
#include "testing/files_context.h"
#include "testing/records.h"

namespace tolva {
namespace {

using testing::FilesContext;
using testing::Item;
using testing::ScratchDir;

// What the list window shows at one moment.
struct ListView {
  std::string heading;            // row 3 of the window
  std::vector<std::string> rows;  // the 18 list lines, columns 3-48, trimmed
  int top = 0;                    // TOP_INDEX
  int bar = 0;                    // BAR_INDEX
  int bar_attr = 0;               // colour of the first cell of the bar's line
};

class SingleAccount : public ::testing::Test {
 protected:
  // The one description record gives the change form something to pick, and it is the text the
  // expected rows show in their third column.
  SingleAccount() : f_(dir_.path()), ctx_(f_.ctx), keys_(f_.fake.keyboard) {
    ctx_.DES.DSCRPT = "SALE";
    ctx_.files.DES().Add();
  }

  // Starts from a blank record so nothing of the previous customer is carried over. The ASSERT
  // leaves only this helper; the calling test goes on after a failure.
  void AddCustomer(const char* cusno, const char* name) {
    ctx_.CUS = CusRecord{};
    ctx_.CUS.CUSNO = cusno;
    ctx_.CUS.NAME = name;
    ctx_.CUS.LABELS = "Y";
    ctx_.files.CUS().Add();
    ASSERT_EQ(ctx_.files.ErrorCode(), 0);
  }

  ListView View() {
    Screen& s = ctx_.screen;
    ListView v;
    const int top = s.WindowRow(), left = s.WindowCol();
    // The window's row 3 is screen row top + 2. The 49 characters start at the left border and
    // stop before the right one in column 50, which would otherwise keep TrimRight from removing
    // the blanks.
    v.heading = std::string(TrimRight(s.Line(top + 2).substr(left - 1, 49)));
    // The list's last line would lie below the screen, so this cannot be the list window. Only the
    // heading is filled then; rows stays empty and must not be indexed.
    if (top + 5 + 17 > kScreenRows) return v;  // another window is on top
    for (int line = 0; line < 18; ++line) {
      v.rows.emplace_back(TrimRight(s.Line(top + 5 + line).substr(left + 1, 46)));
    }
    auto& L = ctx_.locals.Get<SglactablLocals>();
    v.top = L.TOP_INDEX;
    v.bar = L.BAR_INDEX;
    // Window column 3 is screen column left + 2, where the bar starts. With BAR_INDEX 1 the row is
    // top + 5, the first list line.
    v.bar_attr = s.At(top + 5 + L.BAR_INDEX - 1, left + 2).attr;
    return v;
  }

  // Runs the inquiry for `account` with `keys` after the number, recording
  // the list as it stood when each key was taken.
  std::vector<ListView> Inquire(const char* account, std::initializer_list<int> keys) {
    std::vector<ListView> views;
    int typed = 0;
    // The digits and the Enter after them belong to the number field. For "00001" that is six
    // keys, so the seventh key taken gives views[0], and the result has one view for each key in
    // `keys`.
    const int before_list = static_cast<int>(std::string_view(account).size()) + 1;
    keys_.on_key = [&](int) {
      if (typed++ >= before_list) views.push_back(View());
    };
    keys_.Type(account);
    keys_.Push(kKeyEnter);
    keys_.Push(keys);
    SNGLACCT(ctx_);
    // The hook refers to locals of this function, so it must be gone before they are.
    keys_.on_key = nullptr;
    // A key left over means the inquiry ended early; an overrun means it wanted more keys than the
    // script had.
    EXPECT_EQ(keys_.pending(), 0u);
    EXPECT_EQ(keys_.overrun(), 0);
    return views;
  }

  // The widths follow the list's columns: a blank in column 3, then fields at 4, 13, 22 and 37. An
  // amount keeps its last place for the sign, so positive ones are passed as "20.00 " and negative
  // ones as "15.00-" to line up.
  static std::string Row(const char* date, const char* ref, const char* desc,
                         const char* amount) {
    char row[64];
    std::snprintf(row, sizeof row, " %-8s %-8s %-14s %11s", date, ref, desc, amount);
    return std::string(TrimRight(row));
  }

  // The order of these members matters: f_ is built on the path of dir_, and the two references
  // are bound into f_. Destruction runs the other way, so the files context goes before its
  // directory.
  ScratchDir dir_;
  FilesContext f_;
  Context& ctx_;
  testing::ScriptedKeyboard& keys_;
};

constexpr int kBarColour = Attr(kWhite, kBlack);  // black on white reversed

// The items are stored out of date order with another customer's between them. FEB-A is stored
// before FEB-B on the same date, so their order shows the tie being settled by record number.
TEST_F(SingleAccount, ListsByDateWithEqualDatesInRecordOrder) {
  AddCustomer("00001", "FIRST CUSTOMER");
  AddCustomer("00002", "SECOND CUSTOMER");
  testing::AddItems(ctx_, {
      Item("00001", DayNumber(1991, 3, 1), 30.00, "MAR"),
      Item("00002", DayNumber(1991, 1, 1), 99.00, "OTHER"),
      Item("00001", DayNumber(1991, 2, 10), 20.00, "FEB-A"),
      Item("00001", DayNumber(1991, 1, 15), -15.00, "JAN"),
      Item("00001", DayNumber(1991, 2, 10), 21.00, "FEB-B"),
  });
  std::vector<ListView> views = Inquire("00001", {kKeyEsc});
  ASSERT_EQ(views.size(), 1u);
  const ListView& v = views[0];
  EXPECT_EQ(v.heading, "\xBA    NO. 00001  NAME FIRST CUSTOMER");
  std::vector<std::string> want = {
      Row(" 1/15/91", "JAN", "SALE", "15.00-"), Row(" 2/10/91", "FEB-A", "SALE", "20.00 "),
      Row(" 2/10/91", "FEB-B", "SALE", "21.00 "), Row(" 3/01/91", "MAR", "SALE", "30.00 ")};
  // Pads with empty strings, so the lines below the four entries must be blank as well.
  want.resize(18);
  EXPECT_EQ(v.rows, want);
  EXPECT_EQ(v.bar, 1);
  EXPECT_EQ(v.bar_attr, kBarColour);
}

// With 20 entries the highest top index is 20 - 17 = 3. The first PgDn asks for 1 + 18 = 19 and is
// held at 3; the second finds the last page already shown and moves only the bar.
TEST_F(SingleAccount, PgDnKeepsTheLastPageFull) {
  AddCustomer("00001", "FIRST CUSTOMER");
  std::vector<RecRecord> items;
  for (int i = 1; i <= 20; ++i) {
    items.push_back(Item("00001", DayNumber(1991, 1, i), i, "R" + std::to_string(i)));
  }
  testing::AddItems(ctx_, items);
  // Bar to line 3, PgDn, PgDn, then leave.
  std::vector<ListView> views = Inquire("00001", {kKeyDown, kKeyDown, kKeyPgDn, kKeyPgDn, kKeyEsc});
  ASSERT_EQ(views.size(), 5u);
  EXPECT_EQ(views[0].rows[0], Row(" 1/01/91", "R1", "SALE", "1.00 "));
  EXPECT_EQ(views[0].rows[17], Row(" 1/18/91", "R18", "SALE", "18.00 "));
  // After the first PgDn: entries 3 to 20, the bar on the same line.
  const ListView& first = views[3];
  EXPECT_EQ(first.top, 3);
  EXPECT_EQ(first.bar, 3);
  EXPECT_EQ(first.rows[0], Row(" 1/03/91", "R3", "SALE", "3.00 "));
  EXPECT_EQ(first.rows[17], Row(" 1/20/91", "R20", "SALE", "20.00 "));
  EXPECT_EQ(first.bar_attr, kBarColour);
  // After the second: the same page, the bar on line 18.
  const ListView& second = views[4];
  EXPECT_EQ(second.top, 3);
  EXPECT_EQ(second.bar, 18);
  EXPECT_EQ(second.rows, first.rows);
  EXPECT_EQ(second.bar_attr, kBarColour);
}

TEST_F(SingleAccount, CustomerWithoutItemsGetsTheAddFormThenLeaves) {
  AddCustomer("00007", "EMPTY ACCOUNT");
  std::vector<std::string> form;
  keys_.on_key = [&](int key) {
    // Taken while the add form is still up, since the Esc has not acted yet. That single Esc must
    // also end the inquiry, because an empty list leaves without asking for a key.
    if (key == kKeyEsc) form = ctx_.screen.Lines();
  };
  keys_.Type("00007");
  keys_.Push({kKeyEnter, kKeyEsc});
  SNGLACCT(ctx_);
  EXPECT_EQ(keys_.pending(), 0u);
  EXPECT_EQ(keys_.overrun(), 0);
  std::string screen;
  for (const std::string& line : form) screen += line + "\n";
  EXPECT_NE(screen.find("Record will be Added"), std::string::npos) << screen;
  EXPECT_TRUE(testing::ReadItems(ctx_).empty());
}

TEST_F(SingleAccount, ItemMovedToAnotherCustomerLeavesTheList) {
  AddCustomer("00001", "FIRST CUSTOMER");
  AddCustomer("00002", "SECOND CUSTOMER");
  testing::AddItems(ctx_, {Item("00001", DayNumber(1991, 1, 1), 10.00, "ONE"),
                           Item("00001", DayNumber(1991, 1, 2), 20.00, "TWO"),
                           Item("00001", DayNumber(1991, 1, 3), 30.00, "THREE")});
  // Enter on the first entry opens the change form: keep the date, type the
  // other customer, keep the reference, pick the description, keep the
  // amount (which writes).
  std::vector<ListView> views = Inquire("00001", {kKeyEnter, kKeyEnter, '0', '0', '0', '0', '2',
                                                  kKeyEnter, kKeyEnter, kKeyEnter, kKeyEnter,
                                                  kKeyEsc});
  ASSERT_FALSE(views.empty());
  // The view at the final Esc, when the form has closed and the list is showing again.
  const ListView& v = views.back();
  std::vector<std::string> want = {Row(" 1/02/91", "TWO", "SALE", "20.00 "),
                                   Row(" 1/03/91", "THREE", "SALE", "30.00 ")};
  want.resize(18);
  EXPECT_EQ(v.rows, want);
  EXPECT_EQ(v.bar, 2);  // the last entry
  std::vector<RecRecord> items = testing::ReadItems(ctx_);
  // The entry left the list, but its record is still stored.
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items.back().CUSNO, "00002");
  EXPECT_EQ(items.back().REF, "ONE");
}

TEST_F(SingleAccount, FailedReadRebuildsTheListAndSaysWhy) {
  AddCustomer("00001", "FIRST CUSTOMER");
  std::vector<int32_t> numbers =
      testing::AddItems(ctx_, {Item("00001", DayNumber(1991, 1, 1), 10.00, "ONE"),
                               Item("00001", DayNumber(1991, 1, 2), 20.00, "TWO")});
  std::string message_after_enter;
  int taken = 0;
  keys_.on_key = [&](int) {
    ++taken;
    // Keys 1 to 6 are the number and its Enter. Deleting here leaves the list with an entry whose
    // record is gone, so the read for the change form fails.
    if (taken == 7) {  // the Enter on the list: its entry vanishes first
      ctx_.files.REC().Get(numbers[0]);
      ctx_.files.REC().Delete();
    }
    // The message has to be caught as the Esc is taken, because the list clears MESSAGE after each
    // input. That is also why it is blank at the end.
    if (taken == 8) message_after_enter = ctx_.MESSAGE.str();
  };
  keys_.Type("00001");
  keys_.Push({kKeyEnter, kKeyEnter, kKeyEsc});
  SNGLACCT(ctx_);
  EXPECT_EQ(keys_.overrun(), 0);
  EXPECT_EQ(message_after_enter, Str<30>("RECORD NOT FOUND").str());
  EXPECT_TRUE(ctx_.MESSAGE.blank());
}

TEST_F(SingleAccount, UnknownNumberPicksFromTheCustomerTable) {
  AddCustomer("00001", "FIRST CUSTOMER");
  AddCustomer("00005", "FIFTH CUSTOMER");
  testing::AddItems(ctx_, {Item("00005", DayNumber(1991, 1, 1), 10.00, "ONE")});
  // 00003 is nobody: the table opens on 00005, Enter picks it and the
  // list of 00005 follows.
  std::vector<ListView> views = Inquire("00003", {kKeyEnter, kKeyEsc});
  ASSERT_EQ(views.size(), 2u);
  // views[0] was taken with the customer table open, so only views[1] shows the list.
  EXPECT_EQ(views[1].heading, "\xBA    NO. 00005  NAME FIFTH CUSTOMER");
  EXPECT_EQ(views[1].rows[0], Row(" 1/01/91", "ONE", "SALE", "10.00 "));
  EXPECT_EQ(ctx_.ACCOUNT_NUMBER, "00005");
}

TEST_F(SingleAccount, UnknownNumberWithoutAPickStaysOnTheNumber) {
  AddCustomer("00005", "FIFTH CUSTOMER");
  CursorState cursor{};
  int field_row = 0, field_col = 0;
  keys_.on_key = [&](int key) {
    if (key != kKeyCtrlEsc) return;
    // Read at Ctrl-Esc, while the number window is still open, because the field's position is
    // asked of the current window.
    cursor = ctx_.screen.cursor();
    field_row = ctx_.screen.FieldRow(2);
    field_col = ctx_.screen.FieldCol(2);
  };
  keys_.Type("00003");
  keys_.Push({kKeyEnter, kKeyEsc, kKeyCtrlEsc});
  ctx_.REQUEST_MODE = 0;
  SNGLACCT(ctx_);
  EXPECT_EQ(keys_.overrun(), 0);
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, field_row);
  EXPECT_EQ(cursor.col, field_col);
  EXPECT_EQ(ctx_.REQUEST_MODE, 0);  // restored after the table
}

}  // namespace
}  // namespace tolva
