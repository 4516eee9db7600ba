// The entries and the changes are two passes in record-number order,
// merged: a unit writes its entry and then its changes while it holds the
// journal, so the changes come in the order of their entries. A customer's
// or a file's changes are few of many: they are read through the key (or
// the table) and each one's entry is looked up by its number instead.
// Everything goes through the SQL seam, so that one reading serves a
// folder's journal and the server's.
#include "data/journal_read.h"

#include <cstring>

#include "data/file_layout.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

// Column `i` into `*v`, in the room it already has: a reader of many
// changes makes no string anew for each.
void Text(SqlStatement& s, int i, bool trim, std::string* v) {
  std::string_view bytes = s.ColumnBlob(i);
  if (trim)
    while (!bytes.empty() && bytes.back() == ' ') bytes.remove_suffix(1);
  v->assign(bytes.data(), bytes.size());
}

// A statement prepared on `c`, or the reason it could not be.
bool Ready(SqlConnection& c, Prepared* s, const std::string& sql, std::string* error) {
  if (s->Prepare(c, sql)) return true;
  *error = c.LastFailure().text;
  return false;
}

bool Failed(SqlConnection& c, std::string* error) {
  *error = c.LastFailure().text;
  return false;
}

// The number of the first change of entry `entry` or a later one (past
// the last change when there is none): the changes come in the order of
// their entries, so a binary search over the change numbers finds it.
bool FirstChangeOf(SqlConnection& c, const std::string& in, int64_t entry, int64_t* first,
                   std::string* error) {
  Prepared last, at;
  if (!Ready(c, &last, "SELECT max(\"RECNO\") FROM " + in + "\"CHANGES\"", error) ||
      !Ready(c, &at, "SELECT \"ENTRY\" FROM " + in + "\"CHANGES\" WHERE \"RECNO\" >= ? "
                     "ORDER BY \"RECNO\" LIMIT 1", error))
    return false;
  if (last->Step() != SqlResult::kRow) return Failed(c, error);
  int64_t lo = 1, hi = last->ColumnInt64(0) + 1;  // the answer is in [lo, hi]
  last->Reset();
  while (lo < hi) {
    const int64_t mid = lo + (hi - lo) / 2;
    at->BindInt64(1, mid);
    const SqlResult rc = at->Step();
    const bool before = rc == SqlResult::kRow && at->ColumnInt64(0) < entry;
    at->Reset();
    if (rc != SqlResult::kRow && rc != SqlResult::kDone) return Failed(c, error);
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
bool FirstEntryOf(SqlConnection& c, const std::string& in, int32_t from, int64_t* first,
                  std::string* error) {
  Prepared least;
  *first = 0;
  if (!least.Prepare(c, "SELECT min(\"RECNO\"), (SELECT max(\"RECNO\") FROM " + in +
                            "\"ENTRIES\") FROM " + in + "\"ENTRIES\"" + c.IndexHint("DATENDX") +
                            " WHERE \"DATE\" >= ?"))
    return true;
  least->BindInt32(1, from);
  if (least->Step() != SqlResult::kRow) return Failed(c, error);
  *first = least->Type(0) != SqlType::kNull ? least->ColumnInt64(0) : least->ColumnInt64(1) + 1;
  least->Reset();
  return true;
}

}  // namespace

bool ReadJournal(SqlConnection& conn, const std::string& schema, const JournalQuery& q,
                 const std::function<void(const JournalLine&)>& each, std::string* error) {
  const std::string in = QuotedName(schema) + ".";
  Prepared entries, changes;
  // The entries are read in their own order from the period's first one,
  // found through the date key, so that a period costs what it holds and
  // not a pass over every entry before it. The bounds are written only
  // when given.
  int64_t first_entry = 0;
  if (q.from != 0 && !FirstEntryOf(conn, in, q.from, &first_entry, error)) return false;
  std::string period;
  if (q.from != 0) period += " AND \"DATE\" >= ?";
  if (q.to != 0) period += " AND \"DATE\" <= ?";
  if (!Ready(conn, &entries, "SELECT \"RECNO\", \"DATE\", \"TIME\", \"USER\", \"PID\", \"KIND\", "
                             "\"SOURCE\", \"RUN\" FROM " + in + "\"ENTRIES\" WHERE \"RECNO\" >= ?" +
                             period + " ORDER BY \"RECNO\"", error))
    return false;
  int mark = 1;
  entries->BindInt64(mark++, first_entry);
  if (q.from != 0) entries->BindInt32(mark++, q.from);
  if (q.to != 0) entries->BindInt32(mark++, q.to);
  const bool by_customer = !q.cusno.empty();
  std::string where = " WHERE \"RECNO\" >= ?";
  if (by_customer) where += " AND \"CUSNO\" = ?";
  if (q.file != nullptr) where += " AND \"FILE\" = ?";
  if (!Ready(conn, &changes, "SELECT \"ENTRY\", \"SEQ\", \"FILE\", \"RECORD\", \"ACTION\", "
                             "\"CUSNO\", \"BEFORE\", \"AFTER\" FROM " + in + "\"CHANGES\"" +
                             (by_customer ? conn.IndexHint("CUSNDX") : "") + where +
                             (by_customer ? " ORDER BY \"ENTRY\", \"SEQ\"" : " ORDER BY \"RECNO\""),
             error))
    return false;
  SqlStatement& c = *changes.get();
  mark = 1;
  c.BindInt64(mark++, 0);
  std::string cusno = q.cusno;
  cusno.resize(5, ' ');
  if (by_customer) c.BindBlob(mark++, cusno.data(), 5);
  std::string file = q.file != nullptr ? q.file : "";
  file.resize(12, ' ');
  if (q.file != nullptr) c.BindBlob(mark++, file.data(), 12);

  JournalLine line;
  auto read_entry = [&](SqlStatement& e) {
    // The change's fields as a line without one has them, their strings
    // keeping their room.
    line.has_change = line.known_file = false;
    line.seq = line.recno = 0;
    line.file = FileId::REC;
    for (std::string* t : {&line.file_name, &line.action, &line.cusno, &line.before, &line.after})
      t->clear();
    line.entry = e.ColumnInt64(0);
    line.date = e.ColumnInt32(1);
    line.time = e.ColumnInt32(2);
    Text(e, 3, true, &line.user);
    line.pid = e.ColumnInt64(4);
    Text(e, 5, true, &line.kind);
    Text(e, 6, true, &line.source);
    line.run = e.ColumnInt32(7);
  };
  // The file of the change before, which the next one mostly shares: its
  // name is then not looked up again.
  std::string last_file_name;
  bool last_known = false;
  FileId last_file = FileId::REC;
  auto read_change = [&] {
    line.has_change = true;
    line.seq = c.ColumnInt32(1);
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
    line.recno = c.ColumnInt32(3);
    Text(c, 4, true, &line.action);
    Text(c, 5, false, &line.cusno);
    Text(c, 6, false, &line.before);
    Text(c, 7, false, &line.after);
  };
  const auto failed = [](SqlResult rc) {
    return rc != SqlResult::kRow && rc != SqlResult::kDone;
  };
  SqlResult crc, erc = SqlResult::kDone;
  if (by_customer || q.file != nullptr) {
    // A few changes of many: each one's entry looked up by its number.
    Prepared one;
    if (!Ready(conn, &one, "SELECT \"RECNO\", \"DATE\", \"TIME\", \"USER\", \"PID\", \"KIND\", "
                           "\"SOURCE\", \"RUN\" FROM " + in + "\"ENTRIES\" WHERE \"RECNO\" = ?",
               error))
      return false;
    int64_t entry = -1;
    bool in_period = false;
    while ((crc = c.Step()) == SqlResult::kRow) {
      if (c.ColumnInt64(0) != entry) {
        entry = c.ColumnInt64(0);
        one->BindInt64(1, entry);
        erc = one->Step();
        if (erc == SqlResult::kRow) {
          read_entry(*one.get());
          in_period = (q.from == 0 || line.date >= q.from) && (q.to == 0 || line.date <= q.to);
        } else {
          line = JournalLine{};  // an entry gone: its changes still shown
          line.entry = entry;
          in_period = q.from == 0 && q.to == 0;
        }
        one->Reset();
        if (failed(erc)) return Failed(conn, error);
        erc = SqlResult::kDone;
      }
      if (!in_period) continue;
      read_change();
      each(line);
    }
  } else {
    // Every entry and every change: two passes merged, the changes from
    // the first of the first entry in the period.
    SqlStatement& e = *entries.get();
    erc = e.Step();
    if (erc == SqlResult::kRow && q.from != 0) {
      int64_t first = 0;
      if (!FirstChangeOf(conn, in, e.ColumnInt64(0), &first, error)) return false;
      c.BindInt64(1, first);
    }
    // The entry of the change the statement stands on, read once a change.
    int64_t at = 0;
    auto next_change = [&] {
      crc = c.Step();
      at = crc == SqlResult::kRow ? c.ColumnInt64(0) : 0;
    };
    next_change();
    for (; erc == SqlResult::kRow; erc = e.Step()) {
      read_entry(e);
      bool any = false;
      while (crc == SqlResult::kRow && at < line.entry) next_change();
      while (crc == SqlResult::kRow && at == line.entry) {
        read_change();
        each(line);
        any = true;
        next_change();
      }
      if (!any) each(line);
    }
  }
  if (erc != SqlResult::kDone || failed(crc)) return Failed(conn, error);
  return true;
}

}  // namespace tolva
