// The baseline of each report: a bare ordered read of the same records through
// SQLite (the same rows in the same order, read with the cheapest plan the
// files' indexes allow) into fixed-width lines, written to a file. No page
// headings or fill lines: what is left is the cost the data itself sets.
//
// The daily report has a second figure, "scan": the same read done the way
// the report itself reads, a pass over the whole file in account order that
// keeps the items of the day.
//
// Each baseline selects only the fields its report reads: a baseline that reads
// more than the report needs is slower than the work requires and makes
// the report look closer to it than it is.
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "bench/tolva_bench.h"
#include "bench/tolva_bench_lines.h"
#include "bench/tolva_bench_sqlite.h"
#include "tools/datagen.h"

namespace tolva::bench {
namespace {

constexpr const char* kAllItems =
    "SELECT CUSNO, ACCT, DATE, REF, DESC, AMOUNT FROM main.RECVABLE "
    "ORDER BY CUSNO, DATE, RECNO";
// What the summary and the aging printout read of every item.
constexpr const char* kSummaryItems =
    "SELECT CUSNO, ACCT, DATE, AMOUNT FROM main.RECVABLE ORDER BY CUSNO, DATE, RECNO";

void Daily(sqlite3* db, Lines& out) {
  Stmt s(db, "SELECT CUSNO, ACCT, REF, DESC, AMOUNT FROM main.RECVABLE WHERE DATE = ?1 "
             "ORDER BY CUSNO, RECNO");
  s.BindInt(1, datagen::LastItemDay());
  double total = 0;
  while (s.Row()) {
    out.New().Text(2, 5, s.Text(0)).Text(10, 25, s.Text(1)).Text(39, 8, s.Text(2));
    out.Text(51, 14, s.Text(3)).Amount(69, 11, s.Real(4)).End(79);
    total += s.Real(4);
  }
  out.Blank();
  out.New().Text(43, 12, "* * *  TOTAL").Amount(65, 15, total, true).End(79);
}

void DailyByScan(sqlite3* db, Lines& out) {
  Stmt s(db, kAllItems);
  const int32_t day = datagen::LastItemDay();
  double total = 0;
  while (s.Row()) {
    if (s.Int(2) != day) continue;
    out.New().Text(2, 5, s.Text(0)).Text(10, 25, s.Text(1)).Text(39, 8, s.Text(3));
    out.Text(51, 14, s.Text(4)).Amount(69, 11, s.Real(5)).End(79);
    total += s.Real(5);
  }
  out.Blank();
  out.New().Text(43, 12, "* * *  TOTAL").Amount(65, 15, total, true).End(79);
}

// Both period reports: a heading per customer, [its items,] its total. The
// summary prints only a customer's number, name and total: it reads those
// three fields and the date of the key it reads by, nothing else.
void Period(sqlite3* db, Lines& out, bool detailed) {
  Stmt s(db, detailed ? kAllItems : kSummaryItems);
  const int amount = detailed ? 5 : 3;
  std::string group;
  double account = 0, period = 0;
  auto total = [&] {
    if (detailed) {
      out.New().Text(44, 20, "* * *  ACCOUNT TOTAL").Amount(66, 14, account, true).End(79);
    } else {
      out.New().Text(39, 12, "* * *  TOTAL").Amount(62, 15, account, true).End(76);
    }
    out.Blank();
  };
  while (s.Row()) {
    if (s.Text(0) != group) {
      if (!group.empty()) total();
      group = s.Text(0);
      account = 0;
      if (detailed) {
        out.New().Text(2, 5, group).Text(12, 25, s.Text(1)).End(36);
      } else {
        out.New().Text(5, 5, group).Text(15, 25, s.Text(1)).End(39);
      }
    }
    if (detailed) {
      out.New().Date(7, static_cast<int32_t>(s.Int(2))).Text(19, 8, s.Text(3));
      out.Text(31, 14, s.Text(4)).Amount(69, 11, s.Real(5)).End(79);
    } else {
      out.Return();  // the summary's detail: a CR for every item, as it prints
    }
    account += s.Real(amount);
    period += s.Real(amount);
  }
  if (!group.empty()) total();
  out.New().Text(44, 19, "* * *  PERIOD TOTAL").Amount(65, 15, period, true).End(79);
}

// The aging printout: per customer, the items up to the as-of date summed
// in cents into the columns of their age (30, 60, 90 days), a line for
// each customer whose items do not sum to zero, the column totals.
void Aging(sqlite3* db, Lines& out) {
  constexpr int kLimits[] = {30, 60, 90};
  constexpr int kColumns = 5;
  Stmt s(db, kSummaryItems);
  const int32_t as_of = datagen::Today();
  std::string group, name;
  std::array<long long, kColumns> line{}, totals{};
  long long later = 0;
  auto finish = [&] {
    if (group.empty() || line[kColumns - 1] == 0) return;
    out.New().Text(2, 5, group).Text(8, 18, name);
    for (int i = 0; i < kColumns; ++i) {
      out.Amount(27 + i * 11, 10, static_cast<double>(line[i]) / 100);
      totals[i] += line[i];
    }
    out.End(80);
  };
  while (s.Row()) {
    if (s.Text(0) != group) {
      finish();
      group = s.Text(0);
      name = s.Text(1);
      line = {};
    }
    const int64_t day = s.Int(2);
    if (day > as_of) {
      ++later;
      continue;
    }
    int column = 3;
    for (int i = 0; i < 3 && day != 0; ++i)
      if (as_of - day <= kLimits[i]) {
        column = i;
        break;
      }
    const long long cents = std::llround(s.Real(3) * 100);
    line[column] += cents;
    line[kColumns - 1] += cents;
  }
  finish();
  out.Blank();
  out.New().Text(8, 13, "* * *  TOTALS");
  for (int i = 0; i < kColumns; ++i) out.Amount(27 + i * 11, 10, static_cast<double>(totals[i]) / 100);
  out.End(80);
  out.Blank();
  out.New().Whole(8, 10, later).End(79);
}

void Payments(sqlite3* db, Lines& out) {
  Stmt s(db, "SELECT DATE, CUSNO, PMTACCT, DESC, PMTAMT FROM pay.PAYMNTS "
             "ORDER BY CUSNO, DATE, RECNO");
  double total = 0;
  while (s.Row()) {
    out.New().Date(2, static_cast<int32_t>(s.Int(0))).Text(13, 5, s.Text(1));
    out.Text(23, 25, s.Text(2)).Text(51, 14, s.Text(3)).Amount(69, 11, s.Real(4)).End(79);
    total += s.Real(4);
  }
  out.New().Text(42, 12, "* * *  TOTAL").Amount(66, 14, total).End(79);
}

void Phone(Lines& out, int col, long long phone) {
  char b[24];
  std::snprintf(b, sizeof b, "(%03lld)%03lld-%04lld", phone / 10000000 % 1000,
                phone / 10000 % 1000, phone % 10000);
  out.Text(col, 13, b);
}

void Accounts(sqlite3* db, Lines& out) {
  Stmt s(db, "SELECT CUSNO, NAME, ADDR2, ADDR1, PHONE, LABELS, CONTACTS FROM cus.CUSTMERS "
             "ORDER BY CUSNO");
  long long n = 0;
  while (s.Row()) {
    out.New().Text(2, 5, s.Text(0)).Text(9, 25, s.Text(1)).Text(36, 35, s.Text(2)).End(70);
    out.New().Text(9, 25, s.Text(3));
    Phone(out, 36, s.Int(4));
    out.Text(51, 1, s.Text(5)).Text(55, 25, s.Text(6)).End(79);
    out.Blank();
    ++n;
  }
  out.New().Text(6, 25, "* * *  NUMBER OF ACCOUNTS").Whole(34, 7, n).End(40);
}

void Labels(sqlite3* db, Lines& out) {
  Stmt s(db, "SELECT NAME, ADDR1, ADDR2 FROM cus.CUSTMERS WHERE LABELS = ?1 ORDER BY CUSNO");
  s.BindBlob(1, "Y");
  while (s.Row()) {
    out.New().Text(3, 25, s.Text(0)).End(27);
    out.New().Text(3, 25, s.Text(1)).End(27);
    out.New().Text(3, 35, s.Text(2)).End(37);
    out.Blank();
    out.Blank();
    out.Blank();
  }
}

void Formats(sqlite3* db, Lines& out) {
  Stmt s(db, "SELECT CONO, FORMDSC, NAME, PHON, ADDR1, ADDR2, TOPCOMNT, BOTCOMNT "
             "FROM con.CONAME ORDER BY CONO");
  while (s.Row()) {
    out.New().Text(2, 2, s.Text(0)).Text(7, 20, s.Text(1)).Text(29, 40, s.Text(2)).End(68);
    out.New().Text(7, 20, s.Text(3)).Text(29, 40, s.Text(4)).End(68);
    out.New().Text(29, 40, s.Text(5)).End(68);
    out.New().Text(7, 70, s.Text(6)).End(76);
    out.New().Text(7, 70, s.Text(7)).End(76);
    out.Blank();
  }
}

// Both statement runs: per customer with items up to the last date, the
// address found by the customer number (by the account name when the
// number has no account), the items and the total; the letter
// size adds the letterhead of format 01 to every statement.
void Statements(sqlite3* db, Lines& out, bool letterhead) {
  Stmt head(db, "SELECT FORMDSC, NAME, ADDR1, ADDR2, PHON, TOPCOMNT, BOTCOMNT "
                "FROM con.CONAME WHERE CONO = ?1");
  std::vector<std::string> letter;
  head.BindBlob(1, "01");
  if (head.Row())
    for (int c = 0; c < 7; ++c) letter.emplace_back(head.Text(c));
  head.Reset();
  Stmt by_number(db, "SELECT NAME, ADDR1, ADDR2 FROM cus.CUSTMERS WHERE CUSNO = ?1");
  Stmt by_name(db, "SELECT NAME, ADDR1, ADDR2 FROM cus.CUSTMERS WHERE NAME = ?1");
  Stmt s(db, "SELECT CUSNO, ACCT, DATE, REF, DESC, AMOUNT FROM main.RECVABLE WHERE DATE <= ?1 "
             "ORDER BY CUSNO, DATE, RECNO");
  s.BindInt(1, datagen::LastItemDay());
  std::string group;
  double total = 0;
  auto end_statement = [&] {
    out.New().Text(48, 5, "TOTAL").Amount(65, 15, total).End(79);
    if (letterhead && letter.size() == 7) out.New().Text(5, 70, letter[6]).End(74);
  };
  while (s.Row()) {
    if (s.Text(0) != group) {
      if (!group.empty()) end_statement();
      group = s.Text(0);
      total = 0;
      if (letterhead && letter.size() == 7) {
        out.New().Text(30, 20, letter[0]).End(49);
        for (int c = 1; c < 4; ++c) out.New().Text(20, 40, letter[c]).End(59);
        out.New().Text(30, 20, letter[4]).End(49);
        out.New().Text(5, 70, letter[5]).End(74);
      }
      by_number.BindBlob(1, group);
      by_name.BindBlob(1, s.Text(1));
      const bool by_no = by_number.Row();
      Stmt& customer = by_no ? by_number : by_name;
      const bool found = by_no || by_name.Row();
      out.New().Text(70, 5, group).End(74);
      out.New().Text(13, 25, found ? customer.Text(0) : "").End(37);
      out.New().Text(13, 25, found ? customer.Text(1) : "").End(37);
      out.New().Text(13, 35, found ? customer.Text(2) : "").Text(60, 15, kStatementDate).End(74);
      by_number.Reset();
      by_name.Reset();
    }
    out.New().Date(2, static_cast<int32_t>(s.Int(2))).Text(14, 8, s.Text(3));
    out.Text(26, 14, s.Text(4)).Amount(69, 11, s.Real(5)).End(79);
    total += s.Real(5);
  }
  if (!group.empty()) end_statement();
}

using Baseline = void (*)(sqlite3*, Lines&);

Baseline Find(const std::string& name) {
  static constexpr struct {
    const char* name;
    Baseline baseline;
  } kAll[] = {
      {"DALYRPTPR", Daily},
      {"DALYRPTPR/scan", DailyByScan},
      {"DETPRDPRNT", [](sqlite3* db, Lines& o) { Period(db, o, true); }},
      {"SUMPRDPRNT", [](sqlite3* db, Lines& o) { Period(db, o, false); }},
      {"PMTLIST", Payments},
      {"LSTACCTS", Accounts},
      {"PRTLABELS", Labels},
      {"CONAMLIST", Formats},
      {"PRSMSTMTS", [](sqlite3* db, Lines& o) { Statements(db, o, false); }},
      {"LTRSIZSTMT", [](sqlite3* db, Lines& o) { Statements(db, o, true); }},
      {"PrintAging", Aging},
  };
  for (const auto& f : kAll)
    if (name == f.name) return f.baseline;
  return nullptr;
}

double TimeBaseline(const JobArgs& a, Db& db, const std::string& name, uintmax_t* bytes) {
  const Baseline baseline = Find(name);
  const std::string out = a.work + "/" + name.substr(0, name.find('/')) + ".baseline";
  std::vector<double> seconds;
  for (int rep = 0; rep < a.reps; ++rep) {
    std::filesystem::remove(out);
    const Clock::time_point start = Clock::now();
    {
      Lines lines(out);
      baseline(db.get(), lines);
    }
    seconds.push_back(SecondsSince(start));
    *bytes = std::filesystem::file_size(out);
  }
  return Best(seconds);
}

}  // namespace

int ReportBaselineJob(const JobArgs& a) {
  if (Find(a.what) == nullptr) {
    std::fprintf(stderr, "no baseline for %s\n", a.what.c_str());
    return 2;
  }
  Db db(a.dir + "/RECVABLE.DAT", true);
  db.Attach(a.dir + "/CUSTMERS.DAT", "cus");
  db.Attach(a.dir + "/PAYMNTS.DAT", "pay");
  db.Attach(a.dir + "/CONAME.DAT", "con");
  uintmax_t bytes = 0;
  Emit("seconds", TimeBaseline(a, db, a.what, &bytes));
  Emit("bytes", static_cast<double>(bytes));
  if (a.what == "DALYRPTPR") Emit("scan_seconds", TimeBaseline(a, db, "DALYRPTPR/scan", &bytes));
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
