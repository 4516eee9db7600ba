// The SQL of a file's statements and the moving of values between a record
// buffer and a statement. Every value travels as a bound parameter; the only
// names in the SQL text are our own (schema, table, columns, indexes).
#include <algorithm>
#include <cstring>

#include "data/store_impl.h"

namespace tolva {
int Statement::Prepare(sqlite3* db, const std::string& sql) {
  Finalize();
  return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size() + 1),
                            SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
}

RecordFile::Impl::Impl(DataStore::Impl* s, FileId id, void* buf)
    : store(s), layout(LayoutOf(id)), buffer(buf) {
  pos_record.assign(static_cast<unsigned char*>(buf),
                    static_cast<unsigned char*>(buf) + layout.buffer_size);
  trail_records.resize(static_cast<size_t>(kTrailLength) * layout.buffer_size);
  trail_recnos.resize(kTrailLength);
  for (int f = 0; f < static_cast<int>(layout.fields.size()); ++f) every_field.push_back(f);
  blank_record.resize(layout.buffer_size);
  ClearRecord(layout, blank_record.data());
  by_key.resize(layout.keys.size());
  held_by_other.resize(layout.keys.size());
  key_at.resize(layout.keys.size());
  stored_key.resize(layout.buffer_size);
  orders.resize(layout.keys.size() + 1);
}

void RecordFile::Impl::Prepare(Statement& s, const std::string& sql) {
  if (int rc = s.Prepare(store->db, sql); rc != SQLITE_OK)
    store->FailSqlite(store->op, rc, layout.file_name);
}

std::string RecordFile::Impl::Columns(const std::vector<int>& fields) const {
  std::string c = "\"RECNO\"";
  for (int f : fields) c += ", " + QuotedName(layout.fields[f].name);
  return c;
}

// The table, and for a key order the index the pass must follow.
std::string RecordFile::Impl::From(int o) const {
  std::string from = " FROM " + QuotedName(schema) + "." + QuotedName(layout.table);
  if (o > 0) from += " INDEXED BY " + QuotedName(layout.OrderIndexName(o - 1));
  return from;
}

void RecordFile::Impl::PrepareStatements() {
  std::string names, marks, sets;
  for (size_t i = 0; i < layout.fields.size(); ++i) {
    names += (i ? ", " : "") + QuotedName(layout.fields[i].name);
    marks += i ? ", ?" : "?";
    sets += (i ? ", " : "") + QuotedName(layout.fields[i].name) + " = ?";
  }
  std::string table = QuotedName(schema) + "." + QuotedName(layout.table);
  Prepare(insert, "INSERT INTO " + table + " (" + names + ") VALUES (" + marks + ")");
  Prepare(insert_whole,
          "INSERT OR ROLLBACK INTO " + table + " (" + names + ") VALUES (" + marks + ")");
  Prepare(insert_at,
          "INSERT INTO " + table + " (\"RECNO\", " + names + ") VALUES (?, " + marks + ")");
  Prepare(update, "UPDATE " + table + " SET " + sets + " WHERE \"RECNO\" = ?");
  Prepare(remove, "DELETE FROM " + table + " WHERE \"RECNO\" = ?");
  Prepare(by_recno, "SELECT " + Columns(every_field) + From(0) + " WHERE \"RECNO\" = ?");
  Prepare(count_all, "SELECT \"RECORDS\" FROM " + QuotedName(schema) + ".\"COUNT\"");
  Prepare(pin, "SELECT 1 FROM " + QuotedName(schema) + ".\"LAYOUT\"");
}

void RecordFile::Impl::FinalizeStatements() {
  DropCursor();
  for (Statement* s :
       {&insert, &insert_whole, &insert_at, &insert_batch, &update, &remove, &by_recno,
        &count_all, &pin})
    s->Finalize();
  for (auto* set : {&by_key, &held_by_other, &key_at})
    for (auto& s : *set) s.Finalize();
  for (auto* set : {&orders, &some_orders})
    for (auto& o : *set) o.Finalize();
}

// The four statements of one order: from either end, and from a point in
// either direction. The point compares as the row value (key fields, RECNO).
// They select every field, or while reads fill some fields only, those and
// the order's key fields (which the position is made of).
RecordFile::Impl::OrderStatements& RecordFile::Impl::Order(int o) {
  OrderStatements& s = some_fields.empty() ? orders[o] : some_orders[o];
  if (s.first) return s;
  s.fields = every_field;
  if (!some_fields.empty()) {
    s.fields.clear();
    auto select_field = [&](int f) {
      if (std::find(s.fields.begin(), s.fields.end(), f) == s.fields.end()) s.fields.push_back(f);
    };
    if (o > 0)
      for (int f : layout.keys[o - 1].fields) select_field(f);
    for (int f : some_fields) select_field(f);
  }
  std::string cols, marks, asc, desc;
  auto add = [&](const std::string& c) {
    bool first = cols.empty();
    cols += (first ? "" : ", ") + c;
    marks += first ? "?" : ", ?";
    asc += (first ? "" : ", ") + c;
    desc += (first ? "" : ", ") + c + " DESC";
  };
  if (o > 0)
    for (int f : layout.keys[o - 1].fields) add(QuotedName(layout.fields[f].name));
  add("\"RECNO\"");
  std::string select = "SELECT " + Columns(s.fields) + From(o);
  Prepare(s.first, select + " ORDER BY " + asc);
  Prepare(s.last, select + " ORDER BY " + desc);
  Prepare(s.after, select + " WHERE (" + cols + ") > (" + marks + ") ORDER BY " + asc);
  Prepare(s.before, select + " WHERE (" + cols + ") < (" + marks + ") ORDER BY " + desc);
  return s;
}

