// The real program end to end, as an operator works it: a first start in
// an empty directory, the title and every menu, the data set of
// walkthrough_printouts.h entered through the forms, the payments posted,
// the inquiry and the tables, every printout, Quit and a second start.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/e2e/walkthrough_printouts.h"
#include "tests/e2e/walkthrough_support.h"

namespace tolva::e2e {
namespace {

using namespace walk;

// Colours (foreground | background << 4).
constexpr uint8_t kWhiteOnBlack = 0x07;
constexpr uint8_t kBlackOnWhite = 0x70;

// Where each window opens in this walk (the default placement puts it
// next to the item or field used last) and how it is framed and titled.
constexpr Frame kCustomerTable = {3, 21, 23, 59, 0x24, 4, 37, "CUSTOMERS", 0x2b};
constexpr Frame kCustomerForm = {7, 14, 19, 66, 0x1f, 8, 33, "CUSTOMER ACCOUNTS", 0x1e};
constexpr Frame kDescriptionTable = {3, 48, 23, 75, 0x3b, 4, 56, "DESCRIPTIONS", 0x3e};
constexpr Frame kDescriptionForm = {7, 14, 12, 54, 0x40, 8, 29, "DESCRIPTIONS", 0x4e};
constexpr Frame kFormatTable = {2, 9, 23, 55, 0x38, 3, 26, "COMPANY FORMATS", 0x3c};
constexpr Frame kFormatForm = {6, 3, 21, 78, 0x48, 7, 35, "FORMAT RECORD", 0x4a};
constexpr Frame kChargesByDate = {2, 1, 24, 80, 0x5f, 3, 33, "CHARGES BY DATE", 0x5b};
constexpr Frame kChargeForm = {7, 20, 17, 61, 0x40, 8, 38, "CHARGES", 0x4a};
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

class Walkthrough : public ::testing::Test {
 protected:
  // Starts the program and confirms the title screen.
  void StartToMainMenu() {
    ASSERT_TRUE(app_.Start());
    ASSERT_TRUE(app_.Await("Press ENTER to continue..."));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("MAIN MENU"));
    ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));
  }
  // Leaves the window on top with Esc and waits for the main menu's first
  // item to be highlighted again.
  void BackToMainMenu() {
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitCells(9, 32, " Charges by Date ", kWhiteOnBlack));
  }
  // Waits until the printer file has grown by `printout` and holds it.
  void ExpectPrinted(const std::string& printout) {
    const size_t before = expected_printer_.size();
    expected_printer_ += printout;
    std::string printed = app_.AwaitPrinted(expected_printer_.size());
    EXPECT_TRUE(SamePrintout(printed.size() >= before ? printed.substr(before) : printed, printout));
  }

  // The windows on the screen now, each framed and titled.
  void ExpectFrames(std::initializer_list<Frame> frames) {
    Cells cells = app_.tmux().CaptureCells();
    for (const Frame& f : frames) EXPECT_TRUE(Framed(cells, f)) << f.title;
  }
  // Table lines from row `row` on at column `col`, then a blank line.
  void ExpectRows(int row, int col, const std::vector<std::string>& lines) {
    for (const std::string& line : lines) EXPECT_TRUE(app_.AwaitAt(row++, col, line));
    if (!lines.empty()) {
      EXPECT_TRUE(app_.AwaitAt(row, col, std::string(lines[0].size(), ' ')));
    }
  }

  AppDriver app_;
  std::string expected_printer_;  // everything printed so far
};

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

