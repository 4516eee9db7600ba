// The check made when a file is opened: is it one of ours, and is its stored
// layout the declared one? Nothing is written before it has passed, and a
// file that fails it is never converted: the open is fatal.
#include <array>
#include <optional>

#include "data/error_codes.h"
#include "data/layout_check.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

using Row = std::array<std::string, 4>;

std::string ColumnText(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  return t ? reinterpret_cast<const char*>(t) : "<null>";
}

// Runs a query of up to four text columns; SQLITE_OK and the rows, or the
// failing result code.
int Query(sqlite3* db, const std::string& sql, std::vector<Row>* rows) {
  Statement s;
  int rc = s.Prepare(db, sql);
  if (rc != SQLITE_OK) return rc;
  int n = sqlite3_column_count(s.get());
  while ((rc = sqlite3_step(s.get())) == SQLITE_ROW) {
    Row r;
    for (int i = 0; i < n && i < 4; ++i) r[i] = ColumnText(s.get(), i);
    rows->push_back(r);
  }
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

std::string SchemaQuery(const std::string& schema) {
  return "SELECT \"type\", \"name\", \"tbl_name\", \"sql\" FROM \"" + schema +
         "\".sqlite_schema ORDER BY \"name\"";
}

// The schema SQLite records for a new file of this layout, built once in
// memory so that the check compares like with like.
const std::vector<Row>& ExpectedSchema(const FileLayout& layout) {
  static std::optional<std::vector<Row>> cache[kFileCount];
  auto& slot = cache[static_cast<int>(layout.id)];
  if (!slot) {
    slot.emplace();
    sqlite3* mem = nullptr;
    sqlite3_open_v2(":memory:", &mem, SQLITE_OPEN_READWRITE, nullptr);
    for (const auto& sql : layout.CreateStatements())
      sqlite3_exec(mem, sql.c_str(), nullptr, nullptr, nullptr);
    Query(mem, SchemaQuery("main"), &*slot);
    sqlite3_close_v2(mem);
  }
  return *slot;
}

}  // namespace

LayoutVerdict CheckStoredLayout(sqlite3* db, const std::string& schema, const FileLayout& l) {
  LayoutVerdict v;
  auto query = [&](const std::string& sql, std::vector<Row>* rows) {
    const int rc = Query(db, sql, rows);
    if (rc != SQLITE_OK) v = {CodeOfSqlite(rc, 0), rc, sqlite3_errmsg(db)};
    return rc == SQLITE_OK;
  };
  const std::string s = "\"" + schema + "\"";

  std::vector<Row> id, version;
  if (!query("PRAGMA " + s + ".application_id", &id)) return v;
  if (id.empty() || id[0][0] != std::to_string(kApplicationId))
    return {kErrInvalidDataFile, 0, "not a data file of this program"};
  if (!query("PRAGMA " + s + ".user_version", &version)) return v;
  if (version.empty() || version[0][0] != std::to_string(kFormatVersion))
    return {kErrInvalidDeclaration, 0,
            "stored format " + (version.empty() ? "?" : version[0][0]) + ", expected " +
                std::to_string(kFormatVersion)};

  std::vector<Row> stored;
  if (!query(SchemaQuery(schema), &stored)) return v;
  if (stored != ExpectedSchema(l))
    return {kErrInvalidDeclaration, 0, "stored tables and indexes differ from the declaration"};

  std::vector<Row> rows;
  const int rc = Query(db, "SELECT \"ITEM\", \"VALUE\" FROM " + s + ".\"LAYOUT\" ORDER BY \"ITEM\"",
                       &rows);
  const auto expected = l.LayoutRows();
  bool same = rc == SQLITE_OK && rows.size() == expected.size();
  for (size_t i = 0; same && i < rows.size(); ++i)
    same = rows[i][0] == expected[i].first && rows[i][1] == expected[i].second;
  if (!same) return {kErrInvalidDeclaration, 0, "stored record layout differs from the declaration"};
  return {};
}

void DataStore::Impl::Validate(RecordFile::Impl& f, const char* message) {
  LayoutVerdict v = CheckStoredLayout(db, f.schema, f.layout);
  if (v.code == 0) return;
  Detach(f);
  Fail(message, v.code, v.sqlite_rc, std::move(v.text), f.layout.file_name);
}

}  // namespace tolva
