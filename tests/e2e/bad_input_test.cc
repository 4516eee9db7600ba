// Bad input on every kind of field of the real program: dates that do not
// exist, amounts too large for their picture, signs, characters of the code
// page typed as UTF-8, locators fed more than they hold, and keys that no
// screen uses. Each is refused with a beep or handled as the layouts say,
// and the program goes on and ends normally with its data as entered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/day_number.h"
#include "tests/e2e/sql_files.h"
#include "tests/e2e/walk_fixture.h"

namespace tolva::e2e {
namespace {

// The charge form's fields when it opens under the first table line
// (kChargeForm); under line n they are n - 1 rows lower.
constexpr int kDateRow = 11;
constexpr int kAcctRow = 12;
constexpr int kRefRow = 13;
constexpr int kAmountRow = 15;
constexpr int kFieldCol = 33;

// The seeded charge, as the charges table shows it.
const std::string kSeededRow =
    ChgesRow(" 1/15/91", "100", "ACME HARDWARE", "INV001", "INVOICE", "40.00 ");

// One customer, two descriptions and one charge, written straight into the
// files, then the program at its main menu.
class BadInput : public WalkTest {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(CreateFilesAndEnd());
    const std::string& dir = app_.dir();
    ASSERT_TRUE(InsertCustomer(dir, {"100", "ACME HARDWARE", "12 MAIN ST",
                                     "SPRINGFIELD, IL 62701", 2175551234, "JOHN DOE", "Y"}));
    ASSERT_TRUE(InsertDescription(dir, "INVOICE"));
    ASSERT_TRUE(InsertDescription(dir, "PAYMENT"));
    ASSERT_TRUE(InsertCharge(dir, DayNumber(1991, 1, 15), "100", "ACME HARDWARE", "INV001",
                             "INVOICE", 40.0));
    ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  }

  // From the main menu: the charges table, then the add form over it.
  void OpenChargeForm() {
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitAt(6, 4, kSeededRow));
    app_.Keys({"Insert"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    ExpectFrames({kChargesByDate, kChargeForm});
  }
  // Completes today's date, the customer and `ref`, and picks INVOICE: the
  // cursor is in the amount field of the form opened under table line
  // `bar_line`.
  void FillUpToAmount(const char* ref, int bar_line) {
    const int shift = bar_line - 1;
    app_.Keys({"Enter"});
    app_.Enter("100");
    app_.Type(ref);
    ASSERT_TRUE(app_.AwaitCursor(kRefRow + shift, kFieldCol, kFieldCol + 7));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
    ASSERT_TRUE(app_.AwaitCursor(kAmountRow + shift, kFieldCol, kFieldCol + 10));
  }
  // Blanks the field at (row, col), types `text` and completes it: refused
  // with a beep, the cursor still in the field, the form still open.
  void ExpectRefused(int row, int col, int width, const char* text) {
    SCOPED_TRACE(text);
    app_.Keys({"C-Home"});
    app_.Type(text);
    ASSERT_TRUE(app_.AwaitCursor(row, col, col + width));
    const int bells = app_.tmux().Bells();
    app_.Keys({"Enter"});
    EXPECT_TRUE(app_.AwaitBell(bells));
    EXPECT_TRUE(app_.AwaitCursor(row, col, col + width));
    EXPECT_TRUE(app_.Await("Record will be"));
  }
  // Sends `key` and waits for its beep.
  void ExpectBeep(const std::string& key) {
    const int bells = app_.tmux().Bells();
    app_.Keys({key});
    EXPECT_TRUE(app_.AwaitBell(bells)) << key;
  }
};

TEST_F(BadInput, DatesThatDoNotExistAreRefusedWithABeepAndTheCursorStays) {
  ASSERT_NO_FATAL_FAILURE(OpenChargeForm());
  for (const char* date : {"2/30/90", "13/01/90", "00/00/00", "ab/cd/ef", "2/29/91", "4/31/91"}) {
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(kDateRow, kFieldCol, 8, date));
  }
  // A leap day that exists is taken, and the form goes on to the number.
  app_.Keys({"C-Home"});
  app_.Enter("2/29/92");
  ASSERT_TRUE(app_.AwaitCursor(kAcctRow, kFieldCol));
  EXPECT_TRUE(app_.AwaitAt(kDateRow, kFieldCol, " 2/29/92"));
  // Esc on the unchanged number goes back to the date, Esc there leaves
  // the form: nothing was added.
  app_.Keys({"Escape"});
  ASSERT_TRUE(app_.AwaitCursor(kDateRow, kFieldCol, kFieldCol + 8));
  app_.Keys({"Escape"});
  ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
  ExpectRows(6, 4, {kSeededRow});

