// The export command: CSV that an independent reader (libcsv) takes back to
// the records' values (quoting, code-page characters as UTF-8, trailing
// blanks removed, ISO dates, amounts with two decimals), JSON lines with the
// same values, and a journal whose balances are the summary report's.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "commands/command_test_util.h"
#include "reports/reports.h"

namespace tolva::testing {
namespace {

using Records = std::vector<std::vector<std::string>>;

// Returns the parsed rows with the header at index 0. The checks here do not stop the caller, so a
// failed export goes on with whatever rows were parsed.
Records ExportCsv(const std::string& dir, const std::string& file) {
  const CommandResult r = RunTolva({"export", file}, dir);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  bool ok = false;
  Records records = ParseCsv(r.out, &ok);
  EXPECT_TRUE(ok) << r.out;
  return records;
}

TEST(Export, CsvGivesTheRecordsValuesBack) {
  PrintWorld world;
  AddSampleRecords(world);
  // `records` counts without the header; `first` is the record that comes first in the export's
  // order, field by field.
  struct Case {
    const char* file;
    size_t records;
    std::vector<std::string> first;
  };
  const Case cases[] = {
      {"customers", 3,
       {"CAF\xC3\xA9 ROYAL", "C0001", "12 MAIN ST", "SPRINGFIELD, IL 62701", "2175550100",
        "JO \"BOSS\" SMITH", "Y", "N"}},
      {"RECVABLE.DAT", 9,
       {"1989-10-18", "CAF\xC3\xA9 ROYAL", "C0001", "CR-1", "RETURN", "-12.34"}},
      {"payments", 2, {"1989-12-31", "CAF\xC3\xA9 ROYAL", "C0001", "CHECK 101", "50.05"}},
      {"descriptions", 2, {"PARTS, MISC"}},
      {"formats", 2,
       {"01", "PLAIN", "ACME SUPPLY COMPANY", "100 INDUSTRIAL PARKWAY", "SPRINGFIELD IL 62701",
        "(217) 555-0199", "THANK YOU FOR YOUR BUSINESS", "PAYMENT DUE WITHIN 30 DAYS", ""}},
  };
  for (const Case& c : cases) {
    const Records records = ExportCsv(world.dir, c.file);
    // One row more than the records, for the header. This check must stop the test, since
    // records[1] is read below.
    ASSERT_EQ(records.size(), c.records + 1) << c.file;
    for (const auto& record : records) EXPECT_EQ(record.size(), c.first.size()) << c.file;
    EXPECT_EQ(records[1], c.first) << c.file;
  }
  // The header names the fields as the layout declares them.
  EXPECT_EQ(ExportCsv(world.dir, "payments")[0],
            (std::vector<std::string>{"DATE", "PMTACCT", "CUSNO", "DESC", "PMTAMT"}));
  // A blank telephone is an empty field; amounts keep their cents.
  const Records customers = ExportCsv(world.dir, "customers");
  // Index 0 is the header, so this is the second customer; column 4 is the telephone.
  EXPECT_EQ(customers[2][4], "");
  std::vector<std::string> amounts;
  // Column 5 is the amount, and the header row is taken too, which is why the expected list starts
  // with the field's name.
  for (const auto& r : ExportCsv(world.dir, "receivables")) amounts.push_back(r[5]);
  EXPECT_EQ(amounts, (std::vector<std::string>{"AMOUNT", "-12.34", "0.07", "33.33", "89.95",
                                                "500.00", "143.32", "1234.56", "25.10",
                                                "-25.10"}));
}

// Exports each file both ways and walks the two outputs side by side, taking the CSV as the
// expected values and its header as the expected names and order.
TEST(Export, JsonLinesHoldTheSameValuesAsTheCsv) {
  PrintWorld world;
  AddSampleRecords(world);
  for (const char* file : {"customers", "receivables", "payments", "descriptions", "formats"}) {
    const Records csv = ExportCsv(world.dir, file);
    const CommandResult r = RunTolva({"export", file, "--json"}, world.dir);
    ASSERT_EQ(r.status, 0) << r.err;
    std::istringstream lines(r.out);
    std::string line;
    // Starts at 1 to pair the first JSON line with the first CSV row after the header.
    size_t row = 1;
    for (; std::getline(lines, line); ++row) {
      // The ordered kind keeps the members as written; the library's plain object would sort the
      // names and hide a wrong order.
      const nlohmann::ordered_json object = nlohmann::ordered_json::parse(line);
      ASSERT_LT(row, csv.size());
      size_t col = 0;
      for (const auto& [name, value] : object.items()) {
        EXPECT_EQ(name, csv[0][col]);
        if (value.is_number()) {
          // Compared as whole cents, because a double cannot hold an amount such as 0.07 exactly.
          // Telephone numbers pass through the same comparison.
          EXPECT_EQ(std::llround(value.get<double>() * 100),
                    std::llround(std::stod(csv[row][col]) * 100))
              << file << " " << name;
        } else {
          // A null in the JSON stands for an empty field in the CSV.
          EXPECT_EQ(value.is_null() ? "" : value.get<std::string>(), csv[row][col])
              << file << " " << name;
        }
        ++col;
      }
      EXPECT_EQ(col, csv[0].size());
    }
    // After the last line `row` is one past the last record, so equality shows that no record is
    // missing from the JSON.
    EXPECT_EQ(row, csv.size()) << file;
  }
  // Amounts are written with their two decimals.
  const CommandResult r = RunTolva({"export", "receivables", "--json"}, world.dir);
  // Searched in the raw text, because a parsed number no longer shows whether it was written
  // 500.00 or 500.0.
  EXPECT_NE(r.out.find("\"AMOUNT\":500.00}"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"AMOUNT\":0.07}"), std::string::npos) << r.out;
}

// A plain reading of the journal: every transaction's postings, the one
// without an amount taking the balance; the sum of each account.
std::map<std::string, int64_t> JournalBalances(const std::string& journal, bool* balanced) {
  std::map<std::string, int64_t> balances;
  *balanced = true;
  std::istringstream in(journal);
  std::string line, open_account;
  int64_t open_sum = 0;
  // Settles the transaction just read: the account without an amount gets the negative of the
  // other postings' sum, so a posting of -12.34 gives it +12.34. With no such account the sum
  // itself must be 0.
  auto close = [&] {
    if (!open_account.empty()) balances[open_account] -= open_sum;
    else if (open_sum != 0) *balanced = false;
    open_account.clear();
    open_sum = 0;
  };
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == ';') continue;
    // A line that is not indented starts a new transaction, so the one before it is complete.
    if (line[0] != ' ') {
      close();
      continue;
    }
    const size_t start = line.find_first_not_of(' ');
    if (line[start] == ';') continue;
    // Two blanks end the account name; a single blank belongs to it, as in "Payments waiting".
    const size_t gap = line.find("  ", start);
    const std::string account = line.substr(start, gap == std::string::npos ? gap : gap - start);
    if (gap == std::string::npos) {
      // Only one posting in a transaction may leave its amount out, or the balance could not be
      // shared between them.
      if (!open_account.empty()) *balanced = false;
      open_account = account;
      continue;
    }
    const std::string amount = line.substr(line.find_first_not_of(' ', gap));
    const size_t point = amount.find('.');
    int64_t cents = std::stoll(amount.substr(0, point)) * 100;
    const int64_t fraction = std::stoll(amount.substr(point + 1));
    // The sign is taken from the text, since a whole part of "-0" reads as 0: -0.07 gives 0 and
    // then -7 cents.
    cents += amount[0] == '-' ? -fraction : fraction;
    balances[account] += cents;
    open_sum += cents;
  }
  // The last transaction has no later one to settle it.
  close();
  return balances;
}

