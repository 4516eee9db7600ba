// The SQL of a file's statements and the moving of values between a record
// buffer and a statement. Every value travels as a bound parameter; the only
// names in the SQL text are our own (schema, table, columns, indexes).
#include <algorithm>
#include <cstring>
#include <tuple>

#include "data/store_impl.h"

namespace tolva {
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

void RecordFile::Impl::Prepare(Prepared& s, const std::string& sql) {
  if (!s.Prepare(*store->conn, sql)) store->FailEngine(store->op, layout.file_name);
}

std::string RecordFile::Impl::Columns(const std::vector<int>& fields) const {
  std::string c = "\"RECNO\"";
  for (int f : fields) c += ", " + QuotedName(layout.fields[f].name);
  return c;
}

// The table, and for a key order the index the pass must follow.
std::string RecordFile::Impl::From(int o) const {
  std::string from = " FROM " + QuotedName(schema) + "." + QuotedName(layout.table);
  if (o > 0) from += store->conn->IndexHint(layout.OrderIndexName(o - 1));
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
  Prepare(insert_whole, std::string(store->conn->InsertForWholeUnit()) + " " + table + " (" +
                           names + ") VALUES (" + marks + ")");
  Prepare(insert_at,
          "INSERT INTO " + table + " (\"RECNO\", " + names + ") VALUES (?, " + marks + ")");
  Prepare(update, "UPDATE " + table + " SET " + sets + " WHERE \"RECNO\" = ?");
  Prepare(remove, "DELETE FROM " + table + " WHERE \"RECNO\" = ?");
  Prepare(by_recno, "SELECT " + Columns(every_field) + From(0) + " WHERE \"RECNO\" = ?");
  Prepare(count_all, "SELECT \"RECORDS\" FROM " + count_table);
  if (store->db) Prepare(pin, "SELECT 1 FROM " + QuotedName(schema) + ".\"LAYOUT\"");
}

void RecordFile::Impl::FinalizeStatements() {
  DropCursor();
  held = false;
  for (Prepared* s : {&insert, &insert_whole, &insert_at, &insert_batch, &update, &remove,
                      &by_recno, &count_all, &pin})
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
  ScanSql scan;
  if (o > 0)
    for (int f : layout.keys[o - 1].fields) {
      scan.keys.push_back(QuotedName(layout.fields[f].name));
      scan.key_columns.push_back(
          1 + static_cast<int>(std::find(s.fields.begin(), s.fields.end(), f) - s.fields.begin()));
    }
  scan.keys.push_back("\"RECNO\"");
  scan.key_columns.push_back(0);
  scan.select = "SELECT " + Columns(s.fields) + From(o);
  for (auto [statement, descending, from_point] :
       {std::tuple{&s.first, false, false}, {&s.last, true, false}, {&s.after, false, true},
        {&s.before, true, true}}) {
    scan.descending = descending;
    scan.from_point = from_point;
    if (!statement->PrepareScan(*store->conn, scan)) store->FailEngine(store->op, layout.file_name);
  }
  return s;
}

Prepared& RecordFile::Impl::ByKey(int k) {
  Prepared& s = by_key[k];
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
Prepared& RecordFile::Impl::HeldByOther(int k) {
  Prepared& s = held_by_other[k];
  if (s) return s;
  std::string where;
  for (int f : layout.keys[k].fields)
    where += QuotedName(layout.fields[f].name) + " = ? AND ";
  Prepare(s, "SELECT 1" + From(k + 1) + " WHERE " + where + "\"RECNO\" <> ? LIMIT 1");
  return s;
}

// The key fields of one record, as stored.
Prepared& RecordFile::Impl::KeyAt(int k) {
  Prepared& s = key_at[k];
  if (s) return s;
  std::string cols;
  for (int f : layout.keys[k].fields)
    cols += (cols.empty() ? "" : ", ") + QuotedName(layout.fields[f].name);
  Prepare(s, "SELECT " + cols + From(0) + " WHERE \"RECNO\" = ?");
  return s;
}

std::string ScanSql::Text() const {
  std::string cols, marks, order;
  for (size_t i = 0; i < keys.size(); ++i) {
    cols += (i ? ", " : "") + keys[i];
    marks += i ? ", ?" : "?";
    order += (i ? ", " : "") + keys[i] + (descending ? " DESC" : "");
  }
  std::string where;
  if (from_point) where = " WHERE (" + cols + (descending ? ") < (" : ") > (") + marks + ")";
  return select + where + " ORDER BY " + order;
}

void SqlStatement::BindField(int i, const FieldDef& f, const unsigned char* p) {
  switch (f.kind) {
    case FieldKind::kString:
      BindBlob(i, p, f.width);
      break;
    case FieldKind::kInt32: {
      int32_t v;
      std::memcpy(&v, p, sizeof v);
      BindInt32(i, v);
      break;
    }
    case FieldKind::kInt64: {
      int64_t v;
      std::memcpy(&v, p, sizeof v);
      BindInt64(i, v);
      break;
    }
    case FieldKind::kReal: {
      double v;
      std::memcpy(&v, p, sizeof v);
      BindDouble(i, v);
      break;
    }
  }
}

void RecordFile::Impl::BindFields(SqlStatement* s, const void* record, int first) const {
  auto* bytes = static_cast<const unsigned char*>(record);
  for (size_t i = 0; i < layout.fields.size(); ++i)
    s->BindField(first + static_cast<int>(i), layout.fields[i], bytes + layout.fields[i].offset);
}

int RecordFile::Impl::BindKey(SqlStatement* s, int o, const void* record, int first) const {
  auto* bytes = static_cast<const unsigned char*>(record);
  int i = first;
  if (o > 0)
    for (int f : layout.keys[o - 1].fields)
      s->BindField(i++, layout.fields[f], bytes + layout.fields[f].offset);
  return i;
}

int RecordFile::Impl::BindPoint(SqlStatement* s) {
  if (order > 0 && pos_recno > 0) {
    const KeyDef& key = layout.keys[order - 1];
    SqlStatement* at = KeyAt(order - 1).get();
    at->BindInt64(1, pos_recno);
    const SqlResult rc = at->Step();
    if (rc == SqlResult::kRow) {
      // Does R's key still read as K? (Another program may have changed
      // or deleted R meanwhile; the point is then K as read.)
      bool same = true;
      for (size_t i = 0; i < key.fields.size() && same; ++i) {
        const FieldDef& f = layout.fields[key.fields[i]];
        at->ReadField(static_cast<int>(i), f, stored_key.data() + f.offset);
        same = SameField(f, stored_key.data() + f.offset, pos_record.data() + f.offset);
      }
      if (same) {
        for (size_t i = 0; i < key.fields.size(); ++i)
          s->BindColumnOf(static_cast<int>(i) + 1, *at, static_cast<int>(i));
        at->Reset();
        return static_cast<int>(key.fields.size()) + 1;
      }
    }
    at->Reset();
    if (rc != SqlResult::kRow && rc != SqlResult::kDone) store->FailEngine(store->op, layout.file_name);
  }
  return BindKey(s, order, pos_record.data(), 1);
}


}  // namespace tolva
