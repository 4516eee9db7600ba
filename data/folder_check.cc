/*
 * Checks the files present in a data folder over one connection and, with repair, writes the mends
 * in the same transaction that found them. CheckFolder opens the folder and calls CheckOnce, which
 * begins the transaction and lets a Checker take the files one by one. Later steps rest on earlier
 * ones: orphans are looked for only between sound files, and the journal is played back only when
 * it and the five record files are sound. Findings are reported at once, while their mends are
 * queued for Mend to carry out before the commit. A second, silent pass then counts what is left.
 */
#include "data/folder_check.h"

#include <cstring>
#include <vector>

#include "base/day_number.h"
#include "data/amount_range.h"
#include "data/folder_connection.h"
#include "data/journal_replay.h"
#include "data/layout_check.h"
#include "data/store_impl.h"
#include "data/text_fields.h"

namespace tolva {
namespace {

// A value as SQLite orders it in an index: NULL, numbers, text, blobs.
struct Key {
  int type = SQLITE_NULL;
  int64_t i = 0;
  double r = 0;
  std::string bytes;

  // Sets only the member that matches the type. The others keep what an earlier row left in them,
  // so a reader must go by the type first, as Compare does.
  void Take(sqlite3_stmt* s, int col) {
    type = sqlite3_column_type(s, col);
    if (type == SQLITE_INTEGER) i = sqlite3_column_int64(s, col);
    if (type == SQLITE_FLOAT) r = sqlite3_column_double(s, col);
    if (type == SQLITE_TEXT || type == SQLITE_BLOB) {
      const void* p = sqlite3_column_blob(s, col);
      bytes.assign(static_cast<const char*>(p), sqlite3_column_bytes(s, col));
    }
  }
};

int Rank(int type) {
  switch (type) {
    case SQLITE_NULL: return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT: return 1;
    case SQLITE_TEXT: return 2;
    default: return 3;
  }
}

// Returns -1, 0 or 1. Integers and reals share a rank, so 2 and 2.5 are compared by value, while
// any number comes before any text.
int Compare(const Key& a, const Key& b) {
  if (Rank(a.type) != Rank(b.type)) return Rank(a.type) < Rank(b.type) ? -1 : 1;
  switch (Rank(a.type)) {
    case 0: return 0;
    case 1: {
      const double x = a.type == SQLITE_INTEGER ? static_cast<double>(a.i) : a.r;
      const double y = b.type == SQLITE_INTEGER ? static_cast<double>(b.i) : b.r;
      // Two integers are compared as integers, because large neighbours such as 9007199254740992
      // and 9007199254740993 become the same double and would seem equal.
      if (a.type == SQLITE_INTEGER && b.type == SQLITE_INTEGER) return a.i < b.i ? -1 : a.i > b.i;
      return x < y ? -1 : x > y;
    }
    default: {
      // Bytes compare as unsigned, and a value comes before a longer one that starts with it: "AB"
      // before "ABC", as in SQLite's binary order.
      const int c = a.bytes.compare(b.bytes);
      return c < 0 ? -1 : c > 0;
    }
  }
}

// A string padded with blanks to its width, to be written back.
struct Pad {
  FileId file;
  int64_t recno;
  // Points into the layout's own field list, which must therefore outlive the queue until Mend has
  // run.
  const FieldDef* field;
  std::string value;
};

class Checker {
 public:
  Checker(FolderConnection& folder, const CheckRun& run) : c_(folder), run_(run) {}

  void File(FileId id, bool readable, const std::string& reason);
  void Orphans(FileId id);
  // The journal played back, against the files.
  void Replay() {
    // Set even when the replay finds no difference, so that Mend calls RecordRepair for the other
    // mends as well.
    journaled_ = true;
    CompareWithReplay(c_.db(), [&](FileId id, std::string text, const ReplayDifference* d) {
      if (d != nullptr && run_.repair) adopt_.push_back(*d);
      Found(LayoutOf(id), id == FileId::kJournal, std::move(text),
            d != nullptr ? "recorded in the journal as a repair" : "");
    });
  }
  bool Mend(std::string* reason);
  CheckCounts counts() const { return counts_; }
  bool sound(FileId id) const { return sound_[static_cast<int>(id)]; }

