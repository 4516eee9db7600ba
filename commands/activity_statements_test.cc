// The activity statements as a person prints them: a small month typed in
// (a partly paid invoice, an overpayment, an edited charge), its statement
// text exactly; the sums reconciled on every statement over random data;
// bad input refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <regex>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "base/day_number.h"
#include "commands/command_test_util.h"
#include "data/journal.h"
#include "reports/account_history.h"
#include "reports/activity_statement.h"
#include "testing/files_context.h"
#include "testing/pdf_check.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using testing::CommandResult;
using testing::Customer;
using testing::FilesContext;
using testing::Item;
using testing::Payment;
using testing::RunTolva;
using testing::ScratchDir;

int32_t Day(int year, int month, int day) { return DayNumber(year, month, day); }

// A session at the console on `day`: what `work` saves through a form.
template <class Work>
void OnDay(const std::string& dir, int32_t day, Work work) {
  // Each call opens its own session, so what `work` saves is dated `day`, and the files are closed
  // again before the next session or command opens them.
  FilesContext f(dir, day);
  // Declared after `f` and therefore destroyed before it, while the files it was given still
  // exist. It stays in force for the whole of `work`.
  const JournalSource source(f.ctx.files, JournalKind::kForm, "UPDCHGES");
  work(f.ctx);
}

// Applies the payments on file to the open items, in a session of its own with no form source set.
// Payments must have been saved by an earlier OnDay call.
void Post(const std::string& dir, int32_t day) {
  FilesContext f(dir, day);
  APLYPMT(f.ctx);
}

// Finds `cusno`'s item `ref` into the REC buffer.
bool FindItem(Context& ctx, const std::string& cusno, const std::string& ref) {
  // A cleared buffer with just CUSNO filled in places the walk ahead of the customer's items, with
  // no field left over from an earlier record. On success REC holds the item found, so a Put or
  // Delete that follows acts on it; on failure REC holds whatever was read last.
  ctx.REC = RecRecord{};
  ctx.REC.CUSNO = cusno;
  RecordFile& rec = ctx.files.REC();
  rec.SetOrderPosition(KeyId::REC_TRANACTNDX);
  // The error code is tested first, so the buffer is not compared after a read that failed. The
  // walk ends at the first record of another customer.
  for (rec.Next(); ctx.files.ErrorCode() == 0 && ctx.REC.CUSNO == Str<5>(cusno); rec.Next())
    if (ctx.REC.REF == Str<8>(ref)) return true;
  return false;
}

// The month of January 2027, after charges of November and December:
// C0001's cheque of 208.76 pays INV090 (143.32) off and INV101 (87.15) in
// part, 21.71 left; INV102 is edited from 65.44 to 56.44. C0002's cheque
// of 143.32 overpays INV201 (87.15): a credit of 56.17. C0003 has nothing.
void TypeInTheMonth(const std::string& dir) {
  // The sessions run in calendar order because the statement's rows follow from it: the edit of
  // the 8th precedes the posting of the 12th, and INV103 comes after the posting, so no payment
  // reaches it.
  OnDay(dir, Day(2026, 11, 15), [](Context& ctx) {
    // Format 01 is the one letterhead on file. That lets the tests ask for "1", or for no format,
    // and expect the same page.
    testing::Add(ctx, testing::SampleFormat("01", "ACTIVITY"));
    testing::Add(ctx, Customer{.cusno = "C0001", .name = "HARBOR MARINE SUPPLY",
                               .addr1 = "12 DOCK STREET", .addr2 = "PORTLAND ME 04101"}
                          .record());
    testing::Add(ctx, Customer{.cusno = "C0002", .name = "BAKER & SONS",
                               .addr1 = "4 MILL ROAD", .addr2 = "BANGOR ME 04401"}
                          .record());
    testing::Add(ctx, Customer{.cusno = "C0003", .name = "QUIET ACCOUNT"}.record());
    testing::Add(ctx, Item("C0001", Day(2026, 11, 15), 143.32, "INV090", "ENGINE PARTS"));
  });
  OnDay(dir, Day(2026, 12, 1), [](Context& ctx) {
    testing::Add(ctx, Item("C0002", Day(2026, 12, 1), 87.15, "INV201", "ROPE"));
  });
  OnDay(dir, Day(2027, 1, 5), [](Context& ctx) {
    testing::Add(ctx, Item("C0001", Day(2027, 1, 5), 87.15, "INV101", "SERVICE"));
    testing::Add(ctx, Item("C0001", Day(2027, 1, 5), 65.44, "INV102", "PARTS"));
  });
  OnDay(dir, Day(2027, 1, 8), [](Context& ctx) {
    // A failed assertion here leaves this lambda and not TypeInTheMonth, so the rest of the month
    // is still typed in, without the edit.
    ASSERT_TRUE(FindItem(ctx, "C0001", "INV102"));
    ctx.REC.AMOUNT = 56.44;
    // Rewrites the record FindItem left in REC. The statement shows this as a row of its own,
    // "EDITED, WAS 65.44", with 9.00- under the charges.
    ctx.files.REC().Put();
  });
  OnDay(dir, Day(2027, 1, 12), [](Context& ctx) {
    testing::Add(ctx, Payment("C0001", Day(2027, 1, 12), 208.76, "CHECK 1041"));
    testing::Add(ctx, Payment("C0002", Day(2027, 1, 12), 143.32, "CHECK 577"));
  });
  // Posting takes the oldest item first: 208.76 - 143.32 = 65.44 is left for INV101, which then
  // has 87.15 - 65.44 = 21.71 open. INV102 is untouched, so C0001 owes 21.71 + 56.44 = 78.15 at
  // this point.
  Post(dir, Day(2027, 1, 12));
  OnDay(dir, Day(2027, 1, 20), [](Context& ctx) {
    testing::Add(ctx, Item("C0001", Day(2027, 1, 20), 0.07, "INV103", "POSTAGE"));
  });
}

