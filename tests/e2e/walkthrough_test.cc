// The real program end to end, as an operator works it: the data set of
// walkthrough_printouts.h entered through the forms, the payments posted,
// the inquiry and both charge tables showing what remains, every printout
// byte for byte, Quit, and a second start that finds it all.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/walk_fixture.h"
#include "tests/e2e/walkthrough_printouts.h"

namespace tolva::e2e {
namespace {

using namespace walk;

// Where the windows of this walk open, framed and titled.
constexpr Frame kDescriptionTable = {3, 48, 23, 75, 0x3b, 4, 56, "DESCRIPTIONS", 0x3e};
// Fields run as in Frame: corners, border colour, title position, title, title colour. This form
// spans rows 7 to 12 and columns 14 to 54, with its title starting at row 8, column 29. In all
// these windows the title row is the one right below the top border.
constexpr Frame kDescriptionForm = {7, 14, 12, 54, 0x40, 8, 29, "DESCRIPTIONS", 0x4e};
constexpr Frame kFormatTable = {2, 9, 23, 55, 0x38, 3, 26, "COMPANY FORMATS", 0x3c};
constexpr Frame kFormatForm = {6, 3, 21, 78, 0x48, 7, 35, "FORMAT RECORD", 0x4a};
// The customer table as it opens over a charge form when the number typed is unknown; EnterCharges
// brings it up by typing 150.
constexpr Frame kCustomerPick = {3, 38, 23, 76, 0x24, 4, 54, "CUSTOMERS", 0x2b};
constexpr Frame kDailyReport = {18, 18, 24, 63, 0x10, 19, 35, "DAILY REPORT", 0x1e};
constexpr Frame kPaymentTable = {2, 5, 24, 76, 0x40, 3, 33, "ACCOUNT PAYMENTS", 0x4e};
constexpr Frame kPaymentForm = {7, 21, 16, 59, 0x60, 8, 32, "CUSTOMER PAYMENTS", 0x6e};
constexpr Frame kAccountNumber = {16, 19, 22, 62, 0x30, 17, 34, "SINGLE ACCOUNT", 0x3e};
constexpr Frame kSingleList = {1, 16, 24, 65, 0x5f, 2, 21, "SINGLE ACCOUNT", 0x5e};
constexpr Frame kChargesByAccount = {2, 1, 24, 80, 0x20, 3, 32, "CHARGES BY ACCOUNT", 0x2e};
constexpr Frame kLabels = {12, 9, 19, 58, 0x4f, 13, 27, "CUSTOMER LABELS", 0x4e};
constexpr Frame kSmallStatements = {9, 18, 17, 63, 0x5b, 10, 30, "PRINT SMALL STATEMENTS", 0x5e};
constexpr Frame kLetterStatements = {10, 20, 18, 60, 0x4f, 11, 29, "LETTER SIZE STATEMENTS",
                                     0x4b};

// The charges table after posting.
const std::vector<std::string> kRemainingByDate = {
    ChgesRow(" 2/10/91", "100", "ACME HARDWARE", "INV002", "INVOICE", "15.00 "),
    ChgesRow(" 3/05/91", "200", "BAKER SUPPLY CO", "", "PAYMENT", "20.00-"),
    ChgesRow(" 3/20/91", "100", "ACME HARDWARE", "INV004", "INVOICE", "10.50 ")};

// The steps of one long walk, each a method that starts at the main menu and goes back to it. They
// depend on each other through the program's data files: charges need the accounts and
// descriptions, posting needs the charges, and the printouts need what posting left. The methods
// return void because an ASSERT only leaves the function it stands in; callers wrap them in
// ASSERT_NO_FATAL_FAILURE so that a failed step stops the walk.
class DataSet : public WalkTest {
 protected:
  // Must run while the customer file is still empty, since the first account is typed into the
  // form that opens by itself.
  void EnterAccounts() {
    app_.Keys({"a", "Enter"});
    // The table opens on an empty file: the add form comes at once, below
    // the table's cleared list area.
    ASSERT_TRUE(app_.Await("Record will be Added"));
    ExpectFrames({kCustomerTable, kCustomerForm});
    {
      // One capture serves both checks, so they judge the same moment of the screen.
      Cells cells = app_.tmux().CaptureCells();
      EXPECT_TRUE(TextWithAttr(cells, 9, 31, "Record will be Added", 0x1e));
      EXPECT_TRUE(TextWithAttr(cells, 15, 28, "(000)000-0000", 0x1e));
    }
    // The form opens below the bar, which moves down a line with each
    // account after the second.
    int n = 0;
    for (const Customer& c : {kAcme, kBaker, kCarter}) {
      // The first account uses the form that is already up; Insert is needed only for the later
      // ones.
      if (n++ > 0) app_.Keys({"Insert"});
      // n is already counted up here, so it is 1, 2 and 3 for the three accounts. Only the third
      // gets a shift of 1: its number field is on row 12 instead of 11 and its phone on row 16
      // instead of 15.
      const int shift = n > 2 ? 1 : 0;
      // Blanks in the number field show that the new form is ready. Without this wait the first
      // keys could be typed before it takes them.
      ASSERT_TRUE(app_.AwaitAt(11 + shift, 28, "     "));
      for (const char* field : {c.cusno, c.name, c.addr1, c.addr2, c.phone_typed, c.contacts}) {
        app_.Enter(field);
      }
      // The phone is typed in one form and shown in another, so the formatted text is checked
      // here, while the form is still up; the labels choice that follows closes it.
      ASSERT_TRUE(app_.AwaitAt(15 + shift, 28, c.phone_shown));
      // The labels choice: "Y" first, Right goes to "N".
      app_.Keys(c.labels ? std::initializer_list<std::string_view>{"Enter"}
                         : std::initializer_list<std::string_view>{"Right", "Enter"});
      ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    }
    ASSERT_TRUE(app_.AwaitAt(8, 25, "300   CARTER TOOL CO"));
    EXPECT_TRUE(app_.AwaitAt(6, 25, "100   ACME HARDWARE"));
    EXPECT_TRUE(app_.AwaitAt(7, 25, "200   BAKER SUPPLY CO"));
    // The bar is on the account just added.
    EXPECT_TRUE(TextWithAttr(app_.tmux().CaptureCells(), 8, 24, " 300  ", kWhiteOnBlack));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // The order of the two descriptions in the table matters later: a charge takes INVOICE with
  // Enter alone, and a payment reaches PAYMENT with one Down.
  void EnterDescriptions() {
    app_.Keys({"d", "Enter"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    ExpectFrames({kDescriptionTable, kDescriptionForm});
    app_.Enter("INVOICE");
    ASSERT_TRUE(app_.AwaitAt(6, 55, "INVOICE       "));
    app_.Keys({"Insert"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter("PAYMENT");
    ASSERT_TRUE(app_.AwaitAt(7, 55, "PAYMENT       "));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  void EnterFormat() {
    // A repeated letter steps through the menu entries that begin with it: one c is the charges by
    // account, two the customer listing, three the formats. The count holds only when the bar
    // starts on the first entry, so a new entry with the same letter changes these keys.
    app_.Keys({"c", "c", "c", "Enter"});
    ASSERT_TRUE(app_.Await(" Format Entries "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("FORMAT RECORD"));
    ExpectFrames({kFormatTable, kFormatForm});
    const Format& f = kFormat;
    for (const char* field :
         {f.cono, f.formdsc, f.name, f.addr1, f.addr2, f.phon, f.topcomnt, f.botcomnt}) {
      app_.Enter(field);
    }
    ASSERT_TRUE(app_.AwaitAt(5, 11, "1  TOLVA SUPPLY INC"));
    // Leaves the format table first and waits until its row is gone, so that the way back to the
    // main menu starts from a settled screen.
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("TOLVA SUPPLY INC"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // Ins (unless the form is up already), a charge's fields, the first or
  // second description.
  void EnterCharge(bool insert, const char* date, const char* cusno, const char* ref,
                   const char* amount) {
    // The caller passes false only for the first charge, when the empty file has already opened
    // the add form.
    if (insert) app_.Keys({"Insert"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter(date);
    app_.Enter(cusno);
    app_.Enter(ref);
    // The description table opens by itself once the reference is entered. The wait keeps the next
    // Enter from reaching the charge form instead.
    ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
    app_.Keys({"Enter"});  // INVOICE
    ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
    app_.Enter(amount);
    ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
  }

  void EnterCharges() {
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    ExpectFrames({kChargesByDate, kChargeForm});
    // Today as the default, being edited.
    EXPECT_TRUE(TextWithAttr(app_.tmux().CaptureCells(), 11, 33, " 3/15/91", kBlackOnWhite));
    ASSERT_NO_FATAL_FAILURE(EnterCharge(false, "1/15/91", "100", "INV001", "40"));
    // Only the number 100 was typed; the name in the row shows that the account was looked up.
    ASSERT_TRUE(app_.AwaitAt(6, 4, ChgesRow(" 1/15/91", "100", "ACME HARDWARE", "INV001",
                                            "INVOICE", "40.00 ")));
    // An unknown number: the customer table opens on the nearest number,
    // 200, and Enter takes that account.
    app_.Keys({"Insert"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter("2/10/91");
    // 150 lies as far from 100 as from 200, so the bar on row 7 shows that the search settles on
    // the next number up. The colour check of row 6 makes sure that 100 is listed but not chosen.
    // This charge is typed out step by step because EnterCharge has no place for the table in
    // between.
    app_.Enter("150");
    ASSERT_TRUE(app_.AwaitCells(7, 41, " 200   BAKER SUPPLY CO", kWhiteOnBlack));
    ExpectFrames({kCustomerPick});
    EXPECT_TRUE(TextWithAttr(app_.tmux().CaptureCells(), 6, 41, " 100   ACME HARDWARE",
                             kBlackOnWhite));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitAt(12, 33, "200  "));
    app_.Enter("INV003");
    ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
    app_.Enter("100");
    ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    // The charges are entered out of order on purpose of the list check below: 200 before 100 on
    // 2/10/91, and 3/20/91 before 1/20/91. Rows in the order of entry would fail it.
    ASSERT_NO_FATAL_FAILURE(EnterCharge(true, "2/10/91", "100", "INV002", "25"));
    ASSERT_NO_FATAL_FAILURE(EnterCharge(true, "3/20/91", "100", "INV004", "10.50"));
    // Three charges that one payment pays to the cent.
    ASSERT_NO_FATAL_FAILURE(EnterCharge(true, "1/20/91", "300", "INV005", "250"));
    ASSERT_NO_FATAL_FAILURE(EnterCharge(true, "2/01/91", "300", "INV006", "89.95"));
    ASSERT_NO_FATAL_FAILURE(EnterCharge(true, "2/20/91", "300", "INV007", "120"));
    // Date order, then customer number.
    ExpectRows(6, 4,
               {ChgesRow(" 1/15/91", "100", "ACME HARDWARE", "INV001", "INVOICE", "40.00 "),
                ChgesRow(" 1/20/91", "300", "CARTER TOOL CO", "INV005", "INVOICE", "250.00 "),
                ChgesRow(" 2/01/91", "300", "CARTER TOOL CO", "INV006", "INVOICE", "89.95 "),
                ChgesRow(" 2/10/91", "100", "ACME HARDWARE", "INV002", "INVOICE", "25.00 "),
                ChgesRow(" 2/10/91", "200", "BAKER SUPPLY CO", "INV003", "INVOICE", "100.00 "),
                ChgesRow(" 2/20/91", "300", "CARTER TOOL CO", "INV007", "INVOICE", "120.00 "),
                ChgesRow(" 3/20/91", "100", "ACME HARDWARE", "INV004", "INVOICE", "10.50 ")});
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  void PrintDailyReport() {
    app_.Keys({"r", "Enter"});
    ASSERT_TRUE(app_.Await(" Daily Report "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("Date to Print:"));
    ExpectFrames({kDailyReport});
    EXPECT_TRUE(TextWithAttr(app_.tmux().CaptureCells(), 22, 45, " 3/15/91", kBlackOnWhite));
    // Replaces the default date. The two charges of that day, INV002 and INV003, are still unpaid
    // in full because this runs before the payments are posted. The date is also kept by the
    // program, and PrintStatements expects it as a default.
    app_.Enter("2/10/91");
    ASSERT_TRUE(app_.AwaitGone("Date to Print:"));
    ExpectPrinted(DailyReport());
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // The three payments cover three cases of posting. For 100, 50.00 pays INV001 (40.00) and takes
  // the other 10.00 off INV002, leaving 15.00, with INV004 untouched. For 200, 120.00 against
  // 100.00 leaves a credit of 20.00 under the payment's date. For 300, 459.95 is exactly 250.00 +
  // 89.95 + 120.00, so nothing stays.
  void EnterPayments() {
    app_.Keys({"p", "Enter"});
    ASSERT_TRUE(app_.Await(" Payment Entries "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    ExpectFrames({kPaymentTable, kPaymentForm});
    EXPECT_TRUE(TextWithAttr(app_.tmux().CaptureCells(), 11, 33, " 3/15/91", kBlackOnWhite));
    struct Payment {
      const char* date;
      const char* cusno;
      const char* amount;
    };
    for (const Payment& p : {Payment{"3/01/91", "100", "50"}, Payment{"3/05/91", "200", "120"},
                             Payment{"3/10/91", "300", "459.95"}}) {
      // Tells the first payment by its customer number: 100 goes into the form that opened on the
      // empty file, while 200 and 300 need Insert. Another number beginning with 1, or a different
      // order, would break this.
      if (p.cusno[0] != '1') app_.Keys({"Insert"});
      ASSERT_TRUE(app_.Await("Record will be Added"));
      app_.Enter(p.date);
      app_.Enter(p.cusno);
      ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
      // The bar starts on INVOICE, so one Down is needed.
      app_.Keys({"Down", "Enter"});  // PAYMENT
      ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
      app_.Enter(p.amount);
      ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    }
    ExpectRows(6, 8,
               {PaymtsRow("100", " 3/01/91", "ACME HARDWARE", "PAYMENT", "50.00 "),
                PaymtsRow("200", " 3/05/91", "BAKER SUPPLY CO", "PAYMENT", "120.00 "),
                PaymtsRow("300", " 3/10/91", "CARTER TOOL CO", "PAYMENT", "459.95 ")});
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("ACCOUNT PAYMENTS"));
    // Still on the payments menu: list them, then post them.
    app_.Keys({"l", "Enter"});
    ExpectPrinted(PaymentListing());
    app_.Keys({"a", "Enter"});
    // Posting took every entry: the table finds its file empty and opens
    // the add form at once; leaving it leaves the table too.
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    // The 67 blanks cover columns 8 to 74 of the first list row, where the payment of 100 stood
    // before.
    EXPECT_TRUE(app_.AwaitAt(6, 8, std::string(67, ' ')));
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("ACCOUNT PAYMENTS"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // What posting left: INV002 at 15.00, INV004, and a credit of 20.00;
  // nothing of 300, not even a charge at 0.00.
  void CheckWhatRemains() {
    // The second s passes the statements entry, which PrintStatements reaches with one.
    app_.Keys({"s", "s", "Enter"});
    ASSERT_TRUE(app_.Await("Account Number:"));
    ExpectFrames({kAccountNumber});
    app_.Enter("100");
    ASSERT_TRUE(app_.Await("NAME ACME HARDWARE"));
    ExpectFrames({kSingleList});
    {
      Cells cells = app_.tmux().CaptureCells();
      EXPECT_TRUE(TextWithAttr(cells, 3, 25, "100  ", 0x5e));
      EXPECT_TRUE(TextWithAttr(cells, 4, 21, "DATE   REF      DESC               AMOUNT", 0x5a));
    }
    ExpectRows(6, 19, {SingleRow(" 2/10/91", "INV002", "INVOICE", "15.00 "),
                       SingleRow(" 3/20/91", "INV004", "INVOICE", "10.50 ")});
    {
      // The bar on the first line, the rest of the list black on white
      // between margins in the window colour.
      Cells cells = app_.tmux().CaptureCells();
      EXPECT_TRUE(AreaAttr(cells, 6, 18, 6, 63, kWhiteOnBlack));
      // Only row 7 of this area holds a charge; the check runs down to row 23, just above the
      // bottom border, so the empty lines must have the list colour too.
      EXPECT_TRUE(AreaAttr(cells, 7, 18, 23, 63, kBlackOnWhite));
      EXPECT_TRUE(AreaAttr(cells, 6, 17, 23, 17, 0x5e));
      EXPECT_TRUE(AreaAttr(cells, 6, 64, 23, 64, 0x5e));
    }
    // Leaving the list goes back to the main menu, past the number form.
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
    // Makes sure the number form did not come back when the list closed.
    EXPECT_TRUE(app_.AwaitGone("Account Number:"));

    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("CHARGES BY DATE"));
    ExpectRows(6, 4, kRemainingByDate);
    {
      Cells cells = app_.tmux().CaptureCells();
      EXPECT_TRUE(TextWithAttr(
          cells, 4, 4, "DATE     NO.   NAME                      REF      DESC              AMOUNT",
          0x5e));
      // Here the bar begins with the text in column 4, and column 3 beside it keeps the list
      // colour, unlike the single account list, where the bar starts one column before the text.
      EXPECT_TRUE(AreaAttr(cells, 6, 4, 6, 78, kWhiteOnBlack));  // the bar
      EXPECT_TRUE(AreaAttr(cells, 6, 3, 6, 3, kBlackOnWhite));
      EXPECT_TRUE(AreaAttr(cells, 7, 3, 23, 78, kBlackOnWhite));
      EXPECT_TRUE(AreaAttr(cells, 6, 2, 23, 2, 0x5e));
      EXPECT_TRUE(AreaAttr(cells, 6, 79, 23, 79, 0x5e));
    }
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());

    app_.Keys({"c", "Enter"});
    ASSERT_TRUE(app_.Await("CHARGES BY ACCOUNT"));
    ExpectFrames({kChargesByAccount});
    // Account order comes before date order: the 3/20/91 charge of 100 stands above the 3/05/91
    // credit of 200.
    ExpectRows(6, 4,
               {ChgacctRow("100", "ACME HARDWARE", " 2/10/91", "INV002", "INVOICE", "15.00 "),
                ChgacctRow("100", "ACME HARDWARE", " 3/20/91", "INV004", "INVOICE", "10.50 "),
                ChgacctRow("200", "BAKER SUPPLY CO", " 3/05/91", "", "PAYMENT", "20.00-")});
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  void PrintReportsAndListings() {
    app_.Keys({"r", "Enter"});
    ASSERT_TRUE(app_.Await(" Daily Report "));
    app_.Keys({"d", "Enter"});
    // These reports open no window to wait for, so the arrival of the printed text is what holds
    // back the next keys.
    ExpectPrinted(DetailedPeriodReport());
    app_.Keys({"s", "Enter"});
    ExpectPrinted(SummaryPeriodReport());
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());

    app_.Keys({"c", "c", "Enter"});
    ASSERT_TRUE(app_.Await("CUSTOMER LISTING"));
    app_.Keys({"Enter"});
    ExpectPrinted(AccountListing());
    app_.Keys({"l", "Enter"});
    ASSERT_TRUE(app_.Await("Place LABELS in printer and press ENTER"));
    ExpectFrames({kLabels});
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitGone("Place LABELS"));
    ExpectPrinted(Labels());
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());

    app_.Keys({"c", "c", "c", "Enter"});
    ASSERT_TRUE(app_.Await(" Print Listing  "));
    app_.Keys({"p", "Enter"});
    ExpectPrinted(FormatsListing());
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // The small statements must come first, because the letter size form takes its statement date
  // and last date from them.
  void PrintStatements() {
    app_.Keys({"s", "Enter"});
    ASSERT_TRUE(app_.Await(" Small Size "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("PRINT SMALL STATEMENTS"));
    ExpectFrames({kSmallStatements});
    // The last date is the one the daily report was printed for.
    EXPECT_TRUE(app_.AwaitAt(15, 44, " 2/10/91"));
    app_.Enter(kStatementDate);
    app_.Enter("3/15/91");
    ASSERT_TRUE(app_.AwaitGone("PRINT SMALL STATEMENTS"));
    ExpectPrinted(SmallStatements());

    app_.Keys({"l", "Enter"});
    ASSERT_TRUE(app_.Await("LETTER SIZE STATEMENTS"));
    ExpectFrames({kLetterStatements});
    // Both shared values come from the small statements.
    EXPECT_TRUE(app_.AwaitAt(14, 41, "MARCH 15, 1991 "));
    EXPECT_TRUE(app_.AwaitAt(16, 48, " 3/15/91"));
    // Enter keeps the statement date and moves to the format field, which opens the format table.
    // After the choice, one more Enter keeps the last date and starts the printing.
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("COMPANY FORMATS"));
    app_.Keys({"Enter"});  // format 1
    ASSERT_TRUE(app_.AwaitAt(15, 41, "1 "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitGone("LETTER SIZE STATEMENTS"));
    ExpectPrinted(LetterStatements());
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // After a second start every table shows what was left.
  void CheckAfterRestart() {
    // The file now holds charges, so the table comes up with its rows and not with the add form as
    // in the first run.
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("CHARGES BY DATE"));
    ExpectRows(6, 4, kRemainingByDate);
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
    app_.Keys({"a", "Enter"});
    ASSERT_TRUE(app_.Await("CUSTOMERS"));
    EXPECT_TRUE(app_.AwaitAt(6, 25, "100   ACME HARDWARE"));
    EXPECT_TRUE(app_.AwaitAt(7, 25, "200   BAKER SUPPLY CO"));
    EXPECT_TRUE(app_.AwaitAt(8, 25, "300   CARTER TOOL CO"));
    // The stored account, field by field, through its form.
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("Record will be Changed"));
    // The trailing blanks check the name over 25 columns, so leftover characters after it would
    // fail.
    EXPECT_TRUE(app_.AwaitAt(12, 28, "ACME HARDWARE            "));
    EXPECT_TRUE(app_.AwaitAt(13, 28, "12 MAIN ST"));
    EXPECT_TRUE(app_.AwaitAt(14, 28, "SPRINGFIELD, IL 62701"));
    EXPECT_TRUE(app_.AwaitAt(15, 28, "(217)555-1234"));
    EXPECT_TRUE(app_.AwaitAt(16, 28, "JOHN DOE"));
    app_.Keys({"C-]"});  // leaves without writing
    ASSERT_TRUE(app_.AwaitGone("Record will be Changed"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
    app_.Keys({"d", "Enter"});
    EXPECT_TRUE(app_.AwaitAt(6, 55, "INVOICE       "));
    EXPECT_TRUE(app_.AwaitAt(7, 55, "PAYMENT       "));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
    app_.Keys({"c", "c", "c", "Enter"});
    ASSERT_TRUE(app_.Await(" Format Entries "));
    app_.Keys({"Enter"});
    EXPECT_TRUE(app_.AwaitAt(5, 11, "1  TOLVA SUPPLY INC"));
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("TOLVA SUPPLY INC"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }
};

// A single test, since each step works on the data the earlier ones left and none could run alone.
TEST_F(DataSet, EnteredPostedInquiredPrintedAndKeptAcrossARestart) {
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(EnterAccounts());
  ASSERT_NO_FATAL_FAILURE(EnterDescriptions());
  ASSERT_NO_FATAL_FAILURE(EnterFormat());
  ASSERT_NO_FATAL_FAILURE(EnterCharges());
  ASSERT_NO_FATAL_FAILURE(PrintDailyReport());
  ASSERT_NO_FATAL_FAILURE(EnterPayments());
  ASSERT_NO_FATAL_FAILURE(CheckWhatRemains());
  ASSERT_NO_FATAL_FAILURE(PrintReportsAndListings());
  ASSERT_NO_FATAL_FAILURE(PrintStatements());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
  // Everything printed, in order, and nothing more.
  EXPECT_TRUE(SamePrintout(app_.Printed(), expected_printer_));

  // The working directory belongs to app_ and lasts until that is destroyed, so the second run
  // opens the files the first one wrote. The first run must have ended before this start.
  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(CheckAfterRestart());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
  // The second run prints nothing, so the printer file must still equal the same expected text.
  EXPECT_TRUE(SamePrintout(app_.Printed(), expected_printer_));
}

}  // namespace
}  // namespace tolva::e2e
