// tolva print sales-journal and cash-receipts as a person runs them, over
// two months of charges and payments in arbitrary cents with real posting
// runs: what each month shows, the totals the sums of what was entered, the
// past month the same to the byte after a later posting run and its undo,
// bad input refused with status 2, a damaged journal entry said.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "accounts/accounts.h"
#include "base/day_number.h"
#include "commands/command_test_util.h"
#include "data/journal.h"
#include "testing/files_context.h"
#include "testing/records.h"
#include "testing/scratch_dir.h"

namespace tolva::testing {
namespace {

// The days things are done on (DayNumber's own tables are set up before
// main, so not at the same time as a constant of this file).
struct Days {
  int32_t jan5 = DayNumber(2027, 1, 5), jan12 = DayNumber(2027, 1, 12),
          jan20 = DayNumber(2027, 1, 20), jan25 = DayNumber(2027, 1, 25),
          feb3 = DayNumber(2027, 2, 3), feb10 = DayNumber(2027, 2, 10);
};
const std::vector<std::string> kLater = {"TOLVA_TODAY=2027-02-20"};

// What a form does on `day`: each add a save of its own.
struct Form {
  Form(const std::string& dir, int32_t day, const char* screen)
      : f(dir, day), source(f.ctx.files, JournalKind::kForm, screen) {}
  FilesContext f;
  JournalSource source;
};

// The item `ref` of `cusno` into the buffer, as the charges form finds it.
bool Find(Context& ctx, const char* cusno, const char* ref) {
  ctx.REC = RecRecord{};
  ctx.REC.CUSNO = cusno;
  ctx.files.REC().SetOrderPosition(KeyId::REC_TRANACTNDX);
  for (ctx.files.REC().Next(); ctx.files.ErrorCode() == 0 && ctx.REC.CUSNO == Str<5>(cusno);
       ctx.files.REC().Next())
    if (ctx.REC.REF == Str<8>(ref)) return true;
  return false;
}

void Post(const std::string& dir, int32_t day) {
  FilesContext f(dir, day);
  APLYPMT(f.ctx);
}

// January: three charges and a credit entered by the form, one charge
// imported, two payments entered and posted, one charge edited. February:
// a charge and two payments entered, January's credit deleted.
// C0001: 87.15, 0.07 and (imported) 65.44 billed, 65.44 paid, 0.07 edited
// to 0.70; in February 143.32 billed, 143.32 and 0.07 paid.
// C0002: 143.32 billed, a credit of 20.04, 143.32 paid.
void TwoMonths(const std::string& dir) {
  const Days d;
  {
    Form form(dir, d.jan5, "UPDACCTS");
    Add(form.f.ctx, Customer{.cusno = "C0001", .name = "SMITH CO"}.record());
    Add(form.f.ctx, Customer{.cusno = "C0002", .name = "JONES LTD"}.record());
    Add(form.f.ctx, Description("SALE"));
  }
  {
    Form form(dir, d.jan5, "UPDCHGES");
    Add(form.f.ctx, Item("C0001", d.jan5, 87.15, "INV-1"));
    Add(form.f.ctx, Item("C0001", d.jan5, 0.07, "INV-2"));
    Add(form.f.ctx, Item("C0002", d.jan5, 143.32, "INV-3"));
  }
  {
    Form form(dir, d.jan12, "UPDCHGES");
    Add(form.f.ctx, Item("C0002", d.jan12, -20.04, "CR-1", "RETURN"));
  }
  // Charges imported as a person imports them, that day.
  {
    std::FILE* csv = std::fopen((dir + "/charges.csv").c_str(), "w");
    std::fputs("DATE,ACCT,CUSNO,REF,DESC,AMOUNT\r\n2027-01-12,SMITH CO,C0001,IMP-1,SALE,65.44\r\n",
               csv);
    std::fclose(csv);
    const CommandResult r =
        RunTolva({"import", "receivables", "charges.csv"}, dir, {"TOLVA_TODAY=2027-01-12"});
    ASSERT_EQ(r.status, 0) << r.err;
  }
  {
    Form form(dir, d.jan12, "UPDPMTS");
    Add(form.f.ctx, Payment("C0001", d.jan12, 65.44, "CHECK 101"));
    Add(form.f.ctx, Payment("C0002", d.jan12, 143.32, "CHECK 7"));
  }
  Post(dir, d.jan20);
  {
    Form form(dir, d.jan25, "UPDCHGES");
    ASSERT_TRUE(Find(form.f.ctx, "C0001", "INV-2"));
    form.f.ctx.REC.AMOUNT = 0.70;
    form.f.ctx.files.REC().Put();
  }
  {
    Form form(dir, d.feb3, "UPDCHGES");
    Add(form.f.ctx, Item("C0001", d.feb3, 143.32, "INV-4"));
    ASSERT_TRUE(Find(form.f.ctx, "C0002", "CR-1"));
    form.f.ctx.files.REC().Delete();
  }
  {
    Form form(dir, d.feb3, "UPDPMTS");
    Add(form.f.ctx, Payment("C0001", d.feb3, 143.32, "CHECK 102"));
    Add(form.f.ctx, Payment("C0001", d.feb3, 0.07, "CASH"));  // too little to post: it waits
  }
}

std::vector<std::string> Period(const std::string& printout, const std::string& from,
                                const std::string& to, const std::string& more = "-o") {
  std::vector<std::string> args = {"print", printout, "--from", from, "--to", to};
  if (more == "--csv") return args.push_back("--csv"), args;
  args.insert(args.end(), {"-o", "-"});
  return args;
}

// The sum of a CSV column over the rows whose `key` column is `value`
// ("" any), in cents.
int64_t ColumnCents(const std::string& csv, const std::string& column, const std::string& key = "",
                    const std::string& value = "") {
  bool ok = false;
  const auto rows = ParseCsv(csv, &ok);
  EXPECT_TRUE(ok);
  if (rows.empty()) return -1;
  size_t at = 0, k = 0;
  for (size_t i = 0; i < rows[0].size(); ++i) {
    if (rows[0][i] == column) at = i;
    if (rows[0][i] == key) k = i;
  }
  int64_t sum = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    if (!key.empty() && rows[r][k] != value) continue;
    if (rows[r][at].empty()) continue;
    const double v = std::stod(rows[r][at]);
    sum += static_cast<int64_t>(v * 100 + (v < 0 ? -0.5 : 0.5));
  }
  return sum;
}

// The printout's lines as a person reads them: no carriage returns, no
// trailing blanks, no blank lines.
std::string Lines(const std::string& text) {
  std::string out, line;
  auto end = [&] {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    if (!line.empty()) out += line + "\n";
    line.clear();
  };
  for (char c : text) {
    if (c == '\n') end();
    else if (c != '\r') line += c;
  }
  end();
  return out;
}

TEST(PeriodJournals, TwoMonthsOfChargesPaymentsAndPostingRuns) {
  ScratchDir dir;
  TwoMonths(dir.path());

  const CommandResult sales = RunTolva(Period("sales-journal", "2027-01-01", "2027-01-31"),
                                       dir.path(), kLater);
  ASSERT_EQ(sales.status, 0) << sales.err;
  EXPECT_EQ(sales.err, "");
  // Each charge as it was entered, the edited and the deleted one marked;
  // the posting run that paid two of them marks none.
  EXPECT_EQ(Lines(sales.out),
      "                                 SALES JOURNAL                        PAGE   1\n"
      " FROM  1/01/27 TO  1/31/27\n"
      " ENTERED  NO.   REF      DATE     DESCRIPTION       AMOUNT  CHANGED SINCE\n"
      " ==============================================================================\n"
      "  1/05/27 C0001 INV-1     1/05/27 SALE               87.15\n"
      "  1/05/27 C0001 INV-2     1/05/27 SALE                0.07  EDITED  1/25/27\n"
      "  1/05/27 C0002 INV-3     1/05/27 SALE              143.32\n"
      " TOTAL OF  1/05/27: 3 ITEMS                         230.54\n"
      "  1/12/27 C0002 CR-1      1/12/27 RETURN             20.04- DELETED  2/03/27\n"
      "  1/12/27 C0001 IMP-1     1/12/27 SALE               65.44\n"
      " TOTAL OF  1/12/27: 2 ITEMS                          45.40\n"
      " CHARGES: 4 ITEMS                                   295.98\n"
      " CREDITS: 1 ITEM                                     20.04-\n"
      " PERIOD TOTAL: 5 ITEMS                              275.94\n");

  // The CSV's amounts add up to the printout's total.
  const CommandResult sales_csv =
      RunTolva(Period("sales-journal", "2027-01-01", "2027-01-31", "--csv"), dir.path(), kLater);
  ASSERT_EQ(sales_csv.status, 0) << sales_csv.err;
  EXPECT_EQ(ColumnCents(sales_csv.out, "AMOUNT"), 27594);
  // INV-2 as edited, CR-1 deleted; what the posting run paid is not an edit.
  EXPECT_EQ(ColumnCents(sales_csv.out, "AMOUNT NOW"), 27594 - 7 + 70 + 2004) << sales_csv.out;

  const CommandResult cash = RunTolva(Period("cash-receipts", "2027-01-01", "2027-01-31"),
                                      dir.path(), kLater);
  ASSERT_EQ(cash.status, 0) << cash.err;
  EXPECT_EQ(Lines(cash.out),
      "                                 CASH RECEIPTS                        PAGE   1\n"
      " FROM  1/01/27 TO  1/31/27\n"
      " DATE     WHAT    RUN  NO.   PMT DATE DESCRIPTION      AMOUNT  CHANGED SINCE\n"
      "         PAID    DATE     REF      ITEM          AMOUNT    APPLIED       LEFT\n"
      " ==============================================================================\n"
      "  1/12/27 ENTERED      C0001  1/12/27 CHECK 101         65.44\n"
      "  1/12/27 ENTERED      C0002  1/12/27 CHECK 7          143.32\n"
      " DAY  1/12/27   ENTERED     208.76   POSTED       0.00   UNDONE       0.00\n"
      "  1/20/27 POSTED  1    C0001  1/12/27 CHECK 101         65.44\n"
      "         REDUCED  1/05/27 INV-1    SALE           87.15      65.44      21.71\n"
      "  1/20/27 POSTED  1    C0002  1/12/27 CHECK 7          143.32\n"
      "         DELETED  1/05/27 INV-3    SALE          143.32     143.32       0.00\n"
      " DAY  1/20/27   ENTERED       0.00   POSTED     208.76   UNDONE       0.00\n"
      " PERIOD         ENTERED     208.76   POSTED     208.76   UNDONE       0.00\n");
  const CommandResult cash_csv =
      RunTolva(Period("cash-receipts", "2027-01-01", "2027-01-31", "--csv"), dir.path(), kLater);
  ASSERT_EQ(cash_csv.status, 0) << cash_csv.err;
  EXPECT_EQ(ColumnCents(cash_csv.out, "AMOUNT", "WHAT", "ENTERED"), 6544 + 14332);
  EXPECT_EQ(ColumnCents(cash_csv.out, "APPLIED", "WHAT", "POSTED"), 6544 + 14332) << cash_csv.out;

  // February, a posting run and its undo: January to the byte as before.
  const std::vector<std::vector<std::string>> january = {
      Period("sales-journal", "2027-01-01", "2027-01-31"),
      Period("cash-receipts", "2027-01-01", "2027-01-31"),
      Period("sales-journal", "2027-01-01", "2027-01-31", "--csv"),
      Period("cash-receipts", "2027-01-01", "2027-01-31", "--csv")};
  std::vector<std::string> before;
  for (const auto& args : january) before.push_back(RunTolva(args, dir.path(), kLater).out);
  Post(dir.path(), Days().feb10);
  for (size_t i = 0; i < january.size(); ++i)
    EXPECT_EQ(RunTolva(january[i], dir.path(), kLater).out, before[i]) << i << " after run 2";
  const CommandResult undo = RunTolva({"undo-posting"}, dir.path(), {"TOLVA_TODAY=2027-02-11"});
  ASSERT_EQ(undo.status, 0) << undo.err;
  for (size_t i = 0; i < january.size(); ++i)
    EXPECT_EQ(RunTolva(january[i], dir.path(), kLater).out, before[i]) << i << " after the undo";

  // February's cash receipts: the payments entered, the one posted by run 2
  // with what it paid, and taken back; the one too small to post waiting.
  const CommandResult feb = RunTolva(Period("cash-receipts", "2/1/27", "2/28/27"), dir.path(), kLater);
  ASSERT_EQ(feb.status, 0) << feb.err;
  EXPECT_EQ(Lines(feb.out),
      "                                 CASH RECEIPTS                        PAGE   1\n"
      " FROM  2/01/27 TO  2/28/27\n"
      " DATE     WHAT    RUN  NO.   PMT DATE DESCRIPTION      AMOUNT  CHANGED SINCE\n"
      "         PAID    DATE     REF      ITEM          AMOUNT    APPLIED       LEFT\n"
      " ==============================================================================\n"
      "  2/03/27 ENTERED      C0001  2/03/27 CHECK 102        143.32\n"
      "  2/03/27 ENTERED      C0001  2/03/27 CASH               0.07\n"
      " DAY  2/03/27   ENTERED     143.39   POSTED       0.00   UNDONE       0.00\n"
      "  2/10/27 POSTED  2    C0001  2/03/27 CHECK 102        143.32\n"
      "         DELETED  1/05/27 INV-1    SALE           21.71      21.71       0.00\n"
      "         DELETED  1/05/27 INV-2    SALE            0.70       0.70       0.00\n"
      "         DELETED  1/12/27 IMP-1    SALE           65.44      65.44       0.00\n"
      "         REDUCED  2/03/27 INV-4    SALE          143.32      55.47      87.85\n"
      " DAY  2/10/27   ENTERED       0.00   POSTED     143.32   UNDONE       0.00\n"
      "  2/11/27 UNDONE  2    C0001  2/03/27 CHECK 102        143.32\n"
      " DAY  2/11/27   ENTERED       0.00   POSTED       0.00   UNDONE     143.32\n"
      " PERIOD         ENTERED     143.39   POSTED     143.32   UNDONE     143.32\n");
}

// The clock set back: charges saved on January 25th and February 10th,
// then one on January 20th (a later entry with an earlier day). January's
// journal has both of its charges and not February's, February's only its
// own: a month is read from the least entry number of its days, which is
// neither the first of its days by date nor the first entry on or after
// its first day in the journal's order.
TEST(PeriodJournals, AClockSetBackLeavesEachChargeInTheMonthOfItsDay) {
  ScratchDir dir;
  const Days d;
  {
    Form form(dir.path(), d.jan5, "UPDACCTS");
    Add(form.f.ctx, Customer{.cusno = "C0001", .name = "SMITH CO"}.record());
  }
  for (const auto& [day, amount, ref] :
       {std::tuple{d.jan5, 87.15, "INV-1"}, std::tuple{d.jan25, 65.44, "INV-2"},
        std::tuple{d.feb10, 143.32, "INV-3"}, std::tuple{d.jan20, 0.07, "INV-4"}}) {
    Form form(dir.path(), day, "UPDCHGES");
    Add(form.f.ctx, Item("C0001", day, amount, ref));
  }
  for (const auto& [from, to, cents] : {std::tuple{"2027-01-15", "2027-01-31", 6551},
                                        std::tuple{"2027-02-01", "2027-02-28", 14332}}) {
    const CommandResult r =
        RunTolva(Period("sales-journal", from, to, "--csv"), dir.path(), kLater);
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(ColumnCents(r.out, "AMOUNT"), cents) << from << "\n" << r.out;
  }
}

TEST(PeriodJournals, BadInputIsAUsageError) {
  ScratchDir dir;
  TwoMonths(dir.path());
  const struct {
    std::vector<std::string> args;
    std::string err;
  } cases[] = {
      {Period("sales-journal", "2027-02-01", "2027-01-31"),
       "tolva: --from: the period's first day comes after its last (--to)\n"},
      {Period("cash-receipts", "1700-01-01", "2027-01-31"), "tolva: --from: "},
      {Period("cash-receipts", "2027-01-01", "2100-01-01"), "tolva: --to: "},
      {Period("cash-receipts", "2027-01-01", "2027-02-30"), "tolva: --to: "},
      {{"print", "sales-journal", "--from", "2027-01-01"}, "tolva: sales-journal needs --to\n"},
      {{"print", "daily", "--date", "2027-01-05", "--csv"}, "tolva: --csv does not apply to daily\n"},
      {{"print", "daily", "--date", "2027-01-05", "--from", "2027-01-01"},
       "tolva: --from does not apply to daily\n"},
      {{"print", "cash-receipts", "--from", "2027-01-01", "--to", "2027-01-31", "--csv", "--pdf",
        "x.pdf"},
       "tolva: --csv: writes CSV, not a PDF\n"},
  };
  for (const auto& c : cases) {
    const CommandResult r = RunTolva(c.args, dir.path(), kLater);
    EXPECT_EQ(r.status, 2) << c.args[1] << " " << r.err;
    EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(r.out, "");
  }
}

// A change another tool damaged: what could be read is shown, the note
// says what could not, and the exit status is 1.
TEST(PeriodJournals, ADamagedEntryIsSaidNeverTotalledAsIfRight) {
  ScratchDir dir;
  TwoMonths(dir.path());
  // January's first charge and first payment.
  for (const char* file : {"RECVABLE.DAT", "PAYMNTS.DAT "})
    RunSql(dir.path(), "JOURNAL.DAT",
           std::string("UPDATE CHANGES SET AFTER = CAST('damaged' AS BLOB) WHERE RECNO = "
                       "(SELECT min(RECNO) FROM CHANGES WHERE CAST(FILE AS TEXT) = '") +
               file + "')");
  for (const std::string printout : {"sales-journal", "cash-receipts"}) {
    SCOPED_TRACE(printout);
    for (const std::string form : {"-o", "--csv"}) {
      const CommandResult r = RunTolva(Period(printout, "2027-01-01", "2027-01-31", form),
                                       dir.path(), kLater);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, "tolva: " + printout +
                           ": 1 CHANGE(S) OF THE JOURNAL COULD NOT BE READ: THE TOTALS ARE NOT SURE\n");
      if (form == "-o") {
        EXPECT_NE(Lines(r.out).find(
                      "\n 1 CHANGE(S) OF THE JOURNAL COULD NOT BE READ: THE TOTALS ARE NOT SURE\n"),
                  std::string::npos)
            << r.out;
      }
    }
  }
}

}  // namespace
}  // namespace tolva::testing
