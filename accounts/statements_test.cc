// Small and letter-size statements, byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "accounts/accounts.h"
#include "platform/key_codes.h"
#include "reports/print_test_fixture.h"

namespace tolva {
namespace {

using testing::PageEnd;
using testing::Right;
using testing::Row;
using testing::SameStream;

constexpr int32_t kJan1 = testing::kTestToday;
constexpr int32_t kJan31 = kJan1 + 30;
// Printed in the headings as plain text; nothing ties it to kJan31, the day number that picks the
// items, so the two are kept in step by hand.
constexpr std::string_view kStatementDate = "JANUARY 31 1990";

struct Customer {
  std::string_view cusno, name, addr1, addr2;
};
constexpr Customer kAcme = {"A0001", "ACME CO", "1 MAIN ST", "SPRINGFIELD IL 62701"};
constexpr Customer kBeta = {"B0002", "BETA SUPPLY INC", "9 OAK AVE", "SHELBYVILLE IL 62565"};
// AddFixture files no account under this number, so the heading is expected to show the number
// over a blank name and address.
constexpr Customer kGone = {"C0003", "", "", ""};

// --- small form -------------------------------------------------------------------

const std::string kSmallFooter = "\n\n\n\n\n\r\r";

// Feeds 22 lines: 4 + 2 + 5 + 1 + 1 + 9. The page sums in the tests start from this 22, so a
// change here changes their PageEnd counts as well.
std::string SmallHeading(const Customer& c) {
  return "\n\n\n\n\r" + Row({{45, kStatementDate, 15}}) + "\n\n\r" + Row({{45, c.cusno, 5}}) +
         "\n\n\n\n\n\r" + Row({{8, c.name, 25}}) + "\n\r" + Row({{8, c.addr1, 25}}) + "\n\r" +
         Row({{8, c.addr2, 35}}) + std::string(9, '\n') + "\r\r";
}
// The amount comes with its sign place filled, "25.00 " or "40.00-", so that right-aligned figures
// keep their decimal points in one column. An item takes one line feed.
std::string SmallLine(std::string_view date, std::string_view ref, std::string_view desc,
                      std::string_view amount) {
  return Row({{2, date}, {14, ref, 8}, {25, desc, 14}, {53, Right(amount, 11)}}) + "\n\r\r";
}
// Takes two line feeds, one before the row and one after. The field starts 4 columns left of the
// items' amounts but is 4 wider (49 + 15 = 53 + 11), so both end in the same column.
std::string SmallTotal(std::string_view total) {
  return "\n\r" + Row({{29, "TOTAL"}, {49, Right(total, 15)}}) + "\n\r\r";
}

// --- letter form --------------------------------------------------------------------

ConRecord Letterhead() { return testing::SampleFormat("01", "STATEMENT"); }

// Also feeds 22 lines: 13 down to the customer number and 9 from there past the second rule.
std::string LetterHeading(const ConRecord& con, const Customer& c) {
  return "\n\n\r" + Row({{30, con.FORMDSC.trimmed(), 20}}) + "\n\n\n\n\r" +
         Row({{20, con.NAME.trimmed(), 40}}) + "\n\r" + Row({{20, con.ADDR1.trimmed(), 40}}) + "\n\r" +
         Row({{20, con.ADDR2.trimmed(), 40}}) + "\n\r" + Row({{30, con.PHON.trimmed(), 20}}) +
         "\n\n\r" + Row({{5, con.TOPCOMNT.trimmed(), 70}}) + "\n\n\r" +
         Row({{70, c.cusno, 5}}) + "\n\r" + Row({{13, c.name, 25}}) + "\n\r" +
         Row({{13, c.addr1, 25}}) + "\n\r" + Row({{13, c.addr2, 35}, {60, kStatementDate, 15}}) +
         "\n\n\n\r" + std::string(79, '=') + "\n\r" +
         Row({{4, "DATE      REF         DESCRIPTION                                    AMOUNT"}}) +
         "\n\r" + std::string(79, '=') + "\n\r\r";
}
std::string LetterLine(std::string_view date, std::string_view ref, std::string_view desc,
                       std::string_view amount) {
  return Row({{2, date}, {14, ref, 8}, {26, desc, 14}, {69, Right(amount, 11)}}) + "\n\r\r";
}
std::string LetterTotal(std::string_view total) {
  return "\n\r" + Row({{48, "TOTAL"}, {65, Right(total, 15)}}) + "\n\r\r";
}
// These 5 line feeds follow the 61 lines of the page body and make a 66-line page; the small
// footer's 5 follow 37 and make 42.
std::string LetterFooter(const ConRecord& con) {
  return "\n\r" + std::string(79, '=') + "\n\r" + Row({{5, con.BOTCOMNT.trimmed(), 70}}) +
         "\n\n\n\r\r";
}

std::string Date(int32_t day) {
  // Day 1 is 1 January, so kJan1 + 31 gives d = 32 and prints as " 2/01/90". This holds only for d
  // from 1 to 59, that is up to 28 February.
  const int d = day - kJan1 + 1;  // January and February 1990
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2d/%02d/90", d > 31 ? 2 : 1, d > 31 ? d - 31 : d);
  return buf;
}

class StatementsTest : public testing::PrintTest {
 protected:
  StatementsTest() {
    ctx.STATEMENT_DATE = kStatementDate;
    ctx.LAST_DATE = kJan31;
  }
  // A: found by its number. B: renamed since, found by its number all the same.
  // C: on no account at all. D: nothing dated by the last date.
  void AddFixture() {
    AddCustomer(kAcme.cusno, kAcme.name, kAcme.addr1, kAcme.addr2);
    AddCustomer(kBeta.cusno, kBeta.name, kBeta.addr1, kBeta.addr2);
    AddCustomer("D0004", "DELTA", "4 PINE RD", "OGDENVILLE");
    // Filed before the charge of 2 January although dated the 10th: the statement is expected to
    // list items by date, not in the order of entry.
    AddCharge("A0001", "ACME CO", kJan1 + 9, -40, "", "PAYMENT");
    AddCharge("A0001", "ACME CO", kJan1 + 1, 25, "INV-1", "SERVICE");
    // One day past the last date, so its 99.00 may show neither as a line nor in the total: 25.00
    // less 40.00 is 15.00-.
    AddCharge("A0001", "ACME CO", kJan31 + 1, 99, "INV-9", "SERVICE");
    // Dated on the last date itself, which still counts. The item says BETA SUPPLY and the account
    // BETA SUPPLY INC; the heading has to show the account's name.
    AddCharge("B0002", "BETA SUPPLY", kJan31, 12.5, "INV-2", "PARTS");
    // Half cents tell the ways of rounding apart: rounding at every addition gives 0.01, 0.02,
    // 0.03, whereas rounding the plain sum of 0.015 once would give 0.02.
    for (int i = 0; i < 3; ++i) AddCharge("C0003", "GONE LTD", kJan1 + i, 0.005, "", "ROUNDING");
    // This customer's only item falls after the last date, so no statement is expected for D0004,
    // not even an empty one.
    AddCharge("D0004", "DELTA", kJan31 + 1, 10, "INV-4", "SERVICE");
  }
};

TEST_F(StatementsTest, SmallStatementPerCustomerWithItemsUpToTheLastDate) {
  AddFixture();
  PRSMSTMTS(ctx);
  // The opening "\r\r" comes once for the run, and one "\r" before each statement. PageEnd gets
  // what is left of 37 lines: for kAcme the heading's 22, two items and 2 for the total make 26;
  // kBeta with one item makes 25, and kGone with three makes 27.
  const std::string expected =
      "\r\r" +
      ("\r" + SmallHeading(kAcme) + SmallLine(" 1/02/90", "INV-1", "SERVICE", "25.00 ") +
       SmallLine(" 1/10/90", "", "PAYMENT", "40.00-") + SmallTotal("15.00-") +
       PageEnd(37 - 26, kSmallFooter)) +
      ("\r" + SmallHeading(kBeta) + SmallLine(" 1/31/90", "INV-2", "PARTS", "12.50 ") +
       SmallTotal("12.50 ") + PageEnd(37 - 25, kSmallFooter)) +
      // Each item prints as 0.01, and the total is rounded at every addition.
      ("\r" + SmallHeading(kGone) + SmallLine(" 1/01/90", "", "ROUNDING", "0.01 ") +
       SmallLine(" 1/02/90", "", "ROUNDING", "0.01 ") +
       SmallLine(" 1/03/90", "", "ROUNDING", "0.01 ") + SmallTotal("0.03 ") +
       PageEnd(37 - 27, kSmallFooter));
  EXPECT_TRUE(SameStream(expected, printed()));
  EXPECT_EQ(fake.printer.runs, 1);
}

TEST_F(StatementsTest, LetterStatementUnderTheLetterheadInTheBuffer) {
  AddFixture();
  const ConRecord con = Letterhead();
  ctx.CON = con;
  LTRSIZSTMT(ctx);
  const std::string footer = LetterFooter(con);
  const std::string expected =
      "\r\r" +
      ("\r" + LetterHeading(con, kAcme) + LetterLine(" 1/02/90", "INV-1", "SERVICE", "25.00 ") +
       LetterLine(" 1/10/90", "", "PAYMENT", "40.00-") + LetterTotal("15.00-") +
       PageEnd(61 - 26, footer)) +
      ("\r" + LetterHeading(con, kBeta) + LetterLine(" 1/31/90", "INV-2", "PARTS", "12.50 ") +
       LetterTotal("12.50 ") + PageEnd(61 - 25, footer)) +
      ("\r" + LetterHeading(con, kGone) + LetterLine(" 1/01/90", "", "ROUNDING", "0.01 ") +
       LetterLine(" 1/02/90", "", "ROUNDING", "0.01 ") +
       LetterLine(" 1/03/90", "", "ROUNDING", "0.01 ") + LetterTotal("0.03 ") +
       PageEnd(61 - 27, footer));
  EXPECT_TRUE(SameStream(expected, printed()));
}

TEST_F(StatementsTest, NothingDatedByTheLastDateFeedsOneEmptyForm) {
  AddFixture();
  ctx.LAST_DATE = kJan1 - 1;  // before every item
  PRSMSTMTS(ctx);
  // With no statement there is no heading and no further "\r", so all 37 lines are still to be fed
  // before the footer.
  EXPECT_TRUE(SameStream("\r\r" + PageEnd(37, kSmallFooter), printed()));

  // The letter form feeds one page that carries only its footer.
  fake.printer.bytes.clear();
  ctx.CON = Letterhead();
  LTRSIZSTMT(ctx);
  EXPECT_TRUE(SameStream("\r\r" + PageEnd(61, LetterFooter(ctx.CON)), printed()));
}

TEST_F(StatementsTest, ALongStatementGoesOnUnderANewHeadingOnTheNextForm) {
  ctx.LAST_DATE = kJan1 + 58;
  const ConRecord con = Letterhead();
  const std::string footer = LetterFooter(con);
  // Items `from` to `to` of the statement, one of 1.00 a day from 1 January.
  auto lines = [](auto line, int from, int to) {
    std::string out;
    // Items count from 1, hence the - 1: item 1 falls on kJan1 and item 32 on 1 February.
    for (int i = from; i <= to; ++i) out += line(Date(kJan1 + i - 1), "", "", "1.00 ");
    return out;
  };
  auto small_lines = [&](int from, int to) { return lines(SmallLine, from, to); };
  auto letter_lines = [&](int from, int to) { return lines(LetterLine, from, to); };
  const std::string sh = "\r" + SmallHeading(kAcme);
  const std::string lh = "\r" + LetterHeading(con, kAcme);
  struct Case {
    void (*print)(Context&);
    int n;
    std::string expected;
  };
  // A heading leaves room for 14 items on the small form (22 + 14 = 36 of 37) and 38 on the letter
  // form (22 + 38 = 60 of 61); PageEnd(1) accounts for the line left. When the items just fill the
  // form, the total moves to a second one under its own heading (22 + 2 = 24). One item more goes
  // over with it (25). The total covers the whole statement, not just its last form.
  const Case cases[] = {
      {PRSMSTMTS, 14,
       "\r\r" + sh + small_lines(1, 14) + PageEnd(1, kSmallFooter) + sh + SmallTotal("14.00 ") +
           PageEnd(37 - 24, kSmallFooter)},
      {PRSMSTMTS, 15,
       "\r\r" + sh + small_lines(1, 14) + PageEnd(1, kSmallFooter) + sh + small_lines(15, 15) +
           SmallTotal("15.00 ") + PageEnd(37 - 25, kSmallFooter)},
      {LTRSIZSTMT, 38,
       "\r\r" + lh + letter_lines(1, 38) + PageEnd(1, footer) + lh + LetterTotal("38.00 ") +
           PageEnd(61 - 24, footer)},
      {LTRSIZSTMT, 39,
       "\r\r" + lh + letter_lines(1, 38) + PageEnd(1, footer) + lh + letter_lines(39, 39) +
           LetterTotal("39.00 ") + PageEnd(61 - 25, footer)},
  };
  for (const Case& c : cases) {
    // A fresh world for each case, so that no charges or printed bytes carry over from the one
    // before.
    testing::PrintWorld w;
    w.ctx.STATEMENT_DATE = kStatementDate;
    w.ctx.LAST_DATE = kJan1 + 58;
    w.ctx.CON = con;
    w.AddCustomer(kAcme.cusno, kAcme.name, kAcme.addr1, kAcme.addr2);
    for (int i = 0; i < c.n; ++i) w.AddCharge("A0001", "ACME CO", kJan1 + i, 1);
    c.print(w.ctx);
    EXPECT_TRUE(SameStream(c.expected, w.printed())) << c.n << " items";
  }
}

// The account a statement is addressed to: the one with the group's number,
// whatever name its items carry; the one with their name only when the
// number has no account; none when neither has.
TEST_F(StatementsTest, TheStatementGoesToTheAccountWithTheGroupsNumber) {
  constexpr Customer kZeta = {"00100", "ZETA CORPORATION", "1 MAIN ST", "SPRINGFIELD IL 62701"};
  constexpr Customer kAcmeNew = {"00400", "ACME HARDWARE", "77 RIVER RD", "OGDENVILLE IL 62999"};
  constexpr Customer kRenamed = {"00200", "BETA SUPPLY INC", "9 OAK AVE", "SHELBYVILLE IL 62565"};
  constexpr Customer kDelta = {"D0004", "DELTA", "4 PINE RD", "OGDENVILLE"};
  struct Case {
    const char* name;
    std::string_view cusno, acct;  // the group's number and the name on its items
    // The number shown stays the group's own even when the address comes from elsewhere: the third
    // case prints 00300 above the name and address of D0004.
    Customer shown;                // as the heading prints it
  };
  const Case cases[] = {
      // Account 100 renamed from ACME HARDWARE, then that name given to 400.
      {"renamed, its old name reused", "00100", "ACME HARDWARE", kZeta},
      {"renamed", "00200", "BETA SUPPLY", kRenamed},
      {"number gone, name on file", "00300", "DELTA", {"00300", kDelta.name, kDelta.addr1, kDelta.addr2}},
      {"neither", "00500", "NOBODY", {"00500", "", "", ""}},
  };
  const ConRecord con = Letterhead();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    struct Kind {
      void (*print)(Context&);
      std::string expected;
    };
    // The opening "\r\r\r" is the run's two and the statement's one. A single item makes 22 + 1 +
    // 2 = 25 lines on either form.
    const Kind kinds[] = {
        {PRSMSTMTS, "\r\r\r" + SmallHeading(c.shown) +
                        SmallLine(" 1/02/90", "INV-1", "SERVICE", "89.95 ") +
                        SmallTotal("89.95 ") + PageEnd(37 - 25, kSmallFooter)},
        {LTRSIZSTMT, "\r\r\r" + LetterHeading(con, c.shown) +
                         LetterLine(" 1/02/90", "INV-1", "SERVICE", "89.95 ") +
                         LetterTotal("89.95 ") + PageEnd(61 - 25, LetterFooter(con))},
    };
    for (const Kind& kind : kinds) {
      testing::PrintWorld w;
      w.ctx.STATEMENT_DATE = kStatementDate;
      w.ctx.LAST_DATE = kJan31;
      w.ctx.CON = con;
      // All four accounts are on file in each case, so a lookup that tried the name first would
      // send the first case's statement to 00400.
      for (const Customer& cus : {kZeta, kAcmeNew, kRenamed, kDelta})
        w.AddCustomer(cus.cusno, cus.name, cus.addr1, cus.addr2);
      w.AddCharge(c.cusno, c.acct, kJan1 + 1, 89.95, "INV-1", "SERVICE");
      kind.print(w.ctx);
      EXPECT_TRUE(SameStream(kind.expected, w.printed()))
          << (kind.print == PRSMSTMTS ? "small" : "letter");
    }
  }
}

// --- the parameter screens ---------------------------------------------------------

TEST_F(StatementsTest, SmallScreenPrintsNothingWhenLeft) {
  AddFixture();
  std::string offered;
  // Reads the screen at the moment of a key, while the window is still up. Positions count from
  // the window's corner, so the test does not depend on where the window stands.
  fake.keyboard.on_key = [&](int) {
    const int r = ctx.screen.WindowRow(), c = ctx.screen.WindowCol();
    offered =
        ctx.screen.Line(r + 4).substr(c + 4, 38) + "|" + ctx.screen.Line(r + 6).substr(c + 4, 31);
  };
  // Either key has to leave without printing. Each key overwrites the text read, so the check
  // below sees the second visit, where the same values must be offered again.
  for (int key : {kKeyEsc, kKeyCtrlEsc}) {
    fake.keyboard.Push(key);
    SMSTMT(ctx);
  }
  EXPECT_EQ(printed(), "");
  EXPECT_EQ(offered, "Statement Date     [ JANUARY 31 1990 ]|Last Date to Print [  1/31/90 ]");
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

TEST_F(StatementsTest, SmallScreenRefusesEmptyValuesThenPrints) {
  AddCustomer(kAcme.cusno, kAcme.name, kAcme.addr1, kAcme.addr2);
  AddCharge("A0001", "ACME CO", kJan1 + 1, 25, "INV-1", "SERVICE");
  ctx.STATEMENT_DATE = "";
  ctx.LAST_DATE = 0;
  fake.keyboard.Push(kKeyEnter);  // no statement date: refused
  fake.keyboard.Type("JANUARY 31 1990");
  fake.keyboard.Push(kKeyCtrlEnter);  // no last date: refused
  // Typed with no key to move the cursor: the refusal itself is expected to have put it on the
  // last date, although Ctrl-Enter was pressed in the statement date.
  fake.keyboard.Type("01/31/90");
  fake.keyboard.Push(kKeyEnter);
  SMSTMT(ctx);
  EXPECT_EQ(fake.speaker.beeps.size(), 2u);
  EXPECT_EQ(ctx.STATEMENT_DATE, kStatementDate);
  EXPECT_EQ(ctx.LAST_DATE, kJan31);
  EXPECT_EQ(ctx.REQUEST_MODE, kRequestChange);
  EXPECT_TRUE(SameStream("\r\r\r" + SmallHeading(kAcme) +
                             SmallLine(" 1/02/90", "INV-1", "SERVICE", "25.00 ") +
                             SmallTotal("25.00 ") + PageEnd(37 - 25, kSmallFooter),
                         printed()));
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

class LetterScreenTest : public StatementsTest {
 protected:
  // Both formats go on file and the record buffer is blanked afterwards, so the letterhead that
  // prints has to come from the table and not from an earlier value.
  LetterScreenTest() {
    AddCustomer(kAcme.cusno, kAcme.name, kAcme.addr1, kAcme.addr2);
    AddCharge("A0001", "ACME CO", kJan1 + 1, 25, "INV-1", "SERVICE");
    one_ = Letterhead();
    two_ = Letterhead();
    // The second format differs in number, title and bottom comment, so a page printed under the
    // wrong one fails in both its heading and its footer.
    two_.CONO = "02";
    two_.FORMDSC = "PAST DUE";
    two_.BOTCOMNT = "PLEASE REMIT TODAY";
    AddFormat(one_);
    AddFormat(two_);
    ctx.CON = ConRecord{};
  }
  std::string Printout(const ConRecord& con) {
    return "\r\r\r" + LetterHeading(con, kAcme) +
           LetterLine(" 1/02/90", "INV-1", "SERVICE", "25.00 ") + LetterTotal("25.00 ") +
           PageEnd(61 - 25, LetterFooter(con));
  }
  ConRecord one_, two_;
};

TEST_F(LetterScreenTest, TheFormatIsPickedFromTheTableThatOpensAtTheLastOne) {
  ctx.FORMAT_NUMBER = "02";
  std::string shown;
  fake.keyboard.on_key = [&](int key) {
    const int r = ctx.screen.WindowRow(), c = ctx.screen.WindowCol();
    // Read only at the last key: by then the table has closed and the chosen number should stand
    // in the field.
    if (key == kKeyCtrlEnter) shown = ctx.screen.Line(r + 5).substr(c + 2, 22);
  };
  fake.keyboard.Push(kKeyEnter);      // statement date as offered
  fake.keyboard.Push(kKeyEnter);      // the table, on format 02: chosen
  fake.keyboard.Push(kKeyCtrlEnter);  // the last date as offered; print
  LTRSTMT(ctx);
  EXPECT_EQ(shown, "Company Format  [ 02 ]");
  EXPECT_EQ(ctx.FORMAT_NUMBER, "02");
  EXPECT_TRUE(SameStream(Printout(two_), printed()));
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

TEST_F(LetterScreenTest, LeavingTheTableSendsTheCursorBackToTheStatementDate) {
  ctx.FORMAT_NUMBER = "02";
  fake.keyboard.Push(kKeyEnter);  // statement date
  fake.keyboard.Push(kKeyEsc);    // the table, left without a choice
  fake.keyboard.Push(kKeyEnter);  // the statement date again
  fake.keyboard.Push(kKeyHome);   // the table again: to the first format
  fake.keyboard.Push(kKeyEnter);  // chosen
  fake.keyboard.Push(kKeyEnter);  // last date; print
  LTRSTMT(ctx);
  EXPECT_EQ(ctx.FORMAT_NUMBER, "01");
  EXPECT_TRUE(SameStream(Printout(one_), printed()));
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

TEST_F(LetterScreenTest, CtrlEnterPrintsWithWhateverTheTableLeftWhenNothingWasChosen) {
  ctx.FORMAT_NUMBER = "01";
  fake.keyboard.Push(kKeyCtrlEnter);  // from the statement date: the whole form
  fake.keyboard.Push(kKeyEsc);        // the table, left without a choice
  LTRSTMT(ctx);
  // Which format the table leaves in the buffer is not fixed here. The expected page is built from
  // whatever it is, so the test asks only that the number and the printout agree with it.
  const ConRecord left = ctx.CON;
  EXPECT_EQ(ctx.FORMAT_NUMBER, left.CONO);
  EXPECT_TRUE(SameStream(Printout(left), printed()));
  EXPECT_EQ(fake.keyboard.overrun(), 0);
}

}  // namespace
}  // namespace tolva
