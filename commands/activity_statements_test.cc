// The activity statements as a person prints them: a small month typed in
// (a partly paid invoice, an overpayment, an edited charge), its statement
// text exactly; the sums reconciled on every statement over random data;
// bad input refused.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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
  FilesContext f(dir, day);
  const JournalSource source(f.ctx.files, JournalKind::kForm, "UPDCHGES");
  work(f.ctx);
}

void Post(const std::string& dir, int32_t day) {
  FilesContext f(dir, day);
  APLYPMT(f.ctx);
}

// Finds `cusno`'s item `ref` into the REC buffer.
bool FindItem(Context& ctx, const std::string& cusno, const std::string& ref) {
  ctx.REC = RecRecord{};
  ctx.REC.CUSNO = cusno;
  RecordFile& rec = ctx.files.REC();
  rec.SetOrderPosition(KeyId::REC_TRANACTNDX);
  for (rec.Next(); ctx.files.ErrorCode() == 0 && ctx.REC.CUSNO == Str<5>(cusno); rec.Next())
    if (ctx.REC.REF == Str<8>(ref)) return true;
  return false;
}

// The month of January 2027, after charges of November and December:
// C0001's cheque of 208.76 pays INV090 (143.32) off and INV101 (87.15) in
// part, 21.71 left; INV102 is edited from 65.44 to 56.44. C0002's cheque
// of 143.32 overpays INV201 (87.15): a credit of 56.17. C0003 has nothing.
void TypeInTheMonth(const std::string& dir) {
  OnDay(dir, Day(2026, 11, 15), [](Context& ctx) {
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
    ASSERT_TRUE(FindItem(ctx, "C0001", "INV102"));
    ctx.REC.AMOUNT = 56.44;
    ctx.files.REC().Put();
  });
  OnDay(dir, Day(2027, 1, 12), [](Context& ctx) {
    testing::Add(ctx, Payment("C0001", Day(2027, 1, 12), 208.76, "CHECK 1041"));
    testing::Add(ctx, Payment("C0002", Day(2027, 1, 12), 143.32, "CHECK 577"));
  });
  Post(dir, Day(2027, 1, 12));
  OnDay(dir, Day(2027, 1, 20), [](Context& ctx) {
    testing::Add(ctx, Item("C0001", Day(2027, 1, 20), 0.07, "INV103", "POSTAGE"));
  });
}

const std::vector<std::string> kJanuary = {"TOLVA_TODAY=2027-02-02"};

std::vector<testing::TextPage> Statements(const std::string& dir,
                                          std::vector<std::string> more = {}) {
  std::vector<std::string> args = {"print", "activity-statements", "--from", "2027-01-01",
                                   "--to", "2027-01-31", "-o", "-"};
  args.insert(args.end(), more.begin(), more.end());
  const CommandResult r = RunTolva(args, dir, kJanuary);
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
  for (const std::string& line : page)
    if (line.find(text) != std::string::npos) return line;
  return "";
}

// Its last such line.
std::string LastLineOf(const testing::TextPage& page, const std::string& text) {
  for (auto line = page.rbegin(); line != page.rend(); ++line)
    if (line->find(text) != std::string::npos) return *line;
  return "";
}

