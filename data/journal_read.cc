// The entries and the changes are two passes in record-number order,
// merged: a unit writes its entry and then its changes while it holds the
// journal, so the changes come in the order of their entries. A customer's
// or a file's changes are few of many: they are read through the key (or
// the table) and each one's entry is looked up by its number instead.
#include "data/journal_read.h"

#include <cstring>

#include "data/file_layout.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

// Column `i` into `*v`, in the room it already has: a reader of many
// changes makes no string anew for each. The column's value is taken once,
// its bytes and length from that: one call into the statement, not two
// (the connection is used by one thread, as an unprotected value asks).
void Text(sqlite3_stmt* s, int i, bool trim, std::string* v) {
  sqlite3_value* value = sqlite3_column_value(s, i);
  const char* p = static_cast<const char*>(sqlite3_value_blob(value));
  size_t n = p ? static_cast<size_t>(sqlite3_value_bytes(value)) : 0;
  if (trim)
    while (n > 0 && p[n - 1] == ' ') --n;
  v->resize(n);
  if (n > 0) std::memcpy(v->data(), p, n);
}

// The number of the first change of entry `entry` or a later one (past
// the last change when there is none): the changes come in the order of
// their entries, so a binary search over the change numbers finds it.
bool FirstChangeOf(sqlite3* db, const std::string& in, int64_t entry, int64_t* first) {
  Statement last, at;
  if (last.Prepare(db, "SELECT max(\"RECNO\") FROM " + in + "\"CHANGES\"") != SQLITE_OK ||
      at.Prepare(db, "SELECT \"ENTRY\" FROM " + in + "\"CHANGES\" WHERE \"RECNO\" >= ?1 "
                     "ORDER BY \"RECNO\" LIMIT 1") != SQLITE_OK)
    return false;
  if (sqlite3_step(last.get()) != SQLITE_ROW) return false;
  int64_t lo = 1, hi = sqlite3_column_int64(last.get(), 0) + 1;  // the answer is in [lo, hi]
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    sqlite3_bind_int64(at.get(), 1, mid);
    const int rc = sqlite3_step(at.get());
    const bool before = rc == SQLITE_ROW && sqlite3_column_int64(at.get(), 0) < entry;
    sqlite3_reset(at.get());
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) return false;
    if (before)
      lo = mid + 1;
    else
      hi = mid;
  }
  *first = lo;
  return true;
}

// The number of the first entry of day `from` or later (past the last
// entry when there is none). Entries mostly come in the order of their
// days, but a clock set back breaks that, so it is the least number of all
// those days' entries, read from the date key. A journal whose date key
// another tool took away is read from its first entry.
bool FirstEntryOf(sqlite3* db, const std::string& in, int32_t from, int64_t* first) {
  Statement least;
  *first = 0;
  if (least.Prepare(db, "SELECT min(\"RECNO\"), (SELECT max(\"RECNO\") FROM " + in +
                            "\"ENTRIES\") FROM " + in +
                            "\"ENTRIES\" INDEXED BY \"DATENDX\" WHERE \"DATE\" >= ?1") != SQLITE_OK)
    return true;
  sqlite3_bind_int(least.get(), 1, from);
  if (sqlite3_step(least.get()) != SQLITE_ROW) return false;
  *first = sqlite3_column_type(least.get(), 0) != SQLITE_NULL
               ? sqlite3_column_int64(least.get(), 0)
               : sqlite3_column_int64(least.get(), 1) + 1;
  return true;
}

bool Failed(sqlite3* db, std::string* error) {
  *error = sqlite3_errmsg(db);
  return false;
}

}  // namespace

