// The baseline of the posting run: the same merge written against SQLite
// directly, doing the same deletes, rewrites and credit records in the same
// order inside one transaction over both files, with the files' own
// durability settings. It works customer by customer: a customer's open
// items are read once into memory (record number, date, amount) and the
// customer's payments are applied to them by the posting rules, including
// where the read position lands after a credit is added. Afterwards the
// result is compared, record by record, with what APLYPMT left in the
// posted copy: the two must be the same files. Money is worked in whole
// cents, as the posting run works it.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "base/money.h"
#include "bench/tolva_bench.h"
#include "bench/tolva_bench_sqlite.h"

namespace tolva::bench {

std::string PostedDir(const JobArgs& a);

namespace {

constexpr int64_t kMinimumCents = 100;

struct Item {
  int32_t date;
  int64_t recno;
  double amount;  // as stored
  bool live;
};

struct Payment {
  int64_t recno;
  int32_t date;
  std::string acct, cusno, desc;
  double amount;
};

class Merge {
 public:
  explicit Merge(sqlite3* db)
      : pays_(db, "SELECT RECNO, DATE, PMTACCT, CUSNO, DESC, PMTAMT FROM pay.PAYMNTS "
                  "WHERE CUSNO > ?1 ORDER BY CUSNO, DATE, RECNO"),
        items_(db, "SELECT RECNO, DATE, AMOUNT FROM main.RECVABLE WHERE CUSNO = ?1 "
                   "ORDER BY DATE, RECNO"),
        later_(db, "SELECT 1 FROM main.RECVABLE WHERE CUSNO > ?1 LIMIT 1"),
        delete_item_(db, "DELETE FROM main.RECVABLE WHERE RECNO = ?1"),
        rewrite_item_(db, "UPDATE main.RECVABLE SET AMOUNT = ?2 WHERE RECNO = ?1"),
        add_credit_(db, "INSERT INTO main.RECVABLE (DATE, ACCT, CUSNO, REF, DESC, AMOUNT) "
                        "VALUES (?1, ?2, ?3, ?4, ?5, ?6)"),
        delete_pay_(db, "DELETE FROM pay.PAYMNTS WHERE RECNO = ?1"),
        db_(db) {}

  void Run() {
    std::string after;  // every customer number is above the empty text
    for (std::vector<Payment> group = Group(after); !group.empty(); group = Group(after)) {
      after = group.front().cusno;
      Customer(group);
    }
  }

 private:
  // The payments of the next customer after `after`, in key order.
  std::vector<Payment> Group(const std::string& after) {
    std::vector<Payment> group;
    pays_.BindBlob(1, after);
    while (pays_.Row()) {
      Payment p{pays_.Int(0), static_cast<int32_t>(pays_.Int(1)), std::string(pays_.Text(2)),
                std::string(pays_.Text(3)), std::string(pays_.Text(4)), pays_.Real(5)};
      if (!group.empty() && p.cusno != group.front().cusno) break;
      group.push_back(std::move(p));
    }
    pays_.Reset();
    return group;
  }

  void Customer(const std::vector<Payment>& group) {
    L_.clear();
    items_.BindBlob(1, group.front().cusno);
    while (items_.Row())
      L_.push_back({static_cast<int32_t>(items_.Int(1)), items_.Int(0), items_.Real(2), true});
    size_t pos = 0;  // the next item a read would meet
    for (const Payment& p : group) {
      int64_t R = Cents::Round(p.amount).count();
      if (R < kMinimumCents) continue;
      while (R >= kMinimumCents) {
        const size_t i = NextLive(pos);
        if (i == L_.size()) {
          // No more items of this customer. With a later customer's item
          // next, the read position goes back so that the credit is met
          // again; at the end of the file it stays on the credit.
          const bool later = LaterItems(p.cusno);
          const size_t k = AddCredit(p, R);
          DeletePayment(p);
          R = 0;
          pos = later ? k : k + 1;
          continue;
        }
        Item& T = L_[i];
        const int64_t amount = Cents::Round(T.amount).count();
        if (R >= amount) {
          R -= amount;
          delete_item_.BindInt(1, T.recno).Run();
          T.live = false;
          pos = i + 1;
          if (R < kMinimumCents) {
            if (R > 0) {
              // The rest is kept as a credit; the next read is still the
              // item after the one just paid.
              size_t next = NextLive(i + 1);
              const bool more = next < L_.size();
              const size_t k = AddCredit(p, R);
              if (more && k <= next) ++next;
              pos = more ? next : L_.size();
            }
            DeletePayment(p);
          }
        } else {
          T.amount = Cents(amount - R).amount();
          rewrite_item_.BindInt(1, T.recno).BindReal(2, T.amount).Run();
          DeletePayment(p);
          R = 0;
          pos = i + 1;
        }
      }
    }
  }