Statement& RecordFile::Impl::ByKey(int k) {
  Statement& s = by_key[k];
  if (s) return s;
  std::string where, asc;
  for (int f : layout.keys[k].fields) {
    where += (where.empty() ? "" : " AND ") + QuotedName(layout.fields[f].name) + " = ?";
    asc += QuotedName(layout.fields[f].name) + ", ";
  }
  Prepare(s, "SELECT " + Columns(every_field) + From(k + 1) + " WHERE " + where + " ORDER BY " + asc +
                 "\"RECNO\" LIMIT 1");
  return s;
}

// The key compared as ByKey compares it, so that a value reads as taken
// exactly when a get by key would find another record.
Statement& RecordFile::Impl::HeldByOther(int k) {
  Statement& s = held_by_other[k];
  if (s) return s;
  std::string where;
  for (int f : layout.keys[k].fields)
    where += QuotedName(layout.fields[f].name) + " = ? AND ";
  Prepare(s, "SELECT 1" + From(k + 1) + " WHERE " + where + "\"RECNO\" <> ? LIMIT 1");
  return s;
}

// The key fields of one record, as stored.
Statement& RecordFile::Impl::KeyAt(int k) {
  Statement& s = key_at[k];
  if (s) return s;
  std::string cols;
  for (int f : layout.keys[k].fields)
    cols += (cols.empty() ? "" : ", ") + QuotedName(layout.fields[f].name);
  Prepare(s, "SELECT " + cols + From(0) + " WHERE \"RECNO\" = ?");
  return s;
}

void BindField(sqlite3_stmt* s, int i, const FieldDef& f, const unsigned char* p) {
  switch (f.kind) {
    case FieldKind::kString:
      sqlite3_bind_blob(s, i, p, f.width, SQLITE_TRANSIENT);
      break;
    case FieldKind::kInt32: {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      sqlite3_bind_int(s, i, v);
      break;
    }
    case FieldKind::kInt64: {
      int64_t v;
      std::memcpy(&v, p, sizeof v);
      sqlite3_bind_int64(s, i, v);
      break;
    }
    case FieldKind::kReal: {
      double v;
      std::memcpy(&v, p, sizeof v);
      sqlite3_bind_double(s, i, v);
      break;
    }
  }
}

void RecordFile::Impl::BindFields(sqlite3_stmt* s, const void* record, int first) const {
  auto* bytes = static_cast<const unsigned char*>(record);
  for (size_t i = 0; i < layout.fields.size(); ++i)
    BindField(s, first + static_cast<int>(i), layout.fields[i], bytes + layout.fields[i].offset);
}

int RecordFile::Impl::BindKey(sqlite3_stmt* s, int o, const void* record, int first) const {
  auto* bytes = static_cast<const unsigned char*>(record);
  int i = first;
  if (o > 0)
    for (int f : layout.keys[o - 1].fields)
      BindField(s, i++, layout.fields[f], bytes + layout.fields[f].offset);
  return i;
}

int RecordFile::Impl::BindPoint(sqlite3_stmt* s) {
  if (order > 0 && pos_recno > 0) {
    const KeyDef& key = layout.keys[order - 1];
    sqlite3_stmt* at = KeyAt(order - 1).get();
    sqlite3_bind_int64(at, 1, pos_recno);
    const int rc = sqlite3_step(at);
    if (rc == SQLITE_ROW) {
      // Does R's key still read as K? (Another program may have changed
      // or deleted R meanwhile; the point is then K as read.)
      bool same = true;
      for (size_t i = 0; i < key.fields.size() && same; ++i) {
        const FieldDef& f = layout.fields[key.fields[i]];
        ReadField(at, static_cast<int>(i), f, stored_key.data() + f.offset);
        same = SameField(f, stored_key.data() + f.offset, pos_record.data() + f.offset);
      }
      if (same) {
        for (size_t i = 0; i < key.fields.size(); ++i)
          sqlite3_bind_value(s, static_cast<int>(i) + 1,
                             sqlite3_column_value(at, static_cast<int>(i)));
        sqlite3_reset(at);
        return static_cast<int>(key.fields.size()) + 1;
      }
    }
    sqlite3_reset(at);
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) store->FailSqlite(store->op, rc, layout.file_name);
  }
  return BindKey(s, order, pos_record.data(), 1);
}

int64_t RecordFile::Impl::ReadRow(sqlite3_stmt* s, const std::vector<int>& fields,
                                  void* record) const {
  auto* bytes = static_cast<unsigned char*>(record);
  for (size_t i = 0; i < fields.size(); ++i) {
    const FieldDef& f = layout.fields[fields[i]];
    ReadField(s, static_cast<int>(i) + 1, f, bytes + f.offset);
  }
  return sqlite3_column_int64(s, 0);
}


}  // namespace tolva