 private:
  // `mended` names the work a repair does for this finding. It is counted and reported before that
  // work is done, which is why CheckOnce sets the count back to 0 when the write fails.
  void Found(const FileLayout& l, bool error, std::string text, std::string mended = "") {
    ++(error ? counts_.errors : counts_.warnings);
    if (run_.repair && !mended.empty()) ++counts_.mended;
    if (run_.report) run_.report({l.file_name, error, std::move(text), run_.repair ? mended : ""});
  }
  bool Integrity(const FileLayout& l, bool* index_only);
  void Count(const FileLayout& l, int64_t rows);
  void Indexes(const FileLayout& l, int64_t rows);
  void Fields(const FileLayout& l, int64_t rows);
  int64_t Single(const std::string& sql, bool* ok);
  // Adds up records over every pass, not distinct records: a file of 1000 records with 3 sound
  // indexes adds 3000 for the indexes and 1000 for the fields. The total is passed as 0.
  void Passed(int64_t n) {
    done_ += n;
    if (run_.progress) run_.progress(done_, 0);
  }

  FolderConnection& c_;
  const CheckRun& run_;
  CheckCounts counts_;
  bool sound_[kFileSlots] = {};
  bool reindex_[kFileSlots] = {};
  // The rows to write as the kept count, or -1 for no change; 0 cannot mean that, being the right
  // count of an empty file. Each slot needs its own -1: one left out of the list would start at 0
  // and make Mend set that file's count to 0.
  int64_t recount_[kFileSlots] = {-1, -1, -1, -1, -1, -1, -1};
  std::vector<Pad> pads_;
  bool journaled_ = false;                 // the journal is there and sound
  std::vector<ReplayDifference> adopt_;    // what repair records in it
  int64_t done_ = 0;
};

// The first column of the first row. A statement that fails and one that gives no row both return
// 0 with `*ok` false.
int64_t Checker::Single(const std::string& sql, bool* ok) {
  Statement s;
  *ok = s.Prepare(c_.db(), sql) == SQLITE_OK && sqlite3_step(s.get()) == SQLITE_ROW;
  return *ok ? sqlite3_column_int64(s.get(), 0) : 0;
}

// SQLite's own check of the file's pages, tables and indexes. False when
// the file cannot be trusted further; `*index_only` when all it found is
// an index that lacks or has extra entries, which a rebuild mends.
bool Checker::Integrity(const FileLayout& l, bool* index_only) {
  Statement s;
  *index_only = false;
  // The argument makes SQLite stop after 100 faults, so a badly damaged file does not flood the
  // report.
  if (s.Prepare(c_.db(), "PRAGMA " + QuotedName(FolderConnection::Schema(l.id)) + ".integrity_check(100)") != SQLITE_OK) {
    Found(l, true, std::string("cannot be checked: ") + sqlite3_errmsg(c_.db()));
    return false;
  }
  std::vector<std::string> faults;
  int rc;
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    const char* t = reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0));
    if (t != nullptr && std::strcmp(t, "ok") != 0) faults.emplace_back(t);
  }
  // A check that breaks off counts as a fault too, so a file read only in part is not taken for a
  // sound one.
  if (rc != SQLITE_DONE) faults.push_back(sqlite3_errmsg(c_.db()));
  // Stays true only if every fault is about index entries. Three rows missing from an index can be
  // mended by a rebuild; the same three beside one fault of another kind cannot, and then no
  // finding is marked as mended and File stops there.
  bool indexes = !faults.empty();
  for (const std::string& f : faults)
    indexes = indexes && (f.find("missing from index") != std::string::npos ||
                          f.find("wrong # of entries in index") != std::string::npos);
  for (const std::string& f : faults)
    Found(l, true, "integrity check: " + f, indexes ? "indexes rebuilt" : "");
  if (indexes) reindex_[static_cast<int>(l.id)] = true;
  *index_only = indexes;
  return faults.empty() || indexes;
}