  // A parameter screen's date field refuses the same way and prints
  // nothing.
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  app_.Keys({"r", "Enter"});
  ASSERT_TRUE(app_.Await(" Daily Report "));
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.Await("Date to Print:"));
  app_.Keys({"C-Home"});
  app_.Type("13/01/90");
  const int bells = app_.tmux().Bells();
  app_.Keys({"Enter"});
  EXPECT_TRUE(app_.AwaitBell(bells));
  EXPECT_TRUE(app_.AwaitCursor(22, 45, 53));
  app_.Keys({"Escape"});  // restores the date
  ASSERT_TRUE(app_.AwaitAt(22, 45, " 3/15/91"));
  app_.Keys({"Escape"});  // leaves
  ASSERT_TRUE(app_.AwaitGone("Date to Print:"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
  EXPECT_EQ(app_.Printed(), "");
}

TEST_F(BadInput, AmountsTooLargeSignsAndCodePageCharacters) {
  ASSERT_NO_FATAL_FAILURE(OpenChargeForm());
  // "é" typed as UTF-8 shows as itself and is stored as code page 0x82.
  ASSERT_NO_FATAL_FAILURE(FillUpToAmount("café", 1));
  EXPECT_TRUE(app_.AwaitAt(kRefRow, kFieldCol, "café    "));
  // More integer digits than zzzzzz9.99S holds; a field typed full and on;
  // a sign alone (zero, which a charge may not be).
  for (const char* amount : {"12345678", "99999999.99", "1234567890123", "-"}) {
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(kAmountRow, kFieldCol, 11, amount));
  }
  // A trailing sign makes the amount negative and completes the field.
  app_.Keys({"C-Home"});
  app_.Type("12.5-");
  ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
  ExpectRows(6, 4, {kSeededRow, ChgesRow(" 3/15/91", "100", "ACME HARDWARE", "café", "INVOICE",
                                         "12.50-")});

  // A sign typed twice: the first completes the amount and the charge is
  // added; the second reaches the table as a locator character. The bar
  // is on the charge just added, so the form opens a line lower.
  app_.Keys({"Insert"});
  ASSERT_TRUE(app_.Await("Record will be Added"));
  ASSERT_NO_FATAL_FAILURE(FillUpToAmount("TWICE", 2));
  app_.Type("7--");
  ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
  EXPECT_TRUE(app_.AwaitAt(3, 4, "-       "));
  ExpectRows(6, 4,
             {kSeededRow,
              ChgesRow(" 3/15/91", "100", "ACME HARDWARE", "café", "INVOICE", "12.50-"),
              ChgesRow(" 3/15/91", "100", "ACME HARDWARE", "TWICE", "INVOICE", "7.00-")});
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());

  EXPECT_EQ(SqlRows(app_.Path("RECVABLE.DAT"),
                    "SELECT hex(REF), AMOUNT FROM RECVABLE ORDER BY RECNO"),
            (std::vector<std::string>{"494E563030312020|40.0", "6361668220202020|-12.5",
                                      "5457494345202020|-7.0"}));
}

TEST_F(BadInput, LocatorsKeepWhatTheyHold) {
  struct Case {
    std::vector<std::string> menu_keys;  // on the main menu
    const char* title;
    const char* typed;
    int row, col;      // the locator field
    const char* kept;  // what it shows, with the blank after it
  };
  const Case kCases[] = {
      // A date locator of 8 characters; what it holds is no date at all.
      {{"Enter"}, "CHARGES BY DATE", "1/15/9112345", 3, 4, "1/15/911 "},
      {{"Enter"}, "CHARGES BY DATE", "2/30/90", 3, 4, "2/30/90  "},
      // Customer number locators of 5.
      {{"c", "Enter"}, "CHARGES BY ACCOUNT", "1000000", 3, 4, "10000 "},
      {{"a", "Enter"}, "CUSTOMERS", "123456789", 4, 25, "12345 "},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.typed);
    for (const std::string& key : c.menu_keys) app_.Keys({key});
    ASSERT_TRUE(app_.Await(c.title));
    app_.Type(c.typed);
    EXPECT_TRUE(app_.AwaitAt(c.row, c.col, c.kept));
    // The table stays on its one record, the bar on it.
    EXPECT_TRUE(app_.Await(c.title));
    app_.Keys({"BSpace"});
    const std::string shorter(c.kept, std::string(c.kept).find(' ') - 1);
    EXPECT_TRUE(app_.AwaitAt(c.row, c.col, shorter + "  "));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
}