TEST(ActivityStatements, TheMonthAsPrinted) {
  ScratchDir dir;
  TypeInTheMonth(dir.path());
  const std::vector<testing::TextPage> pages = Statements(dir.path(), {"--format", "1"});
  ASSERT_EQ(pages.size(), 2u) << "C0001 and C0002; C0003 has neither a balance nor activity";
  const std::string blank20(20, '\n');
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
  EXPECT_EQ(LineOf(credit, "CHECK 577"),
            " 01/12/27          CHECK 577                                 143.32      56.17-");
  EXPECT_EQ(LineOf(credit, "INV201"), " 12/01/26 INV201     PAID 87.15");
  EXPECT_EQ(LineOf(credit, "CREDIT LEFT"), " 01/12/27            CREDIT LEFT 56.17");
  EXPECT_EQ(LineOf(credit, "CREDIT BALANCE"),
            "                   CREDIT BALANCE - DO NOT PAY                           56.17-");
  EXPECT_EQ(LastLineOf(credit, "SPRINGFIELD"),
            "    SPRINGFIELD IL 62701                         CREDIT BALANCE - DO NOT PAY");
  EXPECT_EQ(LineOf(credit, "AMOUNT DUE"), "");
  EXPECT_EQ(LastLineOf(credit, "56.17-"), "        56.17-         0.00         0.00         0.00       56.17-");

  // --all: every customer, the quiet one with nothing due.
  const std::vector<testing::TextPage> all = Statements(dir.path(), {"--all"});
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
  OnDay(dir.path(), Day(2027, 1, 3), [](Context& ctx) {
    testing::Add(ctx, Customer{.cusno = "C0010", .name = "BIG BUYER"}.record());
    testing::Add(ctx, Item("C0010", Day(2027, 1, 3), 9999999.99, "INV1"));
    testing::Add(ctx, Item("C0010", Day(2027, 1, 3), 87.15, "INV2"));
  });
  const std::vector<testing::TextPage> pages = Statements(dir.path());
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(LineOf(pages[0], "INV1"),
            " 01/03/27 INV1     SALE                      9999999.99              9999999.99");
  EXPECT_EQ(LineOf(pages[0], "INV2"),
            " 01/03/27 INV2     SALE                           87.15             10000087.14");
  EXPECT_EQ(LineOf(pages[0], "TOTALS"),
            "                   TOTALS                   10000087.14        0.00");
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

// Every statement reconciles over random months: previous balance +
// charges - payments = amount due = the account history's closing balance
// = the summary report's total for that customer.
TEST(ActivityStatements, EveryStatementReconciles) {
  const int64_t kCents[] = {8715, 6544, 7, 14332, 2171, 10007, 99};
  for (unsigned seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    ScratchDir dir;
    const std::vector<std::string> customers = {"A1", "B2", "C3", "D4"};
    OnDay(dir.path(), Day(2026, 12, 1), [&](Context& ctx) {
      for (const std::string& c : customers)
        testing::Add(ctx, Customer{.cusno = c, .name = "CUSTOMER " + c}.record());
    });
    for (int32_t day = Day(2026, 12, 1); day <= Day(2027, 1, 31); day += 3) {
      OnDay(dir.path(), day, [&](Context& ctx) {
        for (int n = 0; n < 3; ++n) {
          const std::string& c = customers[random() % customers.size()];
          const double amount = static_cast<double>(kCents[random() % 7]) / 100;
          switch (random() % 6) {
            case 0: case 1:
              testing::Add(ctx, Item(c, day - static_cast<int32_t>(random() % 40), amount,
                                     "R" + std::to_string(random() % 1000)));
              break;
            case 2:
              testing::Add(ctx, Item(c, day, -amount, "CR"));
              break;
            case 3:
              testing::Add(ctx, Payment(c, day, amount * (1 + random() % 3)));
              break;
            case 4:  // an edit of the customer's first item
            case 5: {
              ctx.REC = RecRecord{};
              ctx.REC.CUSNO = c;
              ctx.files.REC().SetOrderPosition(KeyId::REC_TRANACTNDX);
              ctx.files.REC().Next();
              if (ctx.files.ErrorCode() != 0 || !(ctx.REC.CUSNO == Str<5>(c))) break;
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
      if (random() % 3 == 0) Post(dir.path(), day);
    }
    const CommandResult summary = RunTolva({"print", "summary", "-o", "-"}, dir.path(), kJanuary);
    ASSERT_EQ(summary.status, 0) << summary.err;
    const std::vector<testing::TextPage> pages = Statements(dir.path(), {"--all"});
    ASSERT_EQ(pages.size(), customers.size());
    FilesContext f(dir.path(), Day(2027, 2, 2));
    for (size_t i = 0; i < customers.size(); ++i) {
      const std::string& c = customers[i];
      SCOPED_TRACE(c + ":\n" + Joined(pages[i]));
      const AccountStory story = ReadAccountStory(f.ctx, Str<5>(c), Day(2027, 1, 1), 0);
      ASSERT_TRUE(story.whole());
      const ActivityStatement s = StatementFromStory(story);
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
      const std::string due = LineOf(pages[i], s.amount_due < 0 ? "CREDIT BALANCE" : "AMOUNT DUE");
      EXPECT_EQ(words(due).back(), StatementMoney(s.amount_due));
      // The summary prints the customer's number, then its total; a
      // customer whose items are all settled it leaves out.
      std::string printed = "0.00";
      const testing::TextPage summary_lines = testing::PaperPages(summary.out, 66).at(0);
      for (size_t at = 0; at + 1 < summary_lines.size(); ++at)
        if (summary_lines[at].starts_with("    " + c + " ")) {
          const std::vector<std::string> total = words(summary_lines[at + 1]);
          ASSERT_GE(total.size(), 2u) << summary.out;
          EXPECT_EQ(total[total.size() - 2], "TOTAL");
          printed = total.back();
        }
      std::string expected = StatementMoney(s.amount_due);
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
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(LineOf(pages[0], "THE FILE DIFFERS"),
            " THE FILE DIFFERS FROM THE JOURNAL: THE OPEN ITEMS ADD UP TO 78.23");
  EXPECT_EQ(LineOf(pages[1], "THE FILE DIFFERS"), "");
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
  std::sort(names.begin(), names.end());
  ASSERT_EQ(names.size(), 3u);
  EXPECT_EQ(names[0], "ACTSTMT-C0001-2027-01-31.pdf");
  EXPECT_EQ(names[1], "ACTSTMT-C0002-2027-01-31.pdf");
  EXPECT_TRUE(names[2].starts_with("activity-statements-")) << names[2];
  for (const std::string& name : names) {
    std::string report;
    EXPECT_TRUE(testing::QpdfCheck(dir.path().string() + "/out/" + name, &report)) << report;
  }
}

}  // namespace
}  // namespace tolva