void Checker::Count(const FileLayout& l, int64_t rows) {
  bool ok = false;
  const std::string kept = QuotedName(FolderConnection::Schema(l.id)) + ".\"COUNT\"";
  const int64_t n = Single("SELECT count(*) FROM " + kept, &ok);
  const int64_t value = Single("SELECT \"RECORDS\" FROM " + kept, &ok);
  // Both tests are needed: with two rows, the one read may hold the right number, yet the count
  // must stand in a single row.
  if (n == 1 && value == rows) return;
  recount_[static_cast<int>(l.id)] = rows;
  const std::string mended = "count set to " + std::to_string(rows);
  if (n != 1)
    Found(l, true, "the record count is kept in " + std::to_string(n) + " rows, not 1", mended);
  else
    Found(l, true,
          "the kept record count is " + std::to_string(value) + ", the file holds " +
              std::to_string(rows) + " records",
          mended);
}

// Each index passed in its own order: as many entries as the table has
// rows, each after the one before.
void Checker::Indexes(const FileLayout& l, int64_t rows) {
  const int f = static_cast<int>(l.id);
  std::vector<std::string> names;
  {
    Statement s;
    // Indexes that SQLite makes by itself for a constraint have no SQL text and are left out.
    s.Prepare(c_.db(), "SELECT \"name\" FROM " + QuotedName(FolderConnection::Schema(l.id)) +
                           ".sqlite_schema WHERE \"type\" = 'index' AND \"sql\" IS NOT NULL "
                           "ORDER BY \"name\"");
    while (sqlite3_step(s.get()) == SQLITE_ROW)
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(s.get(), 0)));
  }
  for (const std::string& name : names) {
    // The index's columns up to the record number: they order it wholly.
    std::string cols;
    {
      Statement info;
      info.Prepare(c_.db(), "PRAGMA " + QuotedName(FolderConnection::Schema(l.id)) + ".index_info(" + QuotedName(name) +
                                ")");
      while (sqlite3_step(info.get()) == SQLITE_ROW) {
        const std::string col = reinterpret_cast<const char*>(sqlite3_column_text(info.get(), 2));
        cols += (cols.empty() ? "" : ", ") + QuotedName(col);
        // No two records share a number, so columns after it cannot change the order. An index on
        // A, RECNO, B is read by A and RECNO alone.
        if (col == "RECNO") break;
      }
    }
    Statement pass;
    // INDEXED BY makes the statement fail if this index cannot serve it, where SQLite would
    // otherwise quietly read the table or another index and hide the fault.
    if (pass.Prepare(c_.db(), "SELECT " + cols + " FROM " + FolderConnection::Table(l.id) +
                                  " INDEXED BY " + QuotedName(name) + " ORDER BY " + cols) !=
        SQLITE_OK) {
      Found(l, true, "index " + name + " cannot be read: " + sqlite3_errmsg(c_.db()),
            "indexes rebuilt");
      reindex_[f] = true;
      continue;
    }
    const int n = sqlite3_column_count(pass.get());
    std::vector<Key> last(n), now(n);
    int64_t entries = 0;
    bool in_order = true;
    int rc;
    while ((rc = sqlite3_step(pass.get())) == SQLITE_ROW) {
      for (int i = 0; i < n; ++i) now[i].Take(pass.get(), i);
      // The first entry has none before it to compare with. Once one pair is wrong the flag stays
      // false and the rest are only counted.
      if (entries > 0 && in_order) {
        int c = 0;
        for (int i = 0; i < n && c == 0; ++i) c = Compare(last[i], now[i]);
        // Equal counts as wrong too, since the record number makes each entry distinct: (A, 7)
        // then (A, 9) is in order, (A, 7) twice is not.
        in_order = c < 0;
      }
      // Swapping instead of copying lets both rows reuse their string buffers.
      std::swap(last, now);
      if (++entries % 65536 == 0) Passed(65536);
    }
    // Reports the remainder: 100000 entries give 65536 in the loop and 34464 here.
    Passed(entries % 65536);
    // The read error is tested first, because a pass that broke off has a partial count that would
    // be reported as a wrong one. Each index gets one finding at most.
    if (rc != SQLITE_DONE) {
      Found(l, true, "index " + name + " cannot be read: " + sqlite3_errmsg(c_.db()),
            "indexes rebuilt");
      reindex_[f] = true;
    } else if (entries != rows) {
      Found(l, true,
            "index " + name + " holds " + std::to_string(entries) + " records, the file " +
                std::to_string(rows),
            "indexes rebuilt");
      reindex_[f] = true;
    } else if (!in_order) {
      Found(l, true, "index " + name + " is out of order", "indexes rebuilt");
      reindex_[f] = true;
    }
  }
}