// Fixes the command's idea of today just after the month, so the results do not depend on the
// clock. BadInputIsRefused relies on it too: a lone --from in March lies beyond this day.
const std::vector<std::string> kJanuary = {"TOLVA_TODAY=2027-02-02"};

// Runs the January statements to standard output and cuts them into pages of 66 lines. Anything on
// stderr fails the test, so this suits runs that should have nothing to complain of. `more` goes
// after the fixed arguments.
std::vector<testing::TextPage> Statements(const std::string& dir,
                                          std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"print", "activity-statements", "--from", "2027-01-01",
                                   "--to", "2027-01-31", "-o", "-"};
  args.insert(args.end(), more.begin(), more.end());
  const CommandResult r = RunTolva(args, dir, kJanuary);
  // EXPECT rather than ASSERT, because gtest's fatal assertions need a function that returns void.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  return testing::PaperPages(r.out, 66);
}

std::string Joined(const testing::TextPage& page) {
  std::string text;
  for (const std::string& line : page) text += line + "\n";
  return text;
}

// The page's first line that holds `text`, or "".
std::string LineOf(const testing::TextPage& page, const std::string& text) {
  // The search runs from the top, so a text that stands in both the statement and the stub is
  // found in the statement. An empty result also serves the tests as proof that a text is absent
  // from the whole page.
  for (const std::string& line : page)
    if (line.find(text) != std::string::npos) return line;
  return "";
}

// Its last such line.
std::string LastLineOf(const testing::TextPage& page, const std::string& text) {
  // Going up from the foot finds the stub's copy first, for example the SPRINGFIELD line beside
  // the stub's amount and not the one in the letterhead.
  for (auto line = page.rbegin(); line != page.rend(); ++line)
    if (line->find(text) != std::string::npos) return *line;
  return "";
}

TEST(ActivityStatements, TheMonthAsPrinted) {
  ScratchDir dir;
  TypeInTheMonth(dir.path());
  const std::vector<testing::TextPage> pages = Statements(dir.path(), {"--format", "1"});
  // Fatal, because both pages are indexed below.
  ASSERT_EQ(pages.size(), 2u) << "C0001 and C0002; C0003 has neither a balance nor activity";
  const std::string blank20(20, '\n');
  // The balance column runs 143.32 + 87.15 + 65.44 - 9.00 - 208.76 + 0.07 = 78.22. The edit counts
  // as a negative charge, so the charges total 87.15 + 65.44 - 9.00 + 0.07 = 143.66. The PAID rows
  // tell where the cheque went and leave the balance alone.
  EXPECT_EQ(Joined(pages[0]),
            "\n"
            "                   ACME SUPPLY COMPANY\n"
            "                   100 INDUSTRIAL PARKWAY\n"
            "                   SPRINGFIELD IL 62701\n"
            "                             (217) 555-0199\n"
            "\n"
            "                              ACTIVITY STATEMENT                    PAGE 1 OF 1\n"
            "\n"
            "    ACCOUNT C0001                                STATEMENT DATE        01/31/27\n"
            "    HARBOR MARINE SUPPLY                         PERIOD     01/01/27 - 01/31/27\n"
            "    12 DOCK STREET\n"
            "    PORTLAND ME 04101\n"
            "\n"
            "===============================================================================\n"
            " DATE     REF      DESCRIPTION                  CHARGES    PAYMENTS     BALANCE\n"
            "===============================================================================\n"
            "                   PREVIOUS BALANCE                                      143.32\n"
            " 01/05/27 INV101   SERVICE                        87.15                  230.47\n"
            " 01/05/27 INV102   PARTS                          65.44                  295.91\n"
            " 01/05/27 INV102   EDITED, WAS 65.44              9.00-                  286.91\n"
            " 01/12/27          CHECK 1041                                208.76       78.15\n"
            " 11/15/26 INV090     PAID 143.32\n"
            " 01/05/27 INV101     PAID 65.44, 21.71 DUE\n"
            " 01/20/27 INV103   POSTAGE                         0.07                   78.22\n"
            "===============================================================================\n"
            "                   TOTALS                        143.66      208.76\n"
            "\n"
            "                   AMOUNT DUE                                             78.22\n"
            "\n"
            "       CURRENT        31-60        61-90      OVER 90        TOTAL\n"
            "         78.22         0.00         0.00         0.00        78.22\n" +
                blank20 + "\n\n\n" +
                "- - - - - - - - - DETACH AND RETURN THIS PART WITH YOUR PAYMENT - - - - - - - -\n"
                "\n"
                "    ACME SUPPLY COMPANY                          ACCOUNT                  C0001\n"
                "    100 INDUSTRIAL PARKWAY                       STATEMENT DATE        01/31/27\n"
                "    SPRINGFIELD IL 62701                         AMOUNT DUE               78.22\n"
                "\n"
                "    HARBOR MARINE SUPPLY                         AMOUNT ENCLOSED  ____________\n"
                "\n\n\n\n\n");
  // The overpayment: a credit balance, not an amount due, on the statement
  // and on the stub.
  const testing::TextPage& credit = pages[1];
  EXPECT_EQ(LineOf(credit, "ACCOUNT C0002").substr(0, 17), "    ACCOUNT C0002");
  // 87.15 - 143.32 = -56.17, printed with the minus sign after the figure.
  EXPECT_EQ(LineOf(credit, "CHECK 577"),
            " 01/12/27          CHECK 577                                 143.32      56.17-");
  EXPECT_EQ(LineOf(credit, "INV201"), " 12/01/26 INV201     PAID 87.15");
  EXPECT_EQ(LineOf(credit, "CREDIT LEFT"), " 01/12/27            CREDIT LEFT 56.17");
  EXPECT_EQ(LineOf(credit, "CREDIT BALANCE"),
            "                   CREDIT BALANCE - DO NOT PAY                           56.17-");
  EXPECT_EQ(LastLineOf(credit, "SPRINGFIELD"),
            "    SPRINGFIELD IL 62701                         CREDIT BALANCE - DO NOT PAY");
  // Looks through the whole page, so this covers the stub as well as the statement.
  EXPECT_EQ(LineOf(credit, "AMOUNT DUE"), "");
  // The stub of a credit carries no figure, so the last line with 56.17- is the aging row: the
  // credit stands under CURRENT and in the total.
  EXPECT_EQ(LastLineOf(credit, "56.17-"), "        56.17-         0.00         0.00         0.00       56.17-");

  // --all: every customer, the quiet one with nothing due.
  const std::vector<testing::TextPage> all = Statements(dir.path(), {"--all"});
  // Pages come in customer order, which makes the quiet C0003 the third.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_NE(LineOf(all[2], "ACCOUNT C0003"), "");
  EXPECT_EQ(LineOf(all[2], "AMOUNT DUE"),
            "                   AMOUNT DUE                                              0.00");
  // Without --format the letterhead is the first format on file.
  EXPECT_EQ(Joined(all[0]), Joined(pages[0]));
}

