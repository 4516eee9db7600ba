// The files as tables of a PostgreSQL database: the store's side of the
// server (the SQL of the record operations is the same as for a folder,
// data/record_statements.cc).
//
// Everything is in one schema, "tolva": each file's table under its own
// name, its side tables, its kept count ("<table> COUNT", one row, kept by
// triggers as a file keeps its own) and one LAYOUT table: the database's
// format ("FORMAT" of file "") and each file's declaration, the same rows a
// file keeps in its own LAYOUT. A fixed-width string is a bytea, so that it
// orders byte for byte as the files order it; a record number is a bigint
// given as one above the highest, as a file gives it. Each key has its
// index (key fields, RECNO), a unique key a unique index on its fields.
//
// A database without our schema is taken as empty (its files missing, so
// start-up creates them) only when it holds no tables at all; one holding
// other tables, or our schema of another format, is refused.
#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "data/error_codes.h"
#include "data/pg_engine.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

constexpr const char* kSchema = "tolva";
// What the FORMAT row holds: ours, and the version of the layout.
std::string FormatValue() { return "TOLV " + std::to_string(kFormatVersion); }

const char* ColumnType(FieldKind kind) {
  switch (kind) {
    case FieldKind::kString: return "bytea";
    case FieldKind::kInt32: return "integer";
    case FieldKind::kInt64: return "bigint";
    case FieldKind::kReal: return "double precision";
  }
  return "bytea";
}

std::string Q(std::string_view name) { return QuotedName(name); }
std::string T(std::string_view name) { return Q(kSchema) + "." + Q(name); }

std::string CountTableName(const FileLayout& l) { return std::string(l.table) + " COUNT"; }

// A table with its record numbers: one above the highest, as a file gives
// them; `counted`: its kept count follows every add and delete.
void AddTable(std::vector<std::string>* out, const std::string& table,
              const std::vector<FieldDef>& fields, const std::string* count) {
  std::string t = "CREATE TABLE " + T(table) + " (\"RECNO\" bigint PRIMARY KEY";
  for (const auto& f : fields) t += ", " + Q(f.name) + " " + ColumnType(f.kind);
  out->push_back(t + ")");
  out->push_back("CREATE FUNCTION " + T(table + " RECNO") +
                 "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN IF NEW.\"RECNO\" IS NULL THEN "
                 "NEW.\"RECNO\" := COALESCE((SELECT MAX(\"RECNO\") FROM " + T(table) +
                 "), 0) + 1; END IF; RETURN NEW; END $$");
  out->push_back("CREATE TRIGGER " + Q("RECNO") + " BEFORE INSERT ON " + T(table) +
                 " FOR EACH ROW EXECUTE FUNCTION " + T(table + " RECNO") + "()");
  if (count == nullptr) return;
  out->push_back("CREATE TABLE " + T(*count) + " (\"RECORDS\" bigint NOT NULL)");
  out->push_back("INSERT INTO " + T(*count) + " VALUES (0)");
  out->push_back("CREATE FUNCTION " + T(*count) +
                 "() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN UPDATE " + T(*count) +
                 " SET \"RECORDS\" = \"RECORDS\" + CASE WHEN TG_OP = 'INSERT' THEN 1 ELSE -1 "
                 "END; RETURN NULL; END $$");
  out->push_back("CREATE TRIGGER " + Q("COUNT") + " AFTER INSERT OR DELETE ON " + T(table) +
                 " FOR EACH ROW EXECUTE FUNCTION " + T(*count) + "()");
}

std::string KeyCols(const std::vector<FieldDef>& fields, const KeyDef& k) {
  std::string cols;
  for (int f : k.fields) cols += (cols.empty() ? "" : ", ") + Q(fields[f].name);
  return cols;
}

std::vector<std::string> CreateStatements(const FileLayout& l) {
  std::vector<std::string> out;
  const std::string count = CountTableName(l);
  AddTable(&out, l.table, l.fields, &count);
  for (const auto& k : l.keys) {
    const std::string cols = KeyCols(l.fields, k);
    out.push_back("CREATE INDEX " + Q(std::string(l.table) + " " + k.name) + " ON " + T(l.table) +
                  " (" + cols + ", \"RECNO\")");
    if (k.unique)
      out.push_back("CREATE UNIQUE INDEX " + Q(std::string(l.table) + " " + k.name + " UNIQUE") +
                    " ON " + T(l.table) + " (" + cols + ")");
  }
  for (const auto& side : l.side_tables) {
    AddTable(&out, side.table, side.fields, nullptr);
    for (const auto& k : side.keys)
      out.push_back("CREATE UNIQUE INDEX " + Q(std::string(side.table) + " " + k.name) + " ON " +
                    T(side.table) + " (" + KeyCols(side.fields, k) + ")");
  }
  return out;
}

}  // namespace

