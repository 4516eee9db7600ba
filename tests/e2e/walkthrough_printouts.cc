/*
 * Composes the expected print runs from literal layouts, so that a comparison covers blanks, line
 * feeds and carriage returns as well as the text. A run opens with one CR; heading, body and
 * footer follow, and EndPage fills the space between the last body line and the footer. The number
 * of body lines handed to EndPage has to match the LFs in the body, so a line added to a layout
 * must be counted there too. Amounts and totals are literals and have to be kept in agreement by
 * hand.
 */
#include "tests/e2e/walkthrough_printouts.h"

#include "tests/e2e/screen_checks.h"

namespace tolva::e2e::walk {
namespace {

// Every print run starts with one carriage return of its own.
constexpr const char* kInitialCr = "\r";
// A section of one CR: nothing shows, no line is counted.
constexpr const char* kCr = "\r";
// A line of the body; the lines of a listing end LF, CR, CR.
std::string Body(const std::string& line) { return line + "\n\r\r"; }
std::string Rule(int n) { return std::string(n, '='); }
// Ending a page: one CR, the fill lines, then the footer.
std::string EndPage(int page_length, int body_used, const std::string& footer) {
  // page_length is the room for the body, so used lines and fill add up to it. In the daily report
  // the heading takes 5 lines, the body 59 and the footer 2, which makes 66; 4 used lines leave 55
  // LFs of fill. body_used must not exceed page_length, since a negative count would turn into a
  // huge string size.
  return "\r" + std::string(page_length - body_used, '\n') + footer;
}
// The footer of the listings: two lines, no text.
constexpr const char* kListingFooter = "\n\n\r\r";

}  // namespace

std::string DailyReport() {
  std::string out = kInitialCr;
  out += "\n\r" + PrintLine(55, {{25, "DAILY CHARGES REPORT -"}, {48, " 2/10/91"}}) + "\n\n\r" +
         " NO.     ACCOUNT                     REFERENCE    DESCRIPTION           AMOUNT" +
         "\n\r" + " " + Rule(78) + "\n\r\r";
  out += kCr;  // group heading
  // Key order: customer number, then date.
  out += Body(PrintLine(79, {{2, "100"}, {10, "ACME HARDWARE"}, {39, "INV002"}, {51, "INVOICE"},
                             {69, Right("25.00 ", 11)}}));
  out += Body(PrintLine(79, {{2, "200"}, {10, "BAKER SUPPLY CO"}, {39, "INV003"}, {51, "INVOICE"},
                             {69, Right("100.00 ", 11)}}));
  out += kCr;  // group footing
  // The total is 25.00 + 100.00. The LF in front of it leaves a blank line, so this section counts
  // as two lines beside the two items.
  out += "\n\r" + Body(PrintLine(79, {{43, "* * *  TOTAL"}, {65, Right("125.00 ", 15)}}));
  return out + EndPage(59, 2 + 2, kListingFooter);
}

// The three payments add up to 629.95. The heading is one line longer than that of the daily
// report, so the body gets 58 lines instead of 59 and the page stays at 66; three items and a
// two-line total leave 53 lines of fill.
std::string PaymentListing() {
  std::string out = kInitialCr;
  out += "\n\n\r" + PrintLine(79, {{34, "PAYMENT LISTING"}, {72, " 3/15/91"}}) + "\n\n\r" +
         "   DATE     NUMBER    ACCOUNT                     DESCRIPTION           AMOUNT" +
         "\n\r" + " " + Rule(78) + "\n\r\r";
  out += kCr;
  out += Body(PrintLine(79, {{2, " 3/01/91"}, {13, "100"}, {23, "ACME HARDWARE"},
                             {51, "PAYMENT"}, {69, Right("50.00 ", 11)}}));
  out += Body(PrintLine(79, {{2, " 3/05/91"}, {13, "200"}, {23, "BAKER SUPPLY CO"},
                             {51, "PAYMENT"}, {69, Right("120.00 ", 11)}}));
  out += Body(PrintLine(79, {{2, " 3/10/91"}, {13, "300"}, {23, "CARTER TOOL CO"},
                             {51, "PAYMENT"}, {69, Right("459.95 ", 11)}}));
  out += kCr;
  out += "\n\r" + Body(PrintLine(79, {{42, "* * *  TOTAL"}, {66, Right("629.95 ", 14)}}));
  return out + EndPage(58, 3 + 2, kListingFooter);
}

// INV002 shows with its open 15.00, not the 25.00 charged, and the credit of 200 counts as
// negative: 15.00 + 10.50 is 25.50, and less 20.00 the period total is 5.50.
std::string DetailedPeriodReport() {
  std::string out = kInitialCr;
  out += "\n\r" + PrintLine(51, {{30, "DETAILED PERIOD REPORT"}}) + "\n\n\r" + " NO.       NAME" +
         "\n\r" + "        DATE      REFERENCE   DESCRIPTION                               AMOUNT" +
         "\n\r" + " " + Rule(78) + "\n\r\r";
  auto heading = [](const char* cusno, const char* name) {
    return Body(PrintLine(36, {{2, cusno}, {12, name}}));
  };
  auto detail = [](const char* date, const char* ref, const char* desc, const char* amount) {
    return Body(PrintLine(79, {{7, date}, {19, ref}, {31, desc}, {69, Right(amount, 11)}}));
  };
  // Two LFs end the total, so it takes two body lines, its own and a blank one.
  auto total = [](const char* amount) {
    return PrintLine(79, {{44, "* * *  ACCOUNT TOTAL"}, {66, Right(amount, 14)}}) + "\n\n\r\r";
  };
  out += heading("100", "ACME HARDWARE");
  out += detail(" 2/10/91", "INV002", "INVOICE", "15.00 ");
  out += detail(" 3/20/91", "INV004", "INVOICE", "10.50 ");
  out += total("25.50 ");
  out += heading("200", "BAKER SUPPLY CO");
  out += detail(" 3/05/91", "", "PAYMENT", "20.00-");
  out += total("20.00-");
  out += Body(PrintLine(79, {{44, "* * *  PERIOD TOTAL"}, {65, Right("5.50 ", 15)}}));
  // Account 100 takes a heading, two details and a two-line total, account 200 one detail less,
  // and the period total one line: 10 lines, which leaves 48 to fill.
  return out + EndPage(58, (1 + 2 + 2) + (1 + 1 + 2) + 1, kListingFooter);
}

std::string SummaryPeriodReport() {
  std::string out = kInitialCr;
  out += "\n\r" + PrintLine(50, {{30, "PERIOD SUMMARY REPORT"}}) + "\n\n\r" +
         "    NO.       NAME                                                    AMOUNT" + "\n\r" +
         "    " + Rule(72) + "\n\r\r";
  auto heading = [](const char* cusno, const char* name) {
    return Body(PrintLine(39, {{5, cusno}, {15, name}}));
  };
  auto total = [](const char* amount) {
    return PrintLine(76, {{39, "* * *  TOTAL"}, {62, Right(amount, 15)}}) + "\n\n\r\r";
  };
  out += heading("100", "ACME HARDWARE") + kCr + kCr + total("25.50 ");  // a CR per record
  out += heading("200", "BAKER SUPPLY CO") + kCr + total("20.00-");
  out += Body(PrintLine(76, {{39, "* * *  PERIOD TOTAL"}, {62, Right("5.50 ", 15)}}));
  // A heading and a two-line total make 3 lines for each account, however many records it has,
  // because a record sends only a CR. With the period total 7 of the 59 lines are used.
  return out + EndPage(59, 3 + 3 + 1, kListingFooter);
}

std::string AccountListing() { return AccountListingOf({kAcme, kBaker, kCarter}); }

// Each account takes three lines, two of text and a blank one, and the closing count takes one
// more: three accounts use 10 of the 58 lines. The result is a single page, so it works for up to
// 19 accounts, where 3 * 19 + 1 is exactly 58.
std::string AccountListingOf(std::initializer_list<Customer> accounts) {
  std::string out = kInitialCr;
  out += "\n\r" + PrintLine(79, {{34, "ACCOUNT LISTING"}, {72, " 3/15/91"}}) + "\n\n\r" +
         " NO.    NAME                       CITY & STATE" + "\n\r" +
         "        ADDRESS                    PHONE        LBL   CONTACTS" + "\n\r" + " " +
         Rule(78) + "\n\r\r";
  out += kCr;
  for (const Customer& c : accounts) {
    // Pad cuts a name at 25 characters, so a long one ends in column 33 and leaves a gap before
    // the city in column 36.
    out += PrintLine(70, {{2, c.cusno}, {9, Pad(c.name, 25)}, {36, Pad(c.addr2, 35)}}) + "\n\r" +
           PrintLine(79, {{9, Pad(c.addr1, 25)}, {36, c.phone_shown}, {51, c.labels ? "Y" : "N"},
                          {55, Pad(c.contacts, 25)}}) +
           "\n\n\r\r";
  }
  out += kCr;
  const int count = static_cast<int>(accounts.size());
  out += Body(PrintLine(40, {{6, "* * *  NUMBER OF ACCOUNTS"}, {34, Right(std::to_string(count), 7)}}));
  return out + EndPage(58, 3 * count + 1, kListingFooter);
}

// A label has three lines and fills its body exactly, so EndPage(3, 3) adds no fill and the three
// LFs of the footer alone separate it from what follows.
std::string Labels() {
  std::string out = kInitialCr;
  out += kCr;  // the page header
  out += kCr;  // group heading
  // Only ACME has "Y".
  out += PrintLine(27, {{3, kAcme.name}}) + "\n\r" + PrintLine(27, {{3, kAcme.addr1}}) + "\n\r" +
         PrintLine(37, {{3, kAcme.addr2}}) + "\n\r\r";
  out += kCr;  // group footing
  out += kCr;  // closing section
  return out + EndPage(3, 3, "\n\n\n\r\r");
}

std::string FormatsListing() {
  std::string out = kInitialCr;
  out += "\n\n\r" + PrintLine(48, {{34, "COMPANY FORMATS"}}) + "\n\n\r" +
         " NO.  DESCRIPTION           NAME" + "\n\r" + "      PHONE                 ADDRESS" +
         "\n\r" + "      COMMENT LINES" + "\n\r" + Rule(79) + "\n\r\r";
  out += kCr;
  const Format& f = kFormat;
  // Five lines of text and the blank one made by the second LF at the end are the 6 lines given to
  // EndPage.
  out += PrintLine(68, {{2, f.cono}, {7, f.formdsc}, {29, f.name}}) + "\n\r" +
         PrintLine(68, {{7, f.phon}, {29, f.addr1}}) + "\n\r" + PrintLine(68, {{29, f.addr2}}) +
         "\n\r" + PrintLine(76, {{7, f.topcomnt}}) + "\n\r" + PrintLine(76, {{7, f.botcomnt}}) +
         "\n\n\r\r";
  out += kCr;  // group footing
  out += kCr;  // closing section
  return out + EndPage(56, 6, kListingFooter);
}

namespace {

// customer is a reference to one of the header's constants, which live as long as the program, so
// the table below can hold it without a copy.
struct Statement {
  const Customer& customer;
  const char* date;
  const char* ref;
  const char* desc;
  const char* amount;  // the one open item up to 3/15/91
  const char* total;
};
const Statement kStatements[] = {
    {kAcme, " 2/10/91", "INV002", "INVOICE", "15.00 ", "15.00 "},
    {kBaker, " 3/05/91", "", "PAYMENT", "20.00-", "20.00-"},
    // None for 300: its payment left nothing of it open.
};

// The heading block (22 lines), the one item and the total block: 25 body
// lines of each statement.
constexpr int kStatementLines = 25;

// The LFs of the heading come to 4 + 2 + 5 + 1 + 1 + 9 = 22; the item adds one line and the total
// two. 37 - 25 leaves 12 lines of fill, and the five LFs of the footer end the form after 42
// lines.
std::string SmallStatement(const Statement& s) {
  const Customer& c = s.customer;
  std::string out = kCr;  // the page header: a new form
  out += "\n\n\n\n\r" + PrintLine(59, {{45, kStatementDate}}) + "\n\n\r" +
         PrintLine(49, {{45, c.cusno}}) + "\n\n\n\n\n\r" + PrintLine(32, {{8, c.name}}) + "\n\r" +
         PrintLine(32, {{8, c.addr1}}) + "\n\r" + PrintLine(42, {{8, c.addr2}}) +
         "\n\n\n\n\n\n\n\n\n\r\r";
  out += Body(PrintLine(63, {{2, s.date}, {14, s.ref}, {25, s.desc}, {53, Right(s.amount, 11)}}));
  out += "\n\r" + Body(PrintLine(63, {{29, "TOTAL"}, {49, Right(s.total, 15)}}));
  return out + EndPage(37, kStatementLines, "\n\n\n\n\n\r\r");
}

// This heading also comes to 22 lines, which is why both layouts can share kStatementLines; a
// change to one alone would break that. 61 lines of body and 5 of footer make a form of 66.
std::string LetterStatement(const Statement& s) {
  const Customer& c = s.customer;
  const Format& f = kFormat;
  std::string out = kCr;
  out += "\n\n\r" + PrintLine(49, {{30, f.formdsc}}) + "\n\n\n\n\r" +
         PrintLine(59, {{20, f.name}}) + "\n\r" + PrintLine(59, {{20, f.addr1}}) + "\n\r" +
         PrintLine(59, {{20, f.addr2}}) + "\n\r" + PrintLine(49, {{30, f.phon}}) + "\n\n\r" +
         PrintLine(74, {{5, f.topcomnt}}) + "\n\n\r" + PrintLine(74, {{70, c.cusno}}) + "\n\r" +
         PrintLine(37, {{13, c.name}}) + "\n\r" + PrintLine(37, {{13, c.addr1}}) + "\n\r" +
         PrintLine(74, {{13, c.addr2}, {60, kStatementDate}}) + "\n\n\n\r" + Rule(79) + "\n\r" +
         "   DATE      REF         DESCRIPTION                                    AMOUNT" +
         "\n\r" + Rule(79) + "\n\r\r";
  out += Body(PrintLine(79, {{2, s.date}, {14, s.ref}, {26, s.desc}, {69, Right(s.amount, 11)}}));
  out += "\n\r" + Body(PrintLine(79, {{48, "TOTAL"}, {65, Right(s.total, 15)}}));
  // The footer: an empty line, the rule, the bottom comment, two empty lines.
  return out + EndPage(61, kStatementLines,
                       "\n\r" + Rule(79) + "\n\r" + PrintLine(74, {{5, f.botcomnt}}) + "\n\n\n\r\r");
}

}  // namespace

// Three CRs come before the first heading: the run's own, the one for opening the report, and the
// page header with which SmallStatement begins. Later statements have only the last of these.
std::string SmallStatements() {
  std::string out = kInitialCr;
  out += kCr;  // opening the report starts the first form with its header
  for (const Statement& s : kStatements) out += SmallStatement(s);
  return out;
}

std::string LetterStatements() {
  std::string out = kInitialCr;
  out += kCr;
  for (const Statement& s : kStatements) out += LetterStatement(s);
  return out;
}

}  // namespace tolva::e2e::walk