// Large amounts: the commas go where the column is too narrow for them.
TEST(ActivityStatements, LargeAmountsFitTheirColumns) {
  ScratchDir dir;
  // No company format is added in this test, so it also covers statements printed without a
  // letterhead on file.
  OnDay(dir.path(), Day(2027, 1, 3), [](Context& ctx) {
    testing::Add(ctx, Customer{.cusno = "C0010", .name = "BIG BUYER"}.record());
    testing::Add(ctx, Item("C0010", Day(2027, 1, 3), 9999999.99, "INV1"));
    testing::Add(ctx, Item("C0010", Day(2027, 1, 3), 87.15, "INV2"));
  });
  const std::vector<testing::TextPage> pages = Statements(dir.path());
  ASSERT_EQ(pages.size(), 1u);
  // 9,999,999.99 takes twelve characters with its commas and ten without. The charges and balance
  // columns drop them, also for the sum 9999999.99 + 87.15 = 10000087.14.
  EXPECT_EQ(LineOf(pages[0], "INV1"),
            " 01/03/27 INV1     SALE                      9999999.99              9999999.99");
  EXPECT_EQ(LineOf(pages[0], "INV2"),
            " 01/03/27 INV2     SALE                           87.15             10000087.14");
  EXPECT_EQ(LineOf(pages[0], "TOTALS"),
            "                   TOTALS                   10000087.14        0.00");
  // The last AMOUNT DUE line is the stub's, where there is room for the commas.
  EXPECT_EQ(LastLineOf(pages[0], "AMOUNT DUE"),
            "                                                 AMOUNT DUE       10,000,087.14");
}

// The statement of a long month runs over to a second page: each page
// numbered "OF 2", the first ending in CONTINUED, the last with the
// totals and the stub at its foot.
TEST(ActivityStatements, ALongMonthTakesTwoPages) {
  ScratchDir dir;
  OnDay(dir.path(), Day(2027, 1, 3), [](Context& ctx) {
    testing::Add(ctx, Customer{.cusno = "C0009", .name = "BUSY BUYER"}.record());
    // Sixty charges, INV300 to INV359, are more than one page's rows. They add up to 60 x 1.07 =
    // 64.20, the total expected on the second page.
    for (int i = 0; i < 60; ++i)
      testing::Add(ctx, Item("C0009", Day(2027, 1, 3), 1.07, "INV" + std::to_string(300 + i)));
  });
  const std::vector<testing::TextPage> pages = Statements(dir.path());
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(LineOf(pages[0], "ACTIVITY STATEMENT"),
            "                              ACTIVITY STATEMENT                    PAGE 1 OF 2");
  EXPECT_EQ(LineOf(pages[1], "ACTIVITY STATEMENT"),
            "                              ACTIVITY STATEMENT                    PAGE 2 OF 2");
  EXPECT_EQ(pages[0][62], std::string(70, ' ') + "CONTINUED");
  // Totals belong to the last page alone and CONTINUED to the page before it, so both are checked
  // for absence as well as presence.
  EXPECT_EQ(LineOf(pages[0], "TOTALS"), "");
  EXPECT_EQ(LineOf(pages[1], "CONTINUED"), "");
  EXPECT_EQ(LineOf(pages[1], "TOTALS"),
            "                   TOTALS                         64.20        0.00");
  EXPECT_EQ(LineOf(pages[1], "HEAD"), "");
  EXPECT_EQ(pages[1][54].substr(0, 17), "- - - - - - - - -") << "the stub at the foot";
  // 46 rows on the first page (the previous balance and 45 charges), the
  // rest on the second.
  EXPECT_NE(LineOf(pages[0], "INV344"), "");
  EXPECT_EQ(LineOf(pages[0], "INV345"), "");
  EXPECT_NE(LineOf(pages[1], "INV345"), "");
}