// Every field of every record: strings of their width, dates that are
// days, amounts that are not zero and that the field can show.
void Checker::Fields(const FileLayout& l, int64_t rows) {
  (void)rows;
  std::string cols = "\"RECNO\"";
  for (const FieldDef& field : l.fields) cols += ", " + QuotedName(field.name);
  Statement pass;
  if (pass.Prepare(c_.db(), "SELECT " + cols + " FROM " + FolderConnection::Table(l.id) +
                                " NOT INDEXED") != SQLITE_OK)
    return;
  int64_t records = 0;
  while (sqlite3_step(pass.get()) == SQLITE_ROW) {
    const int64_t recno = sqlite3_column_int64(pass.get(), 0);
    const std::string at = "record " + std::to_string(recno) + ": ";
    for (size_t i = 0; i < l.fields.size(); ++i) {
      const FieldDef& field = l.fields[i];
      // Column 0 is the record number, so field i is in column i + 1.
      const int col = static_cast<int>(i) + 1;
      const int type = sqlite3_column_type(pass.get(), col);
      if (field.kind == FieldKind::kString) {
        const int n = sqlite3_column_bytes(pass.get(), col);
        if (type == SQLITE_BLOB && n == field.width) {
          const char* bytes = static_cast<const char*>(sqlite3_column_blob(pass.get(), col));
          if (!WritableAsText({bytes, static_cast<size_t>(n)}))
            Found(l, false, at + field.name + " holds a NUL byte, which no CSV or JSON file "
                                              "can carry (export refuses the record)");
          continue;
        }
        // Only a missing or short value can be padded without losing anything: 3 bytes in a field
        // of 14 keep their place and get 11 blanks after them. A longer value would have to be
        // cut, so it is reported without a mend.
        if (type == SQLITE_NULL || (type == SQLITE_BLOB && n < field.width)) {
          std::string value(field.width, ' ');
          // For NULL and for an empty blob SQLite gives a null pointer, which must not reach
          // memcpy; the value is then all blanks.
          if (n > 0) std::memcpy(value.data(), sqlite3_column_blob(pass.get(), col), n);
          pads_.push_back({l.id, recno, &field, std::move(value)});
          Found(l, true,
                at + field.name +
                    (type == SQLITE_NULL ? std::string(" has no value")
                                         : " is " + std::to_string(n) + " bytes long") +
                    ", not " + std::to_string(field.width),
                "padded with blanks");
        } else {
          Found(l, true,
                at + field.name + " is " + std::to_string(n) + " bytes long, not " +
                    std::to_string(field.width));
        }
        continue;
      }
      // A number has no neutral filling as blanks are for a string, so this stays an error.
      if (type == SQLITE_NULL) {
        Found(l, true, at + field.name + " has no value");
        continue;
      }
      // Every kInt32 field of the record files is taken for a day number. A field of this kind
      // with another meaning would need its own case here.
      if (field.kind == FieldKind::kInt32) {
        const int64_t day = sqlite3_column_int64(pass.get(), col);
        if (day != 0 && (day < kFirstDay || day > kLastDay))
          Found(l, true, at + field.name + " " + std::to_string(day) + " is not a date");
      } else if (field.kind == FieldKind::kReal) {
        const double amount = sqlite3_column_double(pass.get(), col);
        // Zero to the cent: what prints as 0.00.
        if (amount > -0.005 && amount < 0.005) Found(l, true, at + field.name + " is zero");
        if (!AmountInFieldRange(amount))
          Found(l, true, at + AmountBeyondRangeText(field.name, amount));
      }
    }
    if (++records % 65536 == 0) Passed(65536);
  }
  Passed(records % 65536);
}