// Compares the journal's account sums with totals worked out by hand and with the report's printed
// total, so that the two ways of adding up the same records cannot drift apart.
TEST(Export, TheJournalsBalancesAreTheSummaryReportsTotals) {
  PrintWorld world;
  AddSampleRecords(world);
  const CommandResult r = RunTolva({"export", "--ledger"}, world.dir);
  ASSERT_EQ(r.status, 0) << r.err;
  bool balanced = false;
  const auto balances = JournalBalances(r.out, &balanced);
  EXPECT_TRUE(balanced);
  // The summary report: C0001 111.01 + 500.00 (every item, whatever its
  // date), C0002 1377.88, C0003 0.00.
  SUMPRDPRNT(world.ctx);
  EXPECT_NE(world.printed().find("1,988.89"), std::string::npos);  // the period total
  // In cents. The opening balances take the other side of every posting, here -193877, so all the
  // accounts together come to 0.
  const std::map<std::string, int64_t> expected = {
      {"Assets:Receivables:C0001", 61101},
      {"Assets:Receivables:C0002", 137788},
      {"Assets:Receivables:C0003", 0},
      {"Liabilities:Payments waiting:C0001", -5005},
      {"Liabilities:Payments waiting:C0002", -7},
      {"Equity:Opening balances", -61101 - 137788 + 5005 + 7},
  };
  EXPECT_EQ(balances, expected);
  // Looked for as text, because JournalBalances skips the dates, names and notes.
  EXPECT_NE(r.out.find("1989-10-18 CAF\xC3\xA9 ROYAL\n    ; CR-1 RETURN\n"
                       "    Assets:Receivables:C0001  -12.34\n"),
            std::string::npos)
      << r.out;
}

// A string holding a NUL byte (stored by another tool) has no text a CSV or
// JSON reader would give back: the export names the record and writes no
// file, instead of writing a blank in its place.
TEST(Export, ARecordNoTextCanCarryIsNamedAndNothingIsWritten) {
  const ScratchDir dir_scratch, out;
  const std::string dir = dir_scratch.path().string();
  FillSampleFolder(dir);
  RunSql(dir, "CUSTMERS.DAT",
         "UPDATE CUSTMERS SET CONTACTS = X'4A4F00" + [] {
           std::string blanks;
           for (int i = 0; i < 22; ++i) blanks += "20";
           return blanks;
         }() + "' WHERE RECNO = 2");
  for (const char* format : {"--csv", "--json"}) {
    const CommandResult r = RunTolva({"export", "customers", format, "-o", out.Path("c.txt")}, dir);
    EXPECT_EQ(r.status, 1) << format;
    EXPECT_EQ(r.err, "tolva: CUSTMERS.DAT: record 2: CONTACTS holds a NUL byte, which no CSV or "
                     "JSON file can carry; nothing exported\n");
    EXPECT_FALSE(std::filesystem::exists(out.Path("c.txt"))) << format;
  }
  // The other files are written as ever.
  EXPECT_EQ(RunTolva({"export", "receivables", "-o", out.Path("r.csv")}, dir).status, 0);
}

}  // namespace
}  // namespace tolva::testing