// The words of a text page or of a PDF's page, sorted, without the
// rules: runs of "=", "-" and "_" are drawn as lines in the PDF.
using Words = std::vector<std::string>;
// A lone "-" counts as a rule, so the dash of "CREDIT BALANCE - DO NOT PAY" drops out of the text
// and the PDF alike. An amount such as 56.17- has digits and stays. An empty string counts as a
// rule too.
bool IsRule(const std::string& w) { return w.find_first_not_of("=-_") == std::string::npos; }
// Sorting makes the comparison independent of the order in which a PDF stores its words. It shows
// that the same words are there, not where they stand; CheckStatementPdf tests the places of the
// amounts separately.
Words WordsOf(const testing::TextPage& page) {
  Words words;
  for (const std::string& line : page) {
    std::istringstream in(line);
    for (std::string w; in >> w;)
      if (!IsRule(w)) words.push_back(w);
  }
  std::sort(words.begin(), words.end());
  return words;
}
std::vector<Words> PdfWords(const std::string& pdf) {
  std::vector<Words> pages;
  for (const testing::WordBox& w : testing::WordBoxes(pdf)) {
    // Page numbers count from 1. Growing the list comes before the rule test, so a page with
    // nothing but rules still counts as a page. One without any words at the end is missing here,
    // and the page count in CheckStatementPdf then differs.
    if (static_cast<int>(pages.size()) < w.page) pages.resize(w.page);
    if (!IsRule(w.text)) pages[w.page - 1].push_back(w.text);
  }
  for (Words& p : pages) std::sort(p.begin(), p.end());
  return pages;
}

// A PDF page's lines as a reader sees them: its words by their baseline's
// height, left to right.
using BoxLine = std::vector<const testing::WordBox*>;
// The result points into `boxes`, which must stay alive and unchanged while the lines are in use.
std::vector<BoxLine> PdfBoxLines(const std::vector<testing::WordBox>& boxes, int page) {
  BoxLine on;
  for (const testing::WordBox& w : boxes)
    if (w.page == page) on.push_back(&w);
  std::sort(on.begin(), on.end(), [](const auto* a, const auto* b) {
    // Heights up to 2 apart count as the same line, and there the left edge decides the order.
    // Beyond that the smaller height comes first.
    if (std::abs(a->y_max - b->y_max) > 2) return a->y_max < b->y_max;
    return a->x_min < b->x_min;
  });
  std::vector<BoxLine> lines;
  // Starts far off the page, so the first word opens a line and lines.back() has something to
  // refer to.
  double y = -100;
  for (const testing::WordBox* w : on) {
    if (std::abs(w->y_max - y) > 2) lines.emplace_back();
    // The height follows the latest word, so each word is measured against its neighbour and not
    // against the first of the line.
    y = w->y_max;
    lines.back().push_back(w);
  }
  return lines;
}
// The same lines as plain text, for searching by label. Unlike PdfWords this keeps rules and lone
// dashes, and the words stay in reading order.
std::vector<Words> PdfLines(const std::vector<testing::WordBox>& boxes, int page) {
  std::vector<Words> lines;
  for (const BoxLine& line : PdfBoxLines(boxes, page)) {
    lines.emplace_back();
    for (const testing::WordBox* w : line) lines.back().push_back(w->text);
  }
  return lines;
}

// The line holding the words `label` (one after the other), or none.
Words PdfLineOf(const std::vector<Words>& lines, const Words& label) {
  // The label's words must stand next to each other, though they may begin anywhere in the line.
  // The first match from the top wins, so AMOUNT DUE finds the statement's line before the stub's.
  // An empty result means no line matched.
  for (const Words& line : lines)
    if (std::search(line.begin(), line.end(), label.begin(), label.end()) != line.end())
      return line;
  return {};
}

// The whole word must match: 0.07, 1,234.56 and 56.17- are money, while the date 01/05/27 and
// "65.44," with its trailing comma are not. The pattern is compiled once, on the first call.
bool IsMoney(const std::string& w) {
  static const std::regex kMoney(R"(^[0-9][0-9,]*\.[0-9][0-9]-?$)");
  return std::regex_match(w, kMoney);
}

