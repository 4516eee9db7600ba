// The aging command and its printout: the figures against a table worked
// out by hand (arbitrary cents, credits, ages on the limits, items after
// the as-of date, an account that sums to zero), the totals against the
// summary report's, and the command's CSV and printout against the same
// figures.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "base/day_number.h"
#include "commands/command_test_util.h"
#include "reports/aging.h"
#include "reports/reports.h"

namespace tolva::testing {
namespace {

using Cents = std::array<int64_t, kAgingColumns>;

// Keyed by customer number, so a test compares whole maps and fails on a missing or unexpected
// customer as well as on a wrong figure. A second line for the same customer would replace the
// first.
std::map<std::string, Cents> Lines(Context& ctx, const AgingRequest& request,
                                   AgingSummary* summary = nullptr) {
  std::map<std::string, Cents> lines;
  AgingSummary s = AgeReceivables(ctx, request, [&](const AgingLine& line) {
    lines[line.cusno.str()] = line.cents;
  });
  if (summary) *summary = s;
  return lines;
}

TEST(Aging, SumsEachCustomersItemsIntoTheColumnsOfTheirAge) {
  PrintWorld world;
  AddSampleRecords(world);
  struct Case {
    std::array<int, kAgingLimits> limits;
    std::map<std::string, Cents> lines;
    Cents totals;
  };
  // A limit belongs to the column it closes. With 30, 60, 90 the item aged 30 is still current,
  // 89.95 + 33.33 = 123.28, and the one aged 90 is in the third column. With 0, 31, 89 the items
  // aged 30 and 31 share the second, 33.33 + 0.07 = 33.40, and those aged 90 and 91 share the
  // last.
  const Case cases[] = {
      // Ages: 89.95 0 days, 33.33 30, 0.07 31, -12.34 75 (C0001); 1234.56
      // 90, 143.32 91 (C0002); C0003 sums to zero; 500.00 is after the day.
      {{30, 60, 90},
       {{"C0001", {12328, 7, -1234, 0, 11101}}, {"C0002", {0, 0, 123456, 14332, 137788}}},
       {12328, 7, 122222, 14332, 148889}},
      {{0, 31, 89},
       {{"C0001", {8995, 3340, -1234, 0, 11101}}, {"C0002", {0, 0, 0, 137788, 137788}}},
       {8995, 3340, -1234, 137788, 148889}},
  };
  for (const Case& c : cases) {
    AgingSummary summary;
    const auto lines = Lines(world.ctx, {.as_of = kTestToday, .limits = c.limits}, &summary);
    EXPECT_EQ(lines, c.lines) << c.limits[0];
    EXPECT_EQ(summary.cents, c.totals) << c.limits[0];
    // C0003 has items but sums to zero, so it is not counted either.
    EXPECT_EQ(summary.customers, 2);
    EXPECT_EQ(summary.later_items, 1);
  }
}

// The summary report's per-customer totals, read off its printed lines.
std::map<std::string, int64_t> SummaryTotals(const std::string& printed) {
  std::map<std::string, int64_t> totals;
  std::string cusno;
  size_t at = 0;
  while (at < printed.size()) {
    size_t end = printed.find('\n', at);
    if (end == std::string::npos) end = printed.size();
    std::string line = printed.substr(at, end - at);
    at = end + 1;
    std::erase(line, '\r');
    // A total is taken only while a customer is pending. Clearing cusno afterwards keeps a later
    // total line, with no customer line before it, from overwriting this one.
    if (line.find("* * *  TOTAL") != std::string::npos && !cusno.empty()) {
      // Keeping only the digits gives whole cents without going through a double: 1234.56 becomes
      // 123456. A minus anywhere in the line makes the total a credit.
      std::string digits;
      for (char ch : line.substr(line.find("TOTAL") + 5))
        if (isdigit(static_cast<unsigned char>(ch))) digits += ch;
      int64_t cents = std::stoll(digits);
      if (line.find('-') != std::string::npos) cents = -cents;
      totals[cusno] = cents;
      cusno.clear();
    } else if (line.size() > 9 && line.substr(0, 4) == "    " && line[4] != ' ' &&
               line.find("NO.") == std::string::npos && line.find('=') == std::string::npos) {
      cusno = line.substr(4, 5);
    }
  }
  return totals;
}

TEST(Aging, TotalsEqualTheSummaryReportsForTheSameItems) {
  PrintWorld world;
  AddSampleRecords(world);
  // More customers and items, with cents a double does not hold exactly.
  world.ctx.files.BeginUnit();
  const double amounts[] = {89.95, 33.33, 0.07, 143.32, -19.99, 1000.01, 0.10, -0.07};
  // Customer i gets amounts i and i + 3, counted modulo 8. For i = 7, 15, 23, 31 and 39 these are
  // -0.07 and 0.07, which cancel, so 35 of the 40 have a balance.
  for (int i = 0; i < 40; ++i) {
    const std::string cusno = Numbered('D', i);
    world.AddCharge(cusno, "CUSTOMER " + cusno, kTestToday - i * 7, amounts[i % 8]);
    world.AddCharge(cusno, "CUSTOMER " + cusno, kTestToday - i * 13, amounts[(i + 3) % 8]);
  }
  world.ctx.files.CommitUnit();
  SUMPRDPRNT(world.ctx);
  std::map<std::string, int64_t> expected;
  // Zero totals are dropped because the aging gives no line for a customer that sums to zero.
  for (const auto& [cusno, cents] : SummaryTotals(world.printed()))
    if (cents != 0) expected[cusno] = cents;
  // Two empty maps would compare equal, so this makes sure the printed totals were really found.
  ASSERT_GT(expected.size(), 30u);

  // As of kLastDay no item is left out as later, which matches a summary run without a date.
  std::map<std::string, int64_t> aged;
  for (const auto& [cusno, cents] : Lines(world.ctx, {.as_of = kLastDay}))
    aged[cusno] = cents[kAgingColumns - 1];
  EXPECT_EQ(aged, expected);
}

TEST(Aging, TheCommandsCsvAndPrintoutShowTheSameFigures) {
  PrintWorld world;
  AddSampleRecords(world);
  const CommandResult csv = RunTolva({"aging", "--csv", "--as-of", "1/1/90"}, world.dir);
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(csv.err, "");
  bool ok = false;
  const auto records = ParseCsv(csv.out, &ok);
  ASSERT_TRUE(ok);
  const std::vector<std::vector<std::string>> expected = {
      {"CUSNO", "NAME", "CURRENT", "31-60", "61-90", "OVER 90", "TOTAL"},
      {"C0001", "CAF\xC3\xA9 ROYAL", "123.28", "0.07", "-12.34", "0.00", "111.01"},
      {"C0002", "NORTH HARDWARE", "0.00", "0.00", "1234.56", "143.32", "1377.88"},
  };
  EXPECT_EQ(records, expected);

  // Today (TOLVA_TODAY) is the default as-of day.
  const CommandResult printed = RunTolva({"aging", "-o", "-"}, world.dir);
  ASSERT_EQ(printed.status, 0) << printed.err;
  PrintAging(world.ctx, {.as_of = kTestToday});
  EXPECT_TRUE(SameStream(world.printed(), printed.out));
}

TEST(Aging, ThePrintoutHasHeadingsLinesTotalsAndTheNote) {
  PrintWorld world;
  AddSampleRecords(world);
  world.ctx.files.BeginUnit();
  for (int i = 0; i < 70; ++i) world.AddCharge(Numbered('E', i), "FILLER", kTestToday - 40, 1.01);
  PrintAging(world.ctx, {.as_of = kTestToday, .limits = {10, 20, 30}});
  const std::string& out = world.printed();
  // C0001's 12.27- over 30 days is a credit of 12.34 and a charge of 0.07.
  const std::string expected_lines[] = {
      Row({{22, "RECEIVABLES BY AGE AS OF  1/01/90"}, {71, "PAGE   1"}}),
      Row({{2, "NO.   NAME"}, {27, Right("CURRENT", 10)}, {38, Right("11-20", 10)},
           {49, Right("21-30", 10)}, {60, Right("OVER 30", 10)}, {71, Right("TOTAL", 10)}}),
      Row({{2, "C0001"}, {8, "CAF\x82 ROYAL"}, {27, "    89.95 "}, {38, "     0.00 "},
           {49, "    33.33 "}, {60, "    12.27-"}, {71, "   111.01 "}}),
      "PAGE   2",
      Row({{8, "* * *  TOTALS"}, {27, "    89.95 "}, {38, "     0.00 "}, {49, "    33.33 "},
           {60, "  1436.31 "}, {71, "  1559.59 "}}),
      Row({{8, "1 ITEM DATED AFTER  1/01/90 LEFT OUT"}}),
  };
  for (const std::string& line : expected_lines)
    EXPECT_NE(out.find(line), std::string::npos) << Visible(line) << "\nin\n" << Visible(out);
}

// Sums beyond what a column of ten holds (999,999.99) print in the wide
// form, every figure exact to the cent beside its heading, where they once
// printed as asterisks; the lines that fit stay as they were.
TEST(Aging, ALineOrTotalBeyondItsColumnsPrintsInTheWideForm) {
  PrintWorld world;
  AddSampleRecords(world);
  world.ctx.files.BeginUnit();
  // 150 charges of the field's most, 9,999,999.99, and 1,234,567.89 over 90
  // days, less a credit of 0.07.
  for (int i = 0; i < 150; ++i)
    world.AddCharge("D0001", "BIG ACCOUNT", kTestToday - 5, 9999999.99, "B" + std::to_string(i));
  world.AddCharge("D0001", "BIG ACCOUNT", kTestToday - 100, 1234567.89, "OLD");
  world.AddCharge("D0001", "BIG ACCOUNT", kTestToday - 100, -0.07, "CR");
  world.ctx.files.CommitUnit();
  const CommandResult r = RunTolva({"aging", "-o", "-"}, world.dir);
  ASSERT_EQ(r.status, 0) << r.err;
  // Each block's lines as printed: 80 columns, LF CR between them.
  auto block = [](std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& line : lines)
      out += (out.empty() ? "" : "\n\r") + line + std::string(80 - line.size(), ' ');
    return out + "\n";
  };
  const std::string blocks[] = {
      block({Row({{2, "D0001"}, {8, "BIG ACCOUNT"}}),
             Row({{38, "CURRENT"}, {60, "       1499999998.50 "}}),
             Row({{38, "31-60"}, {60, "                0.00 "}}),
             Row({{38, "61-90"}, {60, "                0.00 "}}),
             Row({{38, "OVER 90"}, {60, "          1234567.82 "}}),
             Row({{38, "TOTAL"}, {60, "       1501234566.32 "}})}),
      block({Row({{8, "* * *  TOTALS"}}),
             Row({{38, "CURRENT"}, {60, "       1500000121.78 "}}),
             Row({{38, "31-60"}, {60, "                0.07 "}}),
             Row({{38, "61-90"}, {60, "             1222.22 "}}),
             Row({{38, "OVER 90"}, {60, "          1234711.14 "}}),
             Row({{38, "TOTAL"}, {60, "       1501236055.21 "}})}),
  };
  for (const std::string& b : blocks)
    EXPECT_NE(r.out.find(b), std::string::npos) << Visible(b) << "\nin\n" << Visible(r.out);
  EXPECT_EQ(r.out.find('*', r.out.find("* * *  TOTALS") + 5), std::string::npos)
      << "no figure of asterisks\n" << Visible(r.out);
  // The customers whose figures fit keep their line of columns.
  EXPECT_NE(r.out.find(Row({{2, "C0001"}, {8, "CAF\x82 ROYAL"}, {27, "   123.28 "},
                            {38, "     0.07 "}, {49, "    12.34-"}, {60, "     0.00 "},
                            {71, "   111.01 "}})),
            std::string::npos)
      << r.out;
}

}  // namespace
}  // namespace tolva::testing