  size_t NextLive(size_t from) const {
    while (from < L_.size() && !L_[from].live) ++from;
    return from;
  }

  bool LaterItems(const std::string& cusno) {
    later_.BindBlob(1, cusno);
    const bool any = later_.Row();
    later_.Reset();
    return any;
  }

  // Adds the credit of -rest; returns its place in the customer's items.
  size_t AddCredit(const Payment& p, int64_t rest) {
    const double amount = Cents(0 - rest).amount();
    add_credit_.BindInt(1, p.date).BindBlob(2, p.acct).BindBlob(3, p.cusno);
    add_credit_.BindBlob(4, "        ").BindBlob(5, p.desc).BindReal(6, amount).Run();
    const Item credit{p.date, sqlite3_last_insert_rowid(db_), amount, true};
    size_t k = L_.size();
    while (k > 0 && (L_[k - 1].date > credit.date ||
                     (L_[k - 1].date == credit.date && L_[k - 1].recno > credit.recno)))
      --k;
    L_.insert(L_.begin() + static_cast<std::ptrdiff_t>(k), credit);
    return k;
  }

  void DeletePayment(const Payment& p) { delete_pay_.BindInt(1, p.recno).Run(); }

  Stmt pays_, items_, later_, delete_item_, rewrite_item_, add_credit_, delete_pay_;
  sqlite3* db_;
  std::vector<Item> L_;
};

// FNV-1a over every column of every row, in record-number order: text as
// its bytes, numbers as their bits.
uint64_t Digest(sqlite3* db, const std::string& sql) {
  Stmt s(db, sql);
  uint64_t h = 1469598103934665603ull;
  auto mix = [&h](const void* p, size_t n) {
    for (size_t i = 0; i < n; ++i)
      h = (h ^ static_cast<const unsigned char*>(p)[i]) * 1099511628211ull;
  };
  while (s.Row()) {
    for (int c = 0; c < s.Columns(); ++c) {
      if (s.Type(c) == SQLITE_BLOB || s.Type(c) == SQLITE_TEXT) {
        const std::string_view t = s.Text(c);
        mix(t.data(), t.size());
      } else {
        const double v = s.Real(c);
        mix(&v, sizeof v);
      }
    }
  }
  return h;
}

uint64_t FilesDigest(const std::string& dir) {
  Db db(dir + "/RECVABLE.DAT", true);
  db.Attach(dir + "/PAYMNTS.DAT", "pay");
  return Digest(db.get(), "SELECT RECNO, DATE, ACCT, CUSNO, REF, DESC, AMOUNT FROM main.RECVABLE "
                          "ORDER BY RECNO") ^
         (Digest(db.get(), "SELECT RECNO, DATE, PMTACCT, CUSNO, DESC, PMTAMT FROM "
                           "pay.PAYMNTS ORDER BY RECNO") * 31);
}

}  // namespace

int MergeBaselineJob(const JobArgs& a) {
  const std::string dir = a.work + "/merged";
  std::vector<double> seconds;
  for (int rep = 0; rep < a.reps; ++rep) {
    std::filesystem::remove_all(dir);
    CopyFiles(a.dir, dir);
    Db db(dir + "/RECVABLE.DAT", false);
    db.Attach(dir + "/PAYMNTS.DAT", "pay");
    for (const char* schema : {"main", "pay"}) {
      db.Exec(std::string("PRAGMA ") + schema + ".journal_mode = DELETE; PRAGMA " + schema +
              ".synchronous = FULL");
      // --what cache_kib=N: what a larger page cache than SQLite's default
      // (2 MiB a file) would buy.
      if (a.what.rfind("cache_kib=", 0) == 0)
        db.Exec(std::string("PRAGMA ") + schema + ".cache_size = -" + a.what.substr(10));
    }
    const Clock::time_point start = Clock::now();
    db.Exec("BEGIN");
    Merge(db.get()).Run();
    db.Exec("COMMIT");
    seconds.push_back(SecondsSince(start));
  }
  Emit("seconds", Best(seconds));
  Emit("seconds_median", Median(seconds));
  if (std::filesystem::exists(PostedDir(a) + "/RECVABLE.DAT"))
    Emit("same_result", FilesDigest(dir) == FilesDigest(PostedDir(a)) ? 1 : 0);
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