// "1,234.56-" in cents.
int64_t CentsOf(std::string w) {
  // Works on the digits alone, so no fraction is rounded: the example gives 1234 * 100 + 56 =
  // 123456, then the sign. The word must have two digits after its point, as IsMoney demands;
  // "12.5" would come out as 1205.
  const bool credit = !w.empty() && w.back() == '-';
  if (credit) w.pop_back();
  std::erase(w, ',');
  const size_t dot = w.find('.');
  const int64_t cents = std::stoll(w.substr(0, dot)) * 100 + std::stoll(w.substr(dot + 1));
  return credit ? -cents : cents;
}

// Checks a statement's PDF against its text pages: the same words on each
// page, every amount ending on its column's right edge, nothing in the
// margins, a sound file; and that its own figures add up.
// `statements`: how many the file holds; the sums are checked on a file of
// one.
void CheckStatementPdf(const std::string& pdf, const std::vector<testing::TextPage>& text,
                       int statements = 1) {
  SCOPED_TRACE(pdf);
  std::string report;
  EXPECT_TRUE(testing::QpdfCheck(pdf, &report)) << report;
  const std::vector<Words> words = PdfWords(pdf);
  // The page counts must agree before the loop indexes both lists. A failure ends this check and
  // returns to the calling test, which goes on.
  ASSERT_EQ(words.size(), text.size());
  for (size_t p = 0; p < text.size(); ++p) EXPECT_EQ(words[p], WordsOf(text[p])) << "page " << p + 1;
  EXPECT_EQ(testing::InkInMargin(pdf, pdf + ".png", 18), "");
  // The right edges of the table's amount columns (and the stub's amount
  // under the balances), and of the aging table's: a cell's text ends half
  // a column short of its right edge.
  const PdfGeometry g = testing::GeometryOf(pdf);
  ASSERT_GT(g.char_pitch, 0);
  // Columns count from 1, and an edge is the column after a cell's last character. The first three
  // belong to the table, the other five to the aging table. Edge 80 lies at left + 78.5 pitches.
  const double kEdges[] = {56, 68, 80, 15, 28, 41, 54, 67};
  const std::vector<testing::WordBox> boxes = testing::WordBoxes(pdf);
  std::map<double, std::vector<double>> ends;  // by the column's edge
  for (int page = 1; page <= static_cast<int>(text.size()); ++page) {
    for (const BoxLine& line : PdfBoxLines(boxes, page)) {
      for (size_t i = 0; i < line.size(); ++i) {
        const testing::WordBox& w = *line[i];
        // An amount a description tells ("PAID 65.44, 21.71 DUE") is text.
        const bool told = i > 0 && (line[i - 1]->text == "PAID" || line[i - 1]->text == "WAS" ||
                                    line[i - 1]->text == "LEFT" || line[i - 1]->text == "USED" ||
                                    IsMoney(line[i - 1]->text.substr(0, line[i - 1]->text.size() - 1)));
        if (!IsMoney(w.text) || told) continue;
        // Measures the amount against the eight edges and keeps the closest, with the distance and
        // its edge updated together. An amount that belongs to no column shows up as a distance of
        // 0.25 or more.
        double nearest = 0, off = 1e9;
        for (double e : kEdges) {
          const double x = g.left + (e - 1 - 0.5) * g.char_pitch;
          if (std::abs(w.x_max - x) < off) off = std::abs(w.x_max - x), nearest = e;
        }
        EXPECT_LT(off, 0.25) << w.text << " on page " << page << " ends at " << w.x_max;
        ends[nearest].push_back(w.x_max);
      }
    }
  }
  // Stricter than the check above: two amounts may each lie nearly 0.25 off the edge on opposite
  // sides, almost 0.5 apart, and that would show as a ragged column. The map holds just the edges
  // that received an amount, so none of these lists is empty.
  for (const auto& [edge, at] : ends)
    EXPECT_LT(*std::max_element(at.begin(), at.end()) - *std::min_element(at.begin(), at.end()),
              0.25)
        << "the amounts ending at column " << edge;
  // Looking up an edge that received nothing adds an empty list, so a column without amounts fails
  // the count and does not crash.
  EXPECT_GE(ends[80].size(), 3u * statements) << "the balances, the amount due, the stub's";
  EXPECT_EQ(ends[67].size(), static_cast<size_t>(statements)) << "the aging's total";
  // In a file of several statements the first and the last page belong to different customers, so
  // their figures would not add up.
  if (statements != 1) return;
  // The last page's figures: previous balance + charges - payments = due.
  const std::vector<Words> first = PdfLines(boxes, 1);
  const std::vector<Words> last = PdfLines(boxes, static_cast<int>(text.size()));
  const Words previous = PdfLineOf(first, {"PREVIOUS", "BALANCE"});
  const Words totals = PdfLineOf(last, {"TOTALS"});
  // A statement in credit has no AMOUNT DUE line, so the other wording is tried next. Its dash is
  // part of the label because PdfLines keeps it.
  Words due = PdfLineOf(last, {"AMOUNT", "DUE"});
  if (due.empty()) due = PdfLineOf(last, {"CREDIT", "BALANCE", "-", "DO", "NOT", "PAY"});
  ASSERT_FALSE(previous.empty());
  // The word TOTALS, the charges and the payments; the sum below reads the last two by position.
  ASSERT_EQ(totals.size(), 3u);
  ASSERT_FALSE(due.empty());
  // For C0001 in cents: 14332 + 14366 - 20876 = 7822.
  EXPECT_EQ(CentsOf(previous.back()) + CentsOf(totals[1]) - CentsOf(totals[2]),
            CentsOf(due.back()));
}

