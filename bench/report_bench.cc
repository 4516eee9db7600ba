// The cost of every report and statement run over large files, beside its
// baseline: a bare ordered read of the same records through SQLite into
// fixed-width lines written to a file, measured in the same run.
//
// Fills the five files with N open items (about one customer per 50 items,
// one payment entry per 10, three company formats) through the record
// layer in one unit, then runs each print procedure to a printer file and
// prints its time, the baseline's time and their ratio.
//
//   tolva_report_bench            10 000 and 1 000 000 open items
//   tolva_report_bench N ...      the sizes given
//   tolva_report_bench --smoke    1 000 open items
#include <sqlite3.h>
#include <stdlib.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "accounts/accounts.h"
#include "base/day_number.h"
#include "context/context.h"
#include "printers/printer_file.h"
#include "reports/reports.h"
#include "testing/fake_platform.h"
#include "testing/files_context.h"
#include "testing/scratch_dir.h"

namespace tolva {
namespace {

using Clock = std::chrono::steady_clock;

// Wall time of one call of the job on a clock that never runs backwards, so a change of the system
// time can't distort a figure.
double Seconds(const std::function<void()>& job) {
  const Clock::time_point start = Clock::now();
  job();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

const char* const kDescriptions[] = {"SERVICE", "PARTS", "LABOR", "RENTAL", "FREIGHT"};
const int32_t kFirstDay = DayNumber(1988, 1, 1);
// 1988 is a leap year, so 1095 days run from 1 January 1988 to 30 December 1990, the day before
// the date Measure gives the platform.
constexpr int kDays = 3 * 365;

// Deterministic files of `items` open items.
void Generate(Context& ctx, int items) {
  // The seed is fixed and the draws are made in a fixed order, so equal sizes give equal files. An
  // added or moved rng() call changes every item after it.
  std::mt19937 rng(1988);
  // At least one, since the item loop takes a remainder by this count. 10 000 items give 200
  // customers.
  const int customers = std::max(1, items / 50);
  auto cusno = [](int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%05d", i);
    return std::string(buf);
  };
  auto name = [&](int i) { return "CUSTOMER " + cusno(i); };
  ctx.files.BeginUnit();
  for (int i = 0; i < customers; ++i) {
    ctx.CUS = CusRecord{};
    ctx.CUS.CUSNO = cusno(i);
    ctx.CUS.NAME = name(i);
    ctx.CUS.ADDR1 = std::to_string(100 + i) + " MAIN STREET";
    ctx.CUS.ADDR2 = "SPRINGFIELD IL 62701";
    // The last four digits wrap, so customer 10000 gets customer 0's number again.
    ctx.CUS.PHONE = 2175550000 + i % 10000;
    ctx.CUS.LABELS = i % 2 ? "Y" : "N";
    ctx.CUS.INTEREST = "N";
    ctx.files.CUS().Add();
  }
  for (int i = 0; i < items; ++i) {
    // Drawn from the customers added above, so each item belongs to one on file.
    const int c = static_cast<int>(rng() % customers);
    ctx.REC = RecRecord{};
    ctx.REC.CUSNO = cusno(c);
    ctx.REC.ACCT = name(c);
    ctx.REC.DATE = kFirstDay + static_cast<int32_t>(rng() % kDays);
    ctx.REC.REF = "INV" + std::to_string(i % 100000);
    ctx.REC.DESC = kDescriptions[rng() % 5];
    // From 1.00 to 999.99: the draw gives 100 to 99999 hundredths.
    const double amount = static_cast<double>(100 + rng() % 99900) / 100;
    // Items 7, 15, 23 and so on are credits. Their numbers are odd and payments go with multiples
    // of 10, so a payment's amount always equals its item's.
    ctx.REC.AMOUNT = i % 8 == 7 ? -amount : amount;
    ctx.files.REC().Add();
    if (i % 10 == 0) {
      ctx.PAY = PayRecord{};
      ctx.PAY.CUSNO = ctx.REC.CUSNO;
      ctx.PAY.PMTACCT = ctx.REC.ACCT;
      ctx.PAY.DATE = ctx.REC.DATE;
      ctx.PAY.DESC = "CHECK";
      ctx.PAY.PMTAMT = amount;
      ctx.files.PAY().Add();
    }
  }
  for (int i = 1; i <= 3; ++i) {
    ctx.CON = ConRecord{};
    ctx.CON.CONO = std::to_string(i);
    ctx.CON.FORMDSC = "STATEMENT";
    ctx.CON.NAME = "ACME SUPPLY COMPANY";
    ctx.CON.BOTCOMNT = "PAYMENT DUE WITHIN 30 DAYS";
    ctx.files.CON().Add();
  }
  // Must come before Baseline runs: it reads through a connection of its own, which sees only
  // committed rows.
  ctx.files.CommitUnit();
}

// The baseline: every record of `table` in the order of `order`, each made into
// an 80-column line and written to `out` through the C library's buffer.
double Baseline(const std::string& dir, const char* file, const char* table, const char* columns,
                const char* order, const std::string& out) {
  sqlite3* db = nullptr;
  // Read-only without the create flag, so a missing file is an error here and not a new, empty
  // database.
  if (sqlite3_open_v2((dir + "/" + file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) !=
      SQLITE_OK) {
    std::fprintf(stderr, "%s: %s\n", file, sqlite3_errmsg(db));
    std::exit(1);
  }
  const std::string sql =
      std::string("SELECT ") + columns + " FROM \"" + table + "\" ORDER BY " + order;
  std::FILE* f = std::fopen(out.c_str(), "w");
  // The clock covers preparing, sorting, reading and formatting; opening and closing the database
  // and the output fall outside it.
  const double seconds = Seconds([&] {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db, sql.c_str(), -1, &s, nullptr);
    const int n = sqlite3_column_count(s);
    char line[96];
    while (sqlite3_step(s) == SQLITE_ROW) {
      int at = 0;
      // Each column takes 15 characters, 14 of text and a space. Six columns end at 90, which fits
      // the 96 bytes with the terminator; a seventh would start at 90 and is stopped by the limit
      // of 80.
      for (int i = 0; i < n && at < 80; ++i) {
        const unsigned char* text = sqlite3_column_text(s, i);
        at +=
            std::snprintf(line + at, sizeof line - at, "%-14.14s ", text ? (const char*)text : "");
      }
      // Cuts or pads to 79 characters: six columns lose their last 11, four columns (60) gain 19
      // blanks.
      std::fprintf(f, "%-79.79s\n\r", line);
    }
    sqlite3_finalize(s);
  });
  std::fclose(f);
  sqlite3_close(db);
  return seconds;
}

// Takes every byte and keeps none: the runs' own cost, without the printer.
class NullPrinter : public Printer {
 public:
  std::string Name() const override { return "null"; }
  bool Write(std::string_view, std::string*) override { return true; }
  bool EndRun(std::string*) override { return true; }
};

// One print procedure with the seconds of the bare read it is held against.
struct Run {
  const char* name;
  void (*print)(Context&);
  double baseline;
};

// Builds one set of files, times the three baselines once each, then runs every procedure twice,
// to the printer file and to the null printer.
void Measure(int items) {
  const testing::ScratchDir scratch;
  const std::string dir = scratch.path();
  testing::FakePlatform fake(DayNumber(1990, 12, 31));
  FilePrinter printer(dir + "/PRINTER.OUT");
  fake.platform.printer = &printer;
  {
    Context ctx(fake.platform, dir);
    testing::OpenOrCreateFiles(ctx.files);
    const double generated = Seconds([&] { Generate(ctx, items); });
    // Rounds up as Generate does, which adds a payment at items 0, 10, 20: 1001 items make 101.
    std::printf("\n%d open items (%d customers, %d payment entries), made in %.1f s\n", items,
                std::max(1, items / 50), (items + 9) / 10, generated);

    const std::string baseline_out = dir + "/BASELINE.OUT";
    const double rec_baseline =
        Baseline(dir, "RECVABLE.DAT", "RECVABLE",
                 "\"CUSNO\", \"DATE\", \"ACCT\", \"REF\", \"DESC\", \"AMOUNT\"",
                 "\"CUSNO\", \"DATE\", \"RECNO\"", baseline_out);
    const double pay_baseline = Baseline(dir, "PAYMNTS.DAT", "PAYMNTS",
                                         "\"DATE\", \"CUSNO\", \"PMTACCT\", \"DESC\", \"PMTAMT\"",
                                         "\"CUSNO\", \"DATE\", \"RECNO\"", baseline_out);
    const double cus_baseline =
        Baseline(dir, "CUSTMERS.DAT", "CUSTMERS", "\"CUSNO\", \"NAME\", \"ADDR1\", \"ADDR2\"",
                 "\"CUSNO\"", baseline_out);

    const Run runs[] = {
        {"DALYRPTPR  daily report (one day)", DALYRPTPR, rec_baseline},
        {"DETPRDPRNT detailed period report", DETPRDPRNT, rec_baseline},
        {"SUMPRDPRNT summary period report", SUMPRDPRNT, rec_baseline},
        {"PRSMSTMTS  small statements", PRSMSTMTS, rec_baseline},
        {"LTRSIZSTMT letter statements", LTRSIZSTMT, rec_baseline},
        {"PMTLIST    payment listing", PMTLIST, pay_baseline},
        {"LSTACCTS   account listing", LSTACCTS, cus_baseline},
        {"PRTLABELS  labels", PRTLABELS, cus_baseline},
    };
    std::printf("%-36s %10s %10s %7s %12s %12s\n", "run", "time s", "baseline s", "ratio",
                "printed MB", "no printer s");
    for (const Run& r : runs) {
      // Set anew for each run because all share one context; the daily report's earlier date would
      // otherwise carry over to the next.
      ctx.LAST_DATE = kFirstDay + kDays - 1;
      ctx.STATEMENT_DATE = "DECEMBER 31 1990";
      // Day 100 is 10 April 1988. With 1 000 000 items spread over 1095 days, a day holds about
      // 900.
      if (r.print == DALYRPTPR) ctx.LAST_DATE = kFirstDay + 100;
      if (r.print == LTRSIZSTMT) {
        // Loads the first of the three formats Generate added into ctx.CON before the clock
        // starts.
        ctx.CON.CONO = "1";
        ctx.files.CON().GetByKey(KeyId::CON_CONAM);
      }
      // Starts without the last run's output, so the size read below is this run's alone. On the
      // first pass a missing file is no error.
      std::filesystem::remove(dir + "/PRINTER.OUT");
      const double t = Seconds([&] { r.print(ctx); });
      const double mb = static_cast<double>(std::filesystem::file_size(dir + "/PRINTER.OUT")) / 1e6;
      NullPrinter null;
      fake.platform.printer = &null;
      const double bare = Seconds([&] { r.print(ctx); });
      // Put back before `null` goes out of scope, or the platform would keep a dangling pointer
      // into the next run.
      fake.platform.printer = &printer;
      // A ratio of 2.00 means the procedure took twice as long as its baseline.
      std::printf("%-36s %10.3f %10.3f %7.2f %12.1f %12.3f\n", r.name, t, r.baseline,
                  t / r.baseline, mb, bare);
    }
  }
}

}  // namespace
}  // namespace tolva

int main(int argc, char** argv) {
  std::vector<int> sizes;
  for (int i = 1; i < argc; ++i) {
    // Adds a size like any other argument, so it can stand beside explicit sizes; the defaults
    // apply only when the list stays empty.
    if (std::strcmp(argv[i], "--smoke") == 0) {
      sizes.push_back(1000);
    } else {
      sizes.push_back(std::atoi(argv[i]));
    }
  }
  if (sizes.empty()) sizes = {10000, 1000000};
  for (int n : sizes) tolva::Measure(n);
  return 0;
}
