// The sales journal's baseline: the journal entries of the month and
// their changes read through SQLite directly, with the cheapest plan the
// journal's keys allow (the entries by the date key, the changes from the
// first of the month's first entry on, in their own order, as far as its
// last), each charge added in the month put into a fixed-width line from
// its record image, with the day's and the month's totals in cents. No
// page headings, no marks of later changes: what is left is the reading
// and the lines.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/tolva_bench.h"
#include "bench/tolva_bench_lines.h"
#include "bench/tolva_bench_sqlite.h"

namespace tolva::bench {
namespace {

// RECVABLE.DAT's image: DATE, ACCT, CUSNO, REF, DESC, AMOUNT (journal_image.h).
constexpr size_t kImageDate = 0, kImageCusno = 33, kImageRef = 38, kImageDesc = 46,
                 kImageAmount = 60, kImageSize = 68;

int64_t Le64(const char* p) {
  uint64_t v = 0;
  for (int i = 7; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(p[i]);
  return static_cast<int64_t>(v);
}

double Real(const char* p) {
  const int64_t bits = Le64(p);
  double d;
  std::memcpy(&d, &bits, sizeof d);
  return d;
}

// The number of the first change of entry `entry` or later, by a binary
// search over the change numbers (the changes come in their entries' order).
int64_t FirstChangeOf(sqlite3* db, int64_t entry) {
  Stmt last(db, "SELECT max(RECNO) FROM CHANGES");
  last.Row();
  int64_t lo = 1, hi = last.Int(0) + 1;
  last.Reset();
  Stmt at(db, "SELECT ENTRY FROM CHANGES WHERE RECNO >= ?1 ORDER BY RECNO LIMIT 1");
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    at.BindInt(1, mid);
    const bool before = at.Row() && at.Int(0) < entry;
    at.Reset();
    if (before) lo = mid + 1;
    else hi = mid;
  }
  return lo;
}

void Month(sqlite3* db, int32_t from, int32_t to, Lines& out) {
  Stmt entries(db, "SELECT RECNO, DATE FROM ENTRIES WHERE DATE BETWEEN ?1 AND ?2 ORDER BY RECNO");
  entries.BindInt(1, from).BindInt(2, to);
  if (!entries.Row()) return;
  Stmt changes(db, "SELECT ENTRY, FILE, ACTION, AFTER FROM CHANGES WHERE RECNO >= ?1 ORDER BY RECNO");
  changes.BindInt(1, FirstChangeOf(db, entries.Int(0)));
  bool more = changes.Row();
  int64_t day_sum = 0, sum = 0;
  int32_t day = 0;
  do {
    const int64_t entry = entries.Int(0);
    const int32_t date = static_cast<int32_t>(entries.Int(1));
    if (date != day && day != 0) {
      out.New().Text(2, 9, "TOTAL OF").Date(11, day).Amount(48, 12, day_sum / 100.0).End(79);
      out.Blank();
      day_sum = 0;
    }
    day = date;
    while (more && changes.Int(0) < entry) more = changes.Row();
    for (; more && changes.Int(0) == entry; more = changes.Row()) {
      if (changes.Text(1).substr(0, 12) != "RECVABLE.DAT" || changes.Text(2).substr(0, 5) != "ADDED")
        continue;
      const std::string_view image = changes.Text(3);
      if (image.size() != kImageSize) continue;
      const double amount = Real(image.data() + kImageAmount);
      out.New().Date(2, date).Text(11, 5, image.substr(kImageCusno, 5));
      out.Text(17, 8, image.substr(kImageRef, 8))
          .Date(26, static_cast<int32_t>(Le64(image.data() + kImageDate)));
      out.Text(35, 14, image.substr(kImageDesc, 14)).Amount(50, 10, amount).End(79);
      const int64_t cents = std::llround(amount * 100);
      day_sum += cents;
      sum += cents;
    }
  } while (entries.Row());
  out.New().Text(2, 9, "TOTAL OF").Date(11, day).Amount(48, 12, day_sum / 100.0).End(79);
  out.New().Text(2, 13, "PERIOD TOTAL").Amount(48, 12, sum / 100.0).End(79);
}

}  // namespace

int PeriodScanJob(const JobArgs& a) {
  const std::string out = a.work + "/SALES-SCAN.txt";
  Db db(PeriodFolder(a) + "/JOURNAL.DAT", true);
  std::vector<double> seconds[2];
  for (int rep = 0; rep < a.reps; ++rep) {
    for (int past = 0; past < 2; ++past) {
      std::filesystem::remove(out);
      const int32_t from = PeriodFirstDay(past == 0);
      const Clock::time_point start = Clock::now();
      {
        Lines lines(out);
        Month(db.get(), from, from + kPeriodDays - 1, lines);
      }
      seconds[past].push_back(SecondsSince(start));
    }
  }
  std::filesystem::remove(out);
  Emit("seconds", Best(seconds[0]));
  Emit("past_seconds", Best(seconds[1]));
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