// Every statement reconciles over random months: previous balance +
// charges - payments = amount due = the account history's closing balance
// = the summary report's total for that customer.
TEST(ActivityStatements, EveryStatementReconciles) {
  const int64_t kCents[] = {8715, 6544, 7, 14332, 2171, 10007, 99};
  // Fixed seeds let a failing month be run again, and the trace names the seed.
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ScratchDir dir;
    const std::vector<std::string> customers = {"A1", "B2", "C3", "D4"};
    OnDay(dir.path(), Day(2026, 12, 1), [&](Context& ctx) {
      for (const std::string& c : customers)
        testing::Add(ctx, Customer{.cusno = c, .name = "CUSTOMER " + c}.record());
    });
    // Every third day from December 1 to January 30, with three actions a day. What December
    // leaves open becomes January's previous balance.
    for (int32_t day = Day(2026, 12, 1); day <= Day(2027, 1, 31); day += 3) {
      OnDay(dir.path(), day, [&](Context& ctx) {
        for (int n = 0; n < 3; ++n) {
          const std::string& c = customers[random() % customers.size()];
          const double amount = static_cast<double>(kCents[random() % 7]) / 100;
          switch (random() % 6) {
            case 0: case 1:
              // An item's own date may lie up to 39 days before the day it is typed in, so the two
              // dates fall in different months for some items.
              testing::Add(ctx, Item(c, day - static_cast<int32_t>(random() % 40), amount,
                                     "R" + std::to_string(random() % 1000)));
              break;
            case 2:
              testing::Add(ctx, Item(c, day, -amount, "CR"));
              break;
            case 3:
              // One to three times the amount drawn, so overpayments and credit balances turn up
              // as well.
              testing::Add(ctx, Payment(c, day, amount * (1 + random() % 3)));
              break;
            case 4:  // an edit of the customer's first item
            case 5: {
              ctx.REC = RecRecord{};
              ctx.REC.CUSNO = c;
              // The same positioning as in FindItem, stopping at the customer's first item
              // whatever its reference.
              ctx.files.REC().SetOrderPosition(KeyId::REC_TRANACTNDX);
              ctx.files.REC().Next();
              // The customer may have no item at this point. This break leaves the switch, and the
              // day goes on with its next action.
              if (ctx.files.ErrorCode() != 0 || !(ctx.REC.CUSNO == Str<5>(c))) break;
              // One half of the draws gives the item a new amount, the other half removes it.
              if (random() % 2) {
                ctx.REC.AMOUNT = amount;
                ctx.files.REC().Put();
              } else {
                ctx.files.REC().Delete();
              }
              break;
            }
          }
        }
      });
      // Posting follows about one day in three, so payments stay unposted for a while. It runs
      // after OnDay has returned, because Post opens the files itself.
      if (random() % 3 == 0) Post(dir.path(), day);
    }
    const CommandResult summary = RunTolva({"print", "summary", "-o", "-"}, dir.path(), kJanuary);
    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<testing::TextPage> pages = Statements(dir.path(), {"--all"});
    // With --all each customer has a page, here one each and in the order of `customers`, so
    // pages[i] belongs to customers[i] in the checks below.
    ASSERT_EQ(pages.size(), customers.size());
    // The PDF of each says the same and adds up.
    std::filesystem::create_directory(dir.path() / "out");
    const CommandResult pdf = RunTolva({"print", "activity-statements", "--from", "2027-01-01",
                                        "--to", "2027-01-31", "--all", "--pdf", "out/"},
                                       dir.path(), kJanuary);
    ASSERT_EQ(pdf.status, 0) << pdf.err;
    for (size_t i = 0; i < customers.size(); ++i)
      CheckStatementPdf(dir.path().string() + "/out/ACTSTMT-" + customers[i] + "-2027-01-31.pdf",
                        {pages[i]});
    FilesContext f(dir.path(), Day(2027, 2, 2));
    for (size_t i = 0; i < customers.size(); ++i) {
      const std::string& c = customers[i];
      SCOPED_TRACE(c + ":\n" + Joined(pages[i]));
      // No last day is given. Nothing in this data is saved after January 30, so the closing
      // balance is still January's.
      const AccountStory story = ReadAccountStory(f.ctx, Str<5>(c), Day(2027, 1, 1), 0);
      ASSERT_TRUE(story.whole());
      const ActivityStatement s = StatementFromStory(story);
      // These figures are whole cents, so they are compared exactly. The first check holds the
      // statement to its own sum, the next two to the journal's closing balance and to the items
      // on file.
      EXPECT_EQ(s.previous + s.charges - s.payments, s.amount_due);
      EXPECT_EQ(s.amount_due, story.closing);
      EXPECT_EQ(s.amount_due, story.on_file);
      // What is printed says the same: the previous balance, the totals,
      // the amount due; and the summary's total.
      auto words = [](const std::string& line) {
        std::vector<std::string> w;
        std::istringstream in(line);
        for (std::string x; in >> x;) w.push_back(x);
        return w;
      };
      EXPECT_EQ(words(LineOf(pages[i], "PREVIOUS BALANCE")).back(), StatementMoney(s.previous));
      const std::vector<std::string> totals = words(LineOf(pages[i], "TOTALS"));
      ASSERT_EQ(totals.size(), 3u);
      EXPECT_EQ(totals[1], StatementMoney(s.charges));
      EXPECT_EQ(totals[2], StatementMoney(s.payments));
      // The sign picks the wording to look for; a balance of zero is printed as AMOUNT DUE 0.00.
      const std::string due = LineOf(pages[i], s.amount_due < 0 ? "CREDIT BALANCE" : "AMOUNT DUE");
      EXPECT_EQ(words(due).back(), StatementMoney(s.amount_due));
      // The summary prints the customer's number, then its total; a
      // customer whose items are all settled it leaves out.
      std::string printed = "0.00";
      const testing::TextPage summary_lines = testing::PaperPages(summary.out, 66).at(0);
      // Stops one line early because the total is read from the line after the customer's number.
      for (size_t at = 0; at + 1 < summary_lines.size(); ++at)
        if (summary_lines[at].starts_with("    " + c + " ")) {
          const std::vector<std::string> total = words(summary_lines[at + 1]);
          // Fatal, because the next line reads the last word but one.
          ASSERT_GE(total.size(), 2u) << summary.out;
          EXPECT_EQ(total[total.size() - 2], "TOTAL");
          printed = total.back();
        }
      std::string expected = StatementMoney(s.amount_due);
      // The summary prints its totals without commas, so they are taken out of the statement's
      // figure before comparing.
      std::erase(expected, ',');
      EXPECT_EQ(printed, expected);
    }
  }
}

