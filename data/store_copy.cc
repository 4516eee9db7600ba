// A copy of every table of the seven files from one store to another,
// through the SQL seam: the same on either engine, either way.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/store_impl.h"

namespace tolva {
namespace {

// One table of a file: its name and its fields.
struct Table {
  std::string name;
  std::vector<FieldDef> fields;
};

std::vector<Table> TablesOf(const FileLayout& l) {
  std::vector<Table> out;
  auto add = [&](const char* name, const std::vector<FieldDef>& fields) {
    out.push_back(Table{name, fields});
  };
  add(l.table, l.fields);
  for (const SideTable& side : l.side_tables) add(side.table, side.fields);
  return out;
}

std::string Columns(const Table& t) {
  std::string c = "\"RECNO\"";
  for (const FieldDef& f : t.fields) c += ", " + QuotedName(f.name);
  return c;
}

// Column `i` of `from`'s row to `sink`, exactly as stored: a blob with its
// own length (an image the journal left empty stays empty), a number as the
// number it is. `sink` is a statement's parameter i + 1 or a bulk load's
// next column.
template <class Sink>
void CopyColumn(SqlStatement& from, int i, Sink& sink) {
  switch (from.Type(i)) {
    case SqlType::kNull: sink.AddNull(); break;
    case SqlType::kInteger: sink.AddInt64(from.ColumnInt64(i)); break;
    case SqlType::kReal: sink.AddDouble(from.ColumnDouble(i)); break;
    case SqlType::kText:
    case SqlType::kBlob: {
      const std::string_view b = from.ColumnBlob(i);
      sink.AddBlob(b.data(), static_cast<int>(b.size()));
      break;
    }
  }
}

// Parameter `i` + 1 of an INSERT as a sink.
struct Parameter {
  SqlStatement& to;
  int i;
  void AddNull() { to.BindNull(i + 1); }
  void AddInt64(int64_t v) { to.BindInt64(i + 1, v); }
  void AddDouble(double v) { to.BindDouble(i + 1, v); }
  void AddBlob(const char* p, int n) { to.BindBlob(i + 1, p, n); }
};

// Whether column `i` holds the same in both rows, as CopyColumn copies it.
bool SameColumn(SqlStatement& a, SqlStatement& b, int i) {
  const SqlType ta = a.Type(i), tb = b.Type(i);
  const bool text_a = ta == SqlType::kText || ta == SqlType::kBlob;
  const bool text_b = tb == SqlType::kText || tb == SqlType::kBlob;
  if (text_a || text_b) return text_a && text_b && a.ColumnBlob(i) == b.ColumnBlob(i);
  if (ta != tb) return false;
  if (ta == SqlType::kReal) return a.ColumnDouble(i) == b.ColumnDouble(i);
  return ta == SqlType::kNull || a.ColumnInt64(i) == b.ColumnInt64(i);
}

}  // namespace

std::string DataStore::Copy(DataStore& from_store, DataStore& to_store, int64_t* rows) {
  Impl& from = *from_store.impl_;
  // A database is read at one instant, its copy and the reading back
  // alike, however the operators work on meanwhile.
  const bool snapshot = !from.database.empty() && !from.conn->InTransaction();
  if (snapshot) {
    if (from.conn->BeginReadTransaction() != SqlResult::kOk) from.FailEngine("ERROR IN NEXT", "");
    for (FileId id : kAllFiles) from.F(id).count = -1;  // read again, in the snapshot
  }
  std::string differs = CopyRows(from_store, to_store, rows);
  if (differs.empty()) differs = Compare(from_store, to_store);
  if (snapshot) from.conn->Rollback();
  return differs;
}

std::string DataStore::CopyRows(DataStore& from_store, DataStore& to_store, int64_t* rows) {
  Impl& from = *from_store.impl_;
  Impl& to = *to_store.impl_;
  *rows = 0;
  to_store.BeginUnit();
  for (FileId id : kAllFiles) {
    RecordFile::Impl& src = from.F(id);
    RecordFile::Impl& dst = to.F(id);
    if (!src.open) continue;  // a folder made before the history has none
    for (const Table& t : TablesOf(src.layout)) {
      const std::string cols = Columns(t);
      std::string marks = "?";
      for (size_t i = 0; i < t.fields.size(); ++i) marks += ", ?";
      Prepared read, write;
      if (!read.Prepare(*from.conn, "SELECT " + cols + " FROM " + QuotedName(src.schema) + "." +
                                        QuotedName(t.name) + " ORDER BY \"RECNO\""))
        from.FailEngine("ERROR IN NEXT", src.layout.file_name);
      const std::string table = QuotedName(dst.schema) + "." + QuotedName(t.name);
      dst.Start("ERROR IN ADD");
      SqlResult rc;
      // In bulk where the engine loads so (a server), else row by row.
      if (std::unique_ptr<SqlBulkLoad> bulk = to.conn->BulkLoad(table, cols)) {
        bool sent = true;
        while (sent && (rc = read->Step()) == SqlResult::kRow) {
          for (size_t i = 0; i <= t.fields.size(); ++i) CopyColumn(*read.get(), static_cast<int>(i), *bulk);
          sent = bulk->EndRow();
          ++*rows;
        }
        if (!sent || !bulk->Finish()) to.FailEngine("ERROR IN ADD", dst.layout.file_name);
        if (rc != SqlResult::kDone) from.FailEngine("ERROR IN NEXT", src.layout.file_name);
        continue;
      }
      dst.Prepare(write, "INSERT INTO " + table + " (" + cols + ") VALUES (" + marks + ")");
      while ((rc = read->Step()) == SqlResult::kRow) {
        for (size_t i = 0; i <= t.fields.size(); ++i) {
          Parameter to_write{*write.get(), static_cast<int>(i)};
          CopyColumn(*read.get(), static_cast<int>(i), to_write);
        }
        if (dst.StepWrite(write) != SqlResult::kDone) {
          to_store.RollbackUnit();
          return std::string(dst.layout.file_name) + ": record " +
                 std::to_string(read->ColumnInt64(0)) + " of " + t.name + " is there already";
        }
        ++*rows;
      }
      if (rc != SqlResult::kDone) from.FailEngine("ERROR IN NEXT", src.layout.file_name);
    }
    dst.count = -1;
  }
  to_store.CommitUnit();
  return "";
}

std::string DataStore::Compare(DataStore& a_store, DataStore& b_store) {
  Impl& a = *a_store.impl_;
  Impl& b = *b_store.impl_;
  for (FileId id : kAllFiles) {
    RecordFile::Impl& fa = a.F(id);
    RecordFile::Impl& fb = b.F(id);
    const char* name = fa.layout.file_name;
    if (!fa.open || !fb.open) {  // a file not there reads as empty
      if ((fa.open ? fa.Count() : 0) != (fb.open ? fb.Count() : 0))
        return std::string(name) + " is in one and not the other";
      continue;
    }
    if (fa.Count() != fb.Count())
      return std::string(name) + " keeps a count of " + std::to_string(fa.Count()) + " and " +
             std::to_string(fb.Count());
    for (const Table& t : TablesOf(fa.layout)) {
      const std::string sql = "SELECT " + Columns(t) + " FROM ";
      Prepared ra, rb;
      if (!ra.Prepare(*a.conn, sql + QuotedName(fa.schema) + "." + QuotedName(t.name) +
                                   " ORDER BY \"RECNO\""))
        a.FailEngine("ERROR IN NEXT", name);
      if (!rb.Prepare(*b.conn, sql + QuotedName(fb.schema) + "." + QuotedName(t.name) +
                                   " ORDER BY \"RECNO\""))
        b.FailEngine("ERROR IN NEXT", name);
      for (;;) {
        const SqlResult sa = ra->Step(), sb = rb->Step();
        if (sa == SqlResult::kDone && sb == SqlResult::kDone) break;
        if (sa != SqlResult::kRow || sb != SqlResult::kRow)
          return std::string(name) + ": " + t.name + " holds more rows in one than the other";
        const int64_t recno = ra->ColumnInt64(0);
        if (recno != rb->ColumnInt64(0))
          return std::string(name) + ": record " + std::to_string(recno) + " of " + t.name +
                 " is not in both";
        bool same = true;
        for (size_t i = 1; i <= t.fields.size() && same; ++i)
          same = SameColumn(*ra.get(), *rb.get(), static_cast<int>(i));
        if (!same)
          return std::string(name) + ": record " + std::to_string(recno) + " of " + t.name +
                 " differs";
      }
    }
  }
  return "";
}

}  // namespace tolva