// Connects at the first open, and checks that the database is ours: false
// (files missing) when our schema is not there yet.
static bool Connected(DataStore::Impl& s, const char* message, const char* file, bool* ours) {
  if (!s.conn) {
    std::string error;
    auto pg = PgConnection::Connect(s.database, &error);
    if (!pg) s.Fail(message, kErrFileSystem, 0, "the database cannot be reached: " + error, file);
    s.conn = std::move(pg);
    ++s.serial;
  }
  auto& pg = static_cast<PgConnection&>(*s.conn);
  PGresult* r = pg.Query(
      "SELECT (SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname = ?), "
      "(SELECT count(*) FROM pg_catalog.pg_tables WHERE schemaname NOT IN "
      "('pg_catalog', 'information_schema'))",
      {kSchema});
  if (!r) s.FailEngine(message, file);
  const bool schema = std::atoll(Pq().PQgetvalue(r, 0, 0)) > 0;
  const bool any = std::atoll(Pq().PQgetvalue(r, 0, 1)) > 0;
  Pq().PQclear(r);
  if (!schema) {
    if (any)
      s.Fail(message, kErrInvalidDataFile, 0,
             "the database is not ours: it holds other tables and no schema \"tolva\"", file);
    *ours = false;
    return true;
  }
  r = pg.Query("SELECT \"VALUE\" FROM " + T("LAYOUT") + " WHERE \"FILE\" = '' AND \"ITEM\" = ?",
               {"FORMAT"});
  if (!r) s.Fail(message, kErrInvalidDataFile, 0,
                 "the database is not ours: its schema \"tolva\" has no layout", file);
  const std::string format = Pq().PQntuples(r) == 1 ? Pq().PQgetvalue(r, 0, 0) : "";
  Pq().PQclear(r);
  if (format != FormatValue())
    s.Fail(message, kErrInvalidDeclaration, 0,
           "the database is not ours or of another layout (" +
               (format.empty() ? std::string("no format") : format) + ")",
           file);
  *ours = true;
  return true;
}

void DataStore::Impl::OpenOnServer(RecordFile::Impl& f, const char* message) {
  const char* name = f.layout.file_name;
  bool ours = false;
  Connected(*this, message, name, &ours);
  auto& pg = static_cast<PgConnection&>(*conn);
  if (ours) {
    PGresult* r = pg.Query("SELECT \"ITEM\", \"VALUE\" FROM " + T("LAYOUT") +
                               " WHERE \"FILE\" = ? ORDER BY \"ITEM\" COLLATE \"C\"",
                           {name});
    if (!r) FailEngine(message, name);
    const auto expected = f.layout.LayoutRows();
    const int n = Pq().PQntuples(r);
    bool same = n == static_cast<int>(expected.size());
    for (int i = 0; same && i < n; ++i)
      same = expected[i].first == Pq().PQgetvalue(r, i, 0) && expected[i].second == Pq().PQgetvalue(r, i, 1);
    Pq().PQclear(r);
    if (n == 0) ours = false;
    else if (!same)
      Fail(message, kErrInvalidDeclaration, 0, "stored record layout differs from the declaration",
           name);
  }
  if (!ours) {
    code = kErrFileNotFound;
    os_errno = ENOENT;
    return;
  }
  f.schema = kSchema;
  f.count_table = T(CountTableName(f.layout));
  Opened(f);
}

void DataStore::Impl::CreateOnServer(RecordFile::Impl& f) {
  const char* message = "ERROR IN CREATE";
  const char* name = f.layout.file_name;
  code = 0;
  if (f.open) Fail(message, kErrAccessDenied, EEXIST, std::strerror(EEXIST), name);
  bool ours = false;
  Connected(*this, message, name, &ours);
  auto& pg = static_cast<PgConnection&>(*conn);
  std::vector<std::string> sql;
  if (!ours) {
    sql.push_back("CREATE SCHEMA " + Q(kSchema));
    sql.push_back("CREATE TABLE " + T("LAYOUT") +
                  " (\"FILE\" text NOT NULL, \"ITEM\" text NOT NULL, \"VALUE\" text NOT NULL, "
                  "PRIMARY KEY (\"FILE\", \"ITEM\"))");
  }
  for (auto& s : CreateStatements(f.layout)) sql.push_back(std::move(s));
  bool ok = pg.Begin(false, 0) == SqlResult::kOk;
  for (size_t i = 0; ok && i < sql.size(); ++i) ok = pg.Exec(sql[i]) == SqlResult::kOk;
  const std::string insert = "INSERT INTO " + T("LAYOUT") + " VALUES (?, ?, ?)";
  if (ok && !ours) {
    PGresult* r = pg.Query(insert, {"", "FORMAT", FormatValue()});
    ok = r != nullptr;
    Pq().PQclear(r);
  }
  for (const auto& [item, value] : f.layout.LayoutRows()) {
    if (!ok) break;
    PGresult* r = pg.Query(insert, {name, item, value});
    ok = r != nullptr;
    Pq().PQclear(r);
  }
  if (ok) ok = pg.Commit() == SqlResult::kOk;
  if (!ok) {
    // A table of that name already there (another program made it first)
    // is a file that exists.
    SqlFailure why = pg.LastFailure();
    pg.Rollback();
    Fail(message, why.code == kErrFileSystem ? kErrAccessDenied : why.code, 0, why.text, name);
  }
  OpenOnServer(f, message);
  if (code != 0) Fail(message, code, 0, "the table is not there after its creation", name);
  if (f.layout.id == FileId::kJournal) journal->WriteOpening();
}

}  // namespace tolva