TEST(ActivityStatements, BadInputIsRefused) {
  ScratchDir dir;
  TypeInTheMonth(dir.path());
  const struct {
    std::vector<std::string> args;
    int status;
    // A part of the message, searched for anywhere in stderr, so the rest of the wording is free
    // to change.
    std::string says;
  } kCases[] = {
      {{"--from", "2027-02-01", "--to", "2027-01-31"}, 2, "first day comes after its last"},
      {{"--from", "2027-03-01"}, 2, "first day comes after its last"},
      {{"--from", "2027-02-30"}, 2, "--from"},
      {{"--to", "2100-01-01"}, 2, "--to"},
      {{"--to", "soon"}, 2, "--to"},
      {{"--format", "9"}, 1, "there is no company format \"9\" nor \"09\""},
      {{"--last-date", "2027-01-31"}, 2, "--last-date does not apply to activity-statements"},
  };
  // Arguments that are wrong in themselves exit with 2, and a format that is not on file exits
  // with 1. The number 9 is tried as given and then as 09, the way "1" finds format 01 elsewhere.
  // Standard output must stay empty: a refusal comes before the first page.
  for (const auto& c : kCases) {
    std::vector<std::string> args = {"print", "activity-statements", "-o", "-"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const CommandResult r = RunTolva(args, dir.path(), kJanuary);
    std::string joined;
    for (const std::string& a : c.args) joined += a + " ";
    EXPECT_EQ(r.status, c.status) << joined << r.err;
    EXPECT_NE(r.err.find(c.says), std::string::npos) << joined << r.err;
    EXPECT_EQ(r.out, "") << joined;
  }
  // The reverse of the last case: --all belongs to the activity statements, and another report
  // refuses it. The other options are there so that --all is what it complains of.
  const CommandResult r = RunTolva({"print", "letter-statements", "--statement-date", "X",
                                    "--format", "1", "--last-date", "1/1/27", "--all"},
                                   dir.path(), kJanuary);
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.err.find("--all does not apply to letter-statements"), std::string::npos) << r.err;
}

// A file another tool changed: the statement says its balance is not
// sure, and the command says so and fails.
TEST(ActivityStatements, AStoryTheJournalCannotVouchForIsSaid) {
  ScratchDir dir;
  TypeInTheMonth(dir.path());
  // Changes the table directly, past the journal. The range catches INV103's 0.07 without testing
  // a fraction for equality. The items then add up to 78.23, while the journal still says 78.22.
  testing::RunSql(dir.path(), "RECVABLE.DAT",
                  "UPDATE RECVABLE SET AMOUNT = 0.08 WHERE AMOUNT BETWEEN 0.06 AND 0.075");
  const CommandResult r = RunTolva({"print", "activity-statements", "--from", "2027-01-01",
                                    "-o", "-"},
                                   dir.path(), kJanuary);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err,
            "tolva: print activity-statements: C0001: THE FILE DIFFERS FROM THE JOURNAL: THE "
            "OPEN ITEMS ADD UP TO 78.23\n");
  const std::vector<testing::TextPage> pages = testing::PaperPages(r.out, 66);
  // The command exits with 1, yet both statements are printed in full, and the warning stands on
  // C0001's page alone.
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(LineOf(pages[0], "THE FILE DIFFERS"),
            " THE FILE DIFFERS FROM THE JOURNAL: THE OPEN ITEMS ADD UP TO 78.23");
  EXPECT_EQ(LineOf(pages[1], "THE FILE DIFFERS"), "");
}