// The steps go from the file's structure to its contents, and each return leaves the file unsound,
// which keeps it out of Orphans and Replay.
void Checker::File(FileId id, bool readable, const std::string& reason) {
  const FileLayout& l = LayoutOf(id);
  if (!readable) {
    Found(l, true, "cannot be read: " + reason);
    return;
  }
  bool index_only = false;
  if (!Integrity(l, &index_only)) return;
  // Comes before the queries below, which name the declared tables and columns and would fail on a
  // file laid out otherwise.
  const LayoutVerdict v = CheckStoredLayout(c_.db(), FolderConnection::Schema(l.id), l);
  if (v.code != 0) {
    Found(l, true, "not a file of this program as declared: " + v.text);
    return;
  }
  // The history's fields are counts, run numbers and copies of records,
  // written only by the posting run: SQLite's check and the layout are
  // what another tool can spoil there. The journal's entries are weighed
  // against the files by its replay.
  if (id == FileId::kHistory || id == FileId::kJournal) {
    sound_[static_cast<int>(id)] = true;
    return;
  }
  bool ok = false;
  // Counted from the table itself, so that a damaged index cannot falsify the number that the kept
  // count and the indexes are measured against.
  const int64_t rows = Single("SELECT count(*) FROM " + FolderConnection::Table(id) +
                                  " NOT INDEXED", &ok);
  Count(l, rows);
  // When the integrity check found only index faults, they are already reported and the rebuild is
  // queued; a pass here would report them again.
  if (!index_only) Indexes(l, rows);
  Fields(l, rows);
  // Sound means that the file can be read as declared, not that it had no findings: one with a
  // wrong count or short strings still gets here.
  sound_[static_cast<int>(id)] = true;
}

void Checker::Orphans(FileId id) {
  const FileLayout& l = LayoutOf(id);
  Statement s;
  // A NULL customer number equals nothing, so such a record is listed too, beside the error that
  // Fields gives it.
  s.Prepare(c_.db(), "SELECT t.\"RECNO\", t.\"CUSNO\" FROM " + FolderConnection::Table(id) +
                         " t WHERE NOT EXISTS (SELECT 1 FROM " +
                         FolderConnection::Table(FileId::CUS) +
                         " c WHERE c.\"CUSNO\" = t.\"CUSNO\") ORDER BY t.\"RECNO\"");
  while (sqlite3_step(s.get()) == SQLITE_ROW) {
    const char* p = static_cast<const char*>(sqlite3_column_blob(s.get(), 1));
    // The blanks are cut for the message only: a number stored as "A12" and two blanks is shown as
    // "A12".
    std::string cusno(p != nullptr ? p : "", sqlite3_column_bytes(s.get(), 1));
    while (!cusno.empty() && cusno.back() == ' ') cusno.pop_back();
    Found(l, false,
          "record " + std::to_string(sqlite3_column_int64(s.get(), 0)) + ": customer \"" +
              cusno + "\" is not in " + LayoutOf(FileId::CUS).file_name);
  }
}