bool ReadJournal(sqlite3* db, const std::string& schema, const JournalQuery& q,
                 const std::function<void(const JournalLine&)>& each, std::string* error) {
  const std::string in = QuotedName(schema) + ".";
  Statement entries, changes;
  // The entries are read in their own order from the period's first one,
  // found through the date key, so that a period costs what it holds and
  // not a pass over every entry before it. The bounds are written only
  // when given.
  int64_t first_entry = 0;
  if (q.from != 0 && !FirstEntryOf(db, in, q.from, &first_entry)) return Failed(db, error);
  std::string period = q.from != 0 ? " AND \"DATE\" >= ?1" : " AND ?1 = 0";
  if (q.to != 0) period += " AND \"DATE\" <= ?2";
  if (entries.Prepare(db, "SELECT \"RECNO\", \"DATE\", \"TIME\", \"USER\", \"PID\", \"KIND\", "
                          "\"SOURCE\", \"RUN\" FROM " + in + "\"ENTRIES\" WHERE \"RECNO\" >= ?3" +
                          period + " ORDER BY \"RECNO\"") != SQLITE_OK)
    return Failed(db, error);
  sqlite3_bind_int64(entries.get(), 3, first_entry);
  const bool by_customer = !q.cusno.empty();
  std::string where = " WHERE \"RECNO\" >= ?3";
  if (by_customer) where += " AND \"CUSNO\" = ?1";
  if (q.file != nullptr) where += " AND \"FILE\" = ?2";
  if (changes.Prepare(db, "SELECT \"ENTRY\", \"SEQ\", \"FILE\", \"RECORD\", \"ACTION\", \"CUSNO\", "
                          "\"BEFORE\", \"AFTER\" FROM " + in + "\"CHANGES\"" +
                          (by_customer ? " INDEXED BY \"CUSNDX\"" : "") + where +
                          (by_customer ? " ORDER BY \"ENTRY\", \"SEQ\"" : " ORDER BY \"RECNO\"")) !=
      SQLITE_OK)
    return Failed(db, error);
  sqlite3_bind_int64(changes.get(), 3, 0);
  sqlite3_bind_int(entries.get(), 1, q.from);
  sqlite3_bind_int(entries.get(), 2, q.to);
  std::string cusno = q.cusno;
  cusno.resize(5, ' ');
  if (by_customer) sqlite3_bind_blob(changes.get(), 1, cusno.data(), 5, SQLITE_TRANSIENT);
  std::string file = q.file != nullptr ? q.file : "";
  file.resize(12, ' ');
  if (q.file != nullptr) sqlite3_bind_blob(changes.get(), 2, file.data(), 12, SQLITE_TRANSIENT);

  sqlite3_stmt* c = changes.get();
  JournalLine line;
  auto read_entry = [&](sqlite3_stmt* e) {
    // The change's fields as a line without one has them, their strings
    // keeping their room.
    line.has_change = line.known_file = false;
    line.seq = line.recno = 0;
    line.file = FileId::REC;
    for (std::string* t : {&line.file_name, &line.action, &line.cusno, &line.before, &line.after})
      t->clear();
    line.entry = sqlite3_column_int64(e, 0);
    line.date = sqlite3_column_int(e, 1);
    line.time = sqlite3_column_int(e, 2);
    Text(e, 3, true, &line.user);
    line.pid = sqlite3_column_int64(e, 4);
    Text(e, 5, true, &line.kind);
    Text(e, 6, true, &line.source);
    line.run = sqlite3_column_int(e, 7);
  };
  // The file of the change before, which the next one mostly shares: its
  // name is then not looked up again.
  std::string last_file_name;
  bool last_known = false;
  FileId last_file = FileId::REC;
  auto read_change = [&] {
    line.has_change = true;
    line.seq = sqlite3_column_int(c, 1);
    Text(c, 2, true, &line.file_name);
    if (line.file_name != last_file_name || last_file_name.empty()) {
      last_file_name = line.file_name;
      last_known = false;
      for (FileId id : {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY, FileId::CON})
        if (line.file_name == LayoutOf(id).file_name) {
          last_file = id;
          last_known = true;
        }
    }
    line.known_file = last_known;
    line.file = last_known ? last_file : FileId::REC;
    line.recno = sqlite3_column_int(c, 3);
    Text(c, 4, true, &line.action);
    Text(c, 5, false, &line.cusno);
    Text(c, 6, false, &line.before);
    Text(c, 7, false, &line.after);
  };
  int crc, erc = SQLITE_DONE;
  if (by_customer || q.file != nullptr) {
    // A few changes of many: each one's entry looked up by its number.
    Statement one;
    if (one.Prepare(db, "SELECT \"RECNO\", \"DATE\", \"TIME\", \"USER\", \"PID\", \"KIND\", "
                        "\"SOURCE\", \"RUN\" FROM " + in + "\"ENTRIES\" WHERE \"RECNO\" = ?1") !=
        SQLITE_OK)
      return Failed(db, error);
    int64_t entry = -1;
    bool in_period = false;
    while ((crc = sqlite3_step(c)) == SQLITE_ROW) {
      if (sqlite3_column_int64(c, 0) != entry) {
        entry = sqlite3_column_int64(c, 0);
        sqlite3_bind_int64(one.get(), 1, entry);
        erc = sqlite3_step(one.get());
        if (erc == SQLITE_ROW) {
          read_entry(one.get());
          in_period = (q.from == 0 || line.date >= q.from) && (q.to == 0 || line.date <= q.to);
        } else {
          line = JournalLine{};  // an entry gone: its changes still shown
          line.entry = entry;
          in_period = q.from == 0 && q.to == 0;
        }
        sqlite3_reset(one.get());
        if (erc != SQLITE_ROW && erc != SQLITE_DONE) return Failed(db, error);
        erc = SQLITE_DONE;
      }
      if (!in_period) continue;
      read_change();
      each(line);
    }
  } else {
    // Every entry and every change: two passes merged, the changes from
    // the first of the first entry in the period.
    sqlite3_stmt* e = entries.get();
    erc = sqlite3_step(e);
    if (erc == SQLITE_ROW && q.from != 0) {
      int64_t first = 0;
      if (!FirstChangeOf(db, in, sqlite3_column_int64(e, 0), &first)) return Failed(db, error);
      sqlite3_bind_int64(c, 3, first);
    }
    // The entry of the change the statement stands on, read once a change.
    int64_t at = 0;
    auto next_change = [&] {
      crc = sqlite3_step(c);
      at = crc == SQLITE_ROW ? sqlite3_column_int64(c, 0) : 0;
    };
    next_change();
    for (; erc == SQLITE_ROW; erc = sqlite3_step(e)) {
      read_entry(e);
      bool any = false;
      while (crc == SQLITE_ROW && at < line.entry) next_change();
      while (crc == SQLITE_ROW && at == line.entry) {
        read_change();
        each(line);
        any = true;
        next_change();
      }
      if (!any) each(line);
    }
  }
  if (erc != SQLITE_DONE || (crc != SQLITE_ROW && crc != SQLITE_DONE)) return Failed(db, error);
  return true;
}

}  // namespace tolva