// The statements' PDF, the run's file and each customer's, beside the
// text of the same run.
TEST(ActivityStatements, ThePdfIsTheStatementAsAFirmMailsIt) {
  ScratchDir dir;
  TypeInTheMonth(dir.path());
  OnDay(dir.path(), Day(2027, 1, 3), [](Context& ctx) {
    testing::Add(ctx, Customer{.cusno = "C0009", .name = "BUSY BUYER"}.record());
    // The amounts run from 1.07 to 1.07 + 59 * 0.13 = 8.74 and no two are alike, so a row lost or
    // put on the wrong page changes the words compared.
    for (int i = 0; i < 60; ++i)
      testing::Add(ctx, Item("C0009", Day(2027, 1, 3), 1.07 + i * 0.13,
                             "INV" + std::to_string(300 + i)));
  });
  const std::vector<testing::TextPage> text = Statements(dir.path());
  // Fatal, because the four pages are handed out by position below: 0 to C0001, 1 to C0002, 2 and
  // 3 to C0009.
  ASSERT_EQ(text.size(), 4u) << "C0001, C0002, two pages of C0009";
  std::filesystem::create_directory(dir.path() / "out");
  const CommandResult r = RunTolva({"print", "activity-statements", "--from", "2027-01-01",
                                    "--to", "2027-01-31", "--pdf", "out/"},
                                   dir.path(), kJanuary);
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string out = dir.path().string() + "/out/";
  CheckStatementPdf(out + "ACTSTMT-C0001-2027-01-31.pdf", {text[0]});
  CheckStatementPdf(out + "ACTSTMT-C0002-2027-01-31.pdf", {text[1]});
  const std::string busy = out + "ACTSTMT-C0009-2027-01-31.pdf";
  CheckStatementPdf(busy, {text[2], text[3]});
  // The long one: its pages numbered, the first going on.
  const std::vector<testing::WordBox> boxes = testing::WordBoxes(busy);
  const std::vector<Words> page1 = PdfLines(boxes, 1), page2 = PdfLines(boxes, 2);
  // Read line by line, since the sorted words that CheckStatementPdf compares would not show that
  // "PAGE 1 OF 2" stands together.
  EXPECT_FALSE(PdfLineOf(page1, {"PAGE", "1", "OF", "2"}).empty());
  EXPECT_FALSE(PdfLineOf(page1, {"CONTINUED"}).empty());
  EXPECT_TRUE(PdfLineOf(page1, {"TOTALS"}).empty());
  EXPECT_FALSE(PdfLineOf(page2, {"PAGE", "2", "OF", "2"}).empty());
  EXPECT_TRUE(PdfLineOf(page2, {"CONTINUED"}).empty());
  // The credit: said in place of the amount due, on the stub too.
  const std::vector<Words> credit =
      PdfLines(testing::WordBoxes(out + "ACTSTMT-C0002-2027-01-31.pdf"), 1);
  const Words credit_balance = {"CREDIT", "BALANCE", "-", "DO", "NOT", "PAY"};
  int said = 0;
  // Counts lines, not words: the statement's own line and the stub's make two.
  for (const Words& line : credit)
    said += std::search(line.begin(), line.end(), credit_balance.begin(), credit_balance.end()) !=
            line.end();
  EXPECT_EQ(said, 2);
  EXPECT_TRUE(PdfLineOf(credit, {"AMOUNT", "DUE"}).empty());
  // The run's file holds every page.
  for (const auto& e : std::filesystem::directory_iterator(out))
    if (e.path().filename().string().starts_with("activity-statements-"))
      CheckStatementPdf(e.path(), text, 3);
  // With the variable set, the PDFs are copied to that folder for a look by eye; unset, nothing
  // happens. Existing files are overwritten, so a second run can use the same folder.
  if (const char* keep = std::getenv("TOLVA_KEEP_PDF"))
    std::filesystem::copy(out, keep,
                          std::filesystem::copy_options::recursive |
                              std::filesystem::copy_options::overwrite_existing);
}

// --pdf FOLDER/: the run and a file per customer.
TEST(ActivityStatements, APdfPerCustomerInAFolder) {
  ScratchDir dir;
  TypeInTheMonth(dir.path());
  std::filesystem::create_directory(dir.path() / "out");
  const CommandResult r = RunTolva({"print", "activity-statements", "--from", "2027-01-01",
                                    "--to", "2027-01-31", "--pdf", "out/"},
                                   dir.path(), kJanuary);
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path().string() + "/out"))
    names.push_back(e.path().filename());
  // A directory is listed in no fixed order. Sorted, the capitals of ACTSTMT come before the small
  // letters of the run's file, which puts that file last.
  std::sort(names.begin(), names.end());
  // Two customers and the run. C0003 has neither a balance nor activity and gets no file without
  // --all.
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "ACTSTMT-C0001-2027-01-31.pdf");
  EXPECT_EQ(names[1], "ACTSTMT-C0002-2027-01-31.pdf");
  // The rest of this name is left open here; just its beginning is held.
  EXPECT_TRUE(names[2].starts_with("activity-statements-")) << names[2];
  for (const std::string& name : names) {
    std::string report;
    EXPECT_TRUE(testing::QpdfCheck(dir.path().string() + "/out/" + name, &report)) << report;
  }
}

}  // namespace
}  // namespace tolva