TEST_F(Walkthrough, FirstStartShowsTheTitleOverTheMainMenuAndReachesEverySubMenu) {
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

// A line of the charges-by-date table (columns 4-78).
std::string ChgesRow(const char* date, const char* cusno, const char* name, const char* ref,
                     const char* desc, const char* amount) {
  return PrintLine(75, {{1, date}, {10, cusno}, {16, name}, {42, ref}, {51, desc},
                        {65, Right(amount, 11)}});
}
// A line of the charges-by-account table (columns 4-78).
std::string ChgacctRow(const char* cusno, const char* name, const char* date, const char* ref,
                       const char* desc, const char* amount) {
  return PrintLine(75, {{1, cusno}, {7, name}, {33, date}, {42, ref}, {51, desc},
                        {65, Right(amount, 11)}});
}
// A line of the payment entries table (columns 4-70).
std::string PaymtsRow(const char* cusno, const char* date, const char* name, const char* desc,
                      const char* amount) {
  return PrintLine(67, {{1, cusno}, {7, date}, {16, name}, {42, desc}, {57, Right(amount, 11)}});
}
// A line of the single-account list (columns 19-63).
std::string SingleRow(const char* date, const char* ref, const char* desc, const char* amount) {
  return PrintLine(45, {{1, date}, {10, ref}, {19, desc}, {34, Right(amount, 11)}});
}

// The charges table after posting.
const std::vector<std::string> kRemainingByDate = {
    ChgesRow(" 2/10/91", "100", "ACME HARDWARE", "INV002", "INVOICE", "15.00 "),
    ChgesRow(" 3/05/91", "200", "BAKER SUPPLY CO", "", "PAYMENT", "20.00-"),
    ChgesRow(" 3/20/91", "100", "ACME HARDWARE", "INV004", "INVOICE", "10.50 ")};

class DataSet : public Walkthrough {
 protected:
  void EnterAccounts() {
    app_.Keys({"a", "Enter"});
    // The table opens on an empty file: the add form comes at once, below
    // the table's cleared list area.
    ASSERT_TRUE(app_.Await("Record will be Added"));
    ExpectFrames({kCustomerTable, kCustomerForm});
    {
      Cells cells = app_.tmux().CaptureCells();
      EXPECT_TRUE(TextWithAttr(cells, 9, 31, "Record will be Added", 0x1e));
      EXPECT_TRUE(TextWithAttr(cells, 15, 28, "(000)000-0000", 0x1e));
    }
    for (const Customer& c : {kAcme, kBaker}) {
      if (&c != &kAcme) app_.Keys({"Insert"});
      ASSERT_TRUE(app_.AwaitAt(11, 28, "     "));
      for (const char* field : {c.cusno, c.name, c.addr1, c.addr2, c.phone_typed, c.contacts}) {
        app_.Enter(field);
      }
      ASSERT_TRUE(app_.AwaitAt(15, 28, c.phone_shown));
      // The labels choice: "Y" first, Right goes to "N".
      app_.Keys(c.labels ? std::initializer_list<std::string_view>{"Enter"}
                         : std::initializer_list<std::string_view>{"Right", "Enter"});
      ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    }
    ASSERT_TRUE(app_.AwaitAt(7, 25, "200   BAKER SUPPLY CO"));
    EXPECT_TRUE(app_.AwaitAt(6, 25, "100   ACME HARDWARE"));
    // The bar is on the account just added.
    EXPECT_TRUE(TextWithAttr(app_.tmux().CaptureCells(), 7, 24, " 200  ", kWhiteOnBlack));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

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
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("TOLVA SUPPLY INC"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // Ins (unless the form is up already), a charge's fields, the first or
  // second description.
  void EnterCharge(bool insert, const char* date, const char* cusno, const char* ref,
                   const char* amount) {
    if (insert) app_.Keys({"Insert"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter(date);
    app_.Enter(cusno);
    app_.Enter(ref);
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
    ASSERT_TRUE(app_.AwaitAt(6, 4, ChgesRow(" 1/15/91", "100", "ACME HARDWARE", "INV001",
                                            "INVOICE", "40.00 ")));
    // An unknown number: the customer table opens on the nearest number,
    // 200, and Enter takes that account.
    app_.Keys({"Insert"});
    ASSERT_TRUE(app_.Await("Record will be Added"));
    app_.Enter("2/10/91");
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
    ASSERT_NO_FATAL_FAILURE(EnterCharge(true, "2/10/91", "100", "INV002", "25"));
    ASSERT_NO_FATAL_FAILURE(EnterCharge(true, "3/20/91", "100", "INV004", "10.50"));
    // Date order, then customer number.
    ExpectRows(6, 4,
               {ChgesRow(" 1/15/91", "100", "ACME HARDWARE", "INV001", "INVOICE", "40.00 "),
                ChgesRow(" 2/10/91", "100", "ACME HARDWARE", "INV002", "INVOICE", "25.00 "),
                ChgesRow(" 2/10/91", "200", "BAKER SUPPLY CO", "INV003", "INVOICE", "100.00 "),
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
    app_.Enter("2/10/91");
    ASSERT_TRUE(app_.AwaitGone("Date to Print:"));
    ExpectPrinted(DailyReport());
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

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
    for (const Payment& p : {Payment{"3/01/91", "100", "50"}, Payment{"3/05/91", "200", "120"}}) {
      if (p.cusno[0] != '1') app_.Keys({"Insert"});
      ASSERT_TRUE(app_.Await("Record will be Added"));
      app_.Enter(p.date);
      app_.Enter(p.cusno);
      ASSERT_TRUE(app_.Await("DESCRIPTIONS"));
      app_.Keys({"Down", "Enter"});  // PAYMENT
      ASSERT_TRUE(app_.AwaitGone("DESCRIPTIONS"));
      app_.Enter(p.amount);
      ASSERT_TRUE(app_.AwaitGone("Record will be Added"));
    }
    ExpectRows(6, 8,
               {PaymtsRow("100", " 3/01/91", "ACME HARDWARE", "PAYMENT", "50.00 "),
                PaymtsRow("200", " 3/05/91", "BAKER SUPPLY CO", "PAYMENT", "120.00 ")});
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
    EXPECT_TRUE(app_.AwaitAt(6, 8, std::string(67, ' ')));
    app_.Keys({"Escape"});
    ASSERT_TRUE(app_.AwaitGone("ACCOUNT PAYMENTS"));
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  // What posting left: INV002 at 15.00, INV004, and a credit of 20.00.
  void CheckWhatRemains() {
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
    // Leaving the list goes back to the main menu, past the number form.
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
    EXPECT_TRUE(app_.AwaitGone("Account Number:"));

    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("CHARGES BY DATE"));
    ExpectRows(6, 4, kRemainingByDate);
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());

    app_.Keys({"c", "Enter"});
    ASSERT_TRUE(app_.Await("CHARGES BY ACCOUNT"));
    ExpectFrames({kChargesByAccount});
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
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("COMPANY FORMATS"));
    app_.Keys({"Enter"});  // format 1
    ASSERT_TRUE(app_.AwaitAt(15, 41, "1 "));
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.AwaitGone("LETTER SIZE STATEMENTS"));
    ExpectPrinted(LetterStatements());
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
  }

  void QuitWithStatus0() {
    app_.Keys({"q", "Enter"});
    ASSERT_TRUE(app_.AwaitExit(0));
  }

  // After a second start every table shows what was left.
  void CheckAfterRestart() {
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("CHARGES BY DATE"));
    ExpectRows(6, 4, kRemainingByDate);
    ASSERT_NO_FATAL_FAILURE(BackToMainMenu());
    app_.Keys({"a", "Enter"});
    ASSERT_TRUE(app_.Await("CUSTOMERS"));
    EXPECT_TRUE(app_.AwaitAt(6, 25, "100   ACME HARDWARE"));
    EXPECT_TRUE(app_.AwaitAt(7, 25, "200   BAKER SUPPLY CO"));
    // The stored account, field by field, through its form.
    app_.Keys({"Enter"});
    ASSERT_TRUE(app_.Await("Record will be Changed"));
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

  ASSERT_NO_FATAL_FAILURE(StartToMainMenu());
  ASSERT_NO_FATAL_FAILURE(CheckAfterRestart());
  ASSERT_NO_FATAL_FAILURE(QuitWithStatus0());
  EXPECT_TRUE(SamePrintout(app_.Printed(), expected_printer_));
}

}  // namespace
}  // namespace tolva::e2e