// Does the queued work inside the transaction that CheckOnce opened. On failure it returns at once
// with the work half done, and the caller must roll back.
bool Checker::Mend(std::string* reason) {
  sqlite3* db = c_.db();
  // Reads the connection's latest error, so it has to be called before any other statement runs on
  // it.
  auto failed = [&] {
    *reason = sqlite3_errmsg(db);
    return false;
  };
  // The indexes first: a row cannot be rewritten while an index lacks it
  // (SQLite takes that for a damaged file), so the padding comes after.
  for (FileId id : kAllFiles)
    if (reindex_[static_cast<int>(id)] &&
        sqlite3_exec(db, ("REINDEX " + FolderConnection::Table(id)).c_str(), nullptr, nullptr,
                     nullptr) != SQLITE_OK)
      return failed();
  for (const Pad& p : pads_) {
    Statement s;
    if (s.Prepare(db, "UPDATE " + FolderConnection::Table(p.file) + " SET " +
                          QuotedName(p.field->name) + " = ? WHERE \"RECNO\" = ?") != SQLITE_OK)
      return failed();
    // Bound as a blob, the type that Fields accepts for a string. SQLITE_STATIC spares a copy: the
    // value stays in the queue longer than the statement lives.
    sqlite3_bind_blob(s.get(), 1, p.value.data(), static_cast<int>(p.value.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(s.get(), 2, p.recno);
    if (sqlite3_step(s.get()) != SQLITE_DONE) return failed();
  }
  // Without a sound journal, or with any record file unsound, no replay took place and the other
  // mends are written without an entry.
  if (journaled_) {
    // With no clock given, the entry carries day 0 and time 0.
    int32_t day = 0, time = 0;
    if (run_.clock) run_.clock(&day, &time);
    if (!RecordRepair(db, adopt_, day, time, reason)) return false;
  }
  for (FileId id : kAllFiles) {
    const int f = static_cast<int>(id);
    const std::string kept = QuotedName(FolderConnection::Schema(id)) + ".\"COUNT\"";
    // Deleting first turns no row or several into exactly one. The insert is a literal number from
    // the row count, so nothing needs binding.
    if (recount_[f] >= 0 &&
        sqlite3_exec(db, ("DELETE FROM " + kept + "; INSERT INTO " + kept + " VALUES (" +
                          std::to_string(recount_[f]) + ")").c_str(),
                     nullptr, nullptr, nullptr) != SQLITE_OK)
      return failed();
  }
  return true;
}

CheckCounts CheckOnce(FolderConnection& folder, const CheckRun& run, bool write,
                      std::string* mend_failure) {
  bool readable[kFileSlots];
  std::string reasons[kFileSlots];
  // Must come before the Checker reads anything, so that all the passes see the files within one
  // transaction.
  folder.Begin(write, readable, reasons);
  Checker checker(folder, run);
  for (FileId id : kAllFiles)
    if (folder.present(id))
      checker.File(id, readable[static_cast<int>(id)], reasons[static_cast<int>(id)]);
  if (checker.sound(FileId::CUS))
    for (FileId id : {FileId::REC, FileId::PAY})
      if (checker.sound(id)) checker.Orphans(id);
  // The playback is compared with all five record files, so a single unsound one rules it out.
  bool replayable = folder.present(FileId::kJournal) && checker.sound(FileId::kJournal);
  for (FileId id : kFolderFiles) replayable = replayable && checker.sound(id);
  if (replayable) checker.Replay();
  CheckCounts counts = checker.counts();
  if (write && counts.mended > 0) {
    // The commit is tried only when every mend succeeded. Otherwise all of them are undone, and no
    // finding may count as mended.
    if (!checker.Mend(mend_failure) || !folder.Commit(mend_failure)) {
      folder.Rollback();
      counts.mended = 0;
    }
  }
  // After a successful commit no transaction is open and this does nothing.
  folder.Rollback();  // a read, or a write with nothing to mend
  return counts;
}

}  // namespace

CheckOutcome CheckFolder(const std::string& dir, const CheckRun& run) {
  CheckOutcome out;
  FolderConnection folder;
  out.status = folder.Open(dir, run.repair, &out.what);
  if (out.status != FolderStatus::kOk) return out;
  for (FileId id : kAllFiles) out.files += folder.present(id);
  std::string mend_failure;
  out.counts = CheckOnce(folder, run, run.repair, &mend_failure);
  // Stands as the result unless a repair is committed, for then nothing in the files has changed.
  out.left = out.counts;
  if (!mend_failure.empty()) {
    // Only a failed repair fills the text, so it serves as the signal. The counts found are still
    // returned, with none mended.
    out.status = FolderStatus::kFailed;
    out.what = "the repair could not be written, nothing was changed: " + mend_failure;
    return out;
  }
  if (run.repair && out.counts.mended > 0) {
    // Has no callbacks and no repair, so the second pass neither reports the findings again nor
    // queues any work.
    CheckRun quiet;
    out.left = CheckOnce(folder, quiet, false, &mend_failure);
  }
  return out;
}

}  // namespace tolva