TEST_F(BadInput, KeysNoScreenUsesBeepOrChangeNothing) {
  const std::vector<std::string> kUnused = {"F1", "F5", "F12", "M-x", "M-F4", "C-F3", "S-F2"};
  // The main menu ignores them: the screen stays as it was; a letter
  // afterwards still moves the highlight.
  const std::string menu = app_.tmux().Capture();
  for (const std::string& key : kUnused) app_.Keys({key});
  app_.Keys({"c"});
  ASSERT_TRUE(app_.AwaitCells(10, 31, " Charges by Account ", kWhiteOnBlack));
  EXPECT_EQ(app_.tmux().Capture(), menu);
  app_.Keys({"Home"});
  ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));

  // The table's bar and an entry field beep at each and keep what they
  // show.
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.AwaitAt(6, 4, kSeededRow));
  for (bool in_form : {false, true}) {
    SCOPED_TRACE(in_form ? "date field" : "table bar");
    if (in_form) {
      app_.Keys({"Insert"});
      ASSERT_TRUE(app_.Await("Record will be Added"));
    }
    const std::string before = app_.tmux().Capture();
    for (const std::string& key : kUnused) ExpectBeep(key);
    EXPECT_EQ(app_.tmux().Capture(), before);
  }
  app_.Keys({"Escape"});
  ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
}

TEST_F(BadInput, PatternMenuAndConfirmationFields) {
  app_.Keys({"a", "Enter"});
  ASSERT_TRUE(app_.AwaitAt(6, 25, "100   ACME HARDWARE"));
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.Await("Record will be Changed"));
  ExpectFrames({kCustomerTable, kCustomerForm});
  app_.Keys({"Enter", "Enter", "Enter", "Enter"});  // number, name, both addresses
  constexpr int kPhoneRow = 15, kPhoneCol = 28;
  ASSERT_TRUE(app_.AwaitCursor(kPhoneRow, kPhoneCol));
  // The telephone holds ten digits; letters are no digits.
  for (const char* phone : {"123456789012", "abc", "555-CALL"}) {
    ASSERT_NO_FATAL_FAILURE(ExpectRefused(kPhoneRow, kPhoneCol, 13, phone));
  }
  app_.Keys({"Escape"});  // back to what it held
  ASSERT_TRUE(app_.AwaitAt(kPhoneRow, kPhoneCol, "(217)555-1234"));
  app_.Keys({"Enter", "Enter"});  // the phone, the contacts
  // The labels choice has no item starting with "x"; "Y" stays highlighted
  // (yellow on blue reversed).
  constexpr uint8_t kLabelHighlight = 0x61;
  ASSERT_TRUE(app_.AwaitCells(17, 31, "Y", kLabelHighlight));
  ASSERT_NO_FATAL_FAILURE(ExpectBeep("x"));
  EXPECT_TRUE(app_.AwaitCells(17, 31, "Y", kLabelHighlight));
  app_.Keys({"C-]"});  // leaves without writing
  ASSERT_TRUE(app_.AwaitGone("Record will be Changed"));

  // The delete confirmation takes only Enter: other keys beep and it asks
  // again; Esc gives up.
  app_.Keys({"DC"});
  ASSERT_TRUE(app_.Await("Press Enter to Delete"));
  for (const char* key : {"x", "F5", "Tab"}) ASSERT_NO_FATAL_FAILURE(ExpectBeep(key));
  EXPECT_TRUE(app_.Await("Press Enter to Delete"));
  app_.Keys({"Escape"});
  ASSERT_TRUE(app_.AwaitGone("Press Enter to Delete"));
  EXPECT_TRUE(app_.AwaitAt(6, 25, "100   ACME HARDWARE"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
  EXPECT_EQ(SqlRows(app_.Path("CUSTMERS.DAT"), "SELECT CUSNO, PHONE, LABELS FROM CUSTMERS"),
            std::vector<std::string>{"100  |2175551234|Y"});
}

// A field typed full refuses further characters with a beep, in overwrite
// mode as in insert mode, instead of replacing its last character.
TEST_F(BadInput, TextTypedPastItsWidthIsRefusedWithABeep) {
  ASSERT_NO_FATAL_FAILURE(OpenChargeForm());
  app_.Keys({"Enter"});
  app_.Enter("100");
  app_.Type("ABCDEFGH");
  ASSERT_TRUE(app_.AwaitAt(kRefRow, kFieldCol, "ABCDEFGH"));
  for (const char* key : {"I", "J"}) ASSERT_NO_FATAL_FAILURE(ExpectBeep(key));
  EXPECT_TRUE(app_.AwaitAt(kRefRow, kFieldCol, "ABCDEFGH "));
  app_.Keys({"C-]"});
  ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
  ASSERT_NO_FATAL_FAILURE(BackToMainMenu());

  app_.Keys({"a", "Enter"});
  ASSERT_TRUE(app_.AwaitAt(6, 25, "100   ACME HARDWARE"));
  app_.Keys({"Enter"});
  ASSERT_TRUE(app_.Await("Record will be Changed"));
  app_.Keys({"Enter", "Enter", "Enter", "Enter", "C-Home"});
  app_.Type("(217)555-1234");
  ASSERT_TRUE(app_.AwaitAt(15, 28, "(217)555-1234"));
  ASSERT_NO_FATAL_FAILURE(ExpectBeep("5"));
  EXPECT_TRUE(app_.AwaitAt(15, 28, "(217)555-1234"));
}

}  // namespace
}  // namespace tolva::e2e
