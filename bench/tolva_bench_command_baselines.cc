// The baselines of the commands that write or walk whole files, written
// directly against SQLite:
//
// - check: SQLite's integrity check of every data file plus one ordered
//   pass per declared index (its columns read through that index), all in
//   one read transaction per file: what any check of the same depth must do.
// - import: the same rows the import adds (the first ITEMS charges in the
//   order the export writes them), bulk inserted into RECVABLE.DAT: loaded
//   into a temporary table, then one INSERT ... SELECT, in one transaction;
//   the values read into memory before the clock starts.
#include <sqlite3.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/command_peer.h"
#include "bench/tolva_bench.h"
#include "bench/tolva_bench_sqlite.h"

namespace tolva::bench {
namespace {

std::string Quoted(const std::string& name) { return "\"" + name + "\""; }

void CheckFile(const std::string& path) {
  Db db(path, true);
  db.Exec("BEGIN");
  {
    Stmt check(db.get(), "PRAGMA integrity_check");
    while (check.Row()) {
    }
  }
  std::vector<std::pair<std::string, std::string>> indexes;  // index, table
  {
    Stmt list(db.get(), "SELECT name, tbl_name FROM sqlite_master "
                        "WHERE type = 'index' AND sql IS NOT NULL ORDER BY name");
    while (list.Row()) indexes.emplace_back(list.Text(0), list.Text(1));
  }
  for (const auto& [index, table] : indexes) {
    std::string columns;
    {
      Stmt info(db.get(), "SELECT name FROM pragma_index_info(?1) ORDER BY seqno");
      info.BindText(1, index);
      while (info.Row()) columns += (columns.empty() ? "" : ", ") + Quoted(std::string(info.Text(0)));
    }
    Stmt pass(db.get(), "SELECT " + columns + " FROM " + Quoted(table) + " INDEXED BY " +
                            Quoted(index) + " ORDER BY " + columns);
    while (pass.Row()) {
    }
  }
  db.Exec("COMMIT");
}

}  // namespace

int CheckBaselineJob(const JobArgs& a) {
  const std::vector<std::string> files = DataFiles(a.dir);
  std::vector<double> seconds;
  for (int rep = 0; rep < a.reps; ++rep) {
    const Clock::time_point start = Clock::now();
    for (const std::string& f : files) CheckFile(f);
    seconds.push_back(SecondsSince(start));
  }
  Emit("seconds", Best(seconds));
  Emit("files", static_cast<double>(files.size()));
  EmitPeakMemory();
  return 0;
}

// Writes into a.dir, which the runner gives as a fresh copy of the files.
int ImportBaselineJob(const JobArgs& a) {
  Db db(a.dir + "/RECVABLE.DAT", false);
  std::vector<std::vector<sqlite3_value*>> rows;
  int columns = 0;
  {
    // The values as the file holds them (text or blob, integer or real),
    // so that the baseline writes exactly what the import writes.
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT * FROM RECVABLE ORDER BY CUSNO, DATE, RECNO LIMIT ?1",
                       -1, &raw, nullptr);
    sqlite3_bind_int64(raw, 1, a.items);
    columns = sqlite3_column_count(raw);
    while (sqlite3_step(raw) == SQLITE_ROW) {
      std::vector<sqlite3_value*>& row = rows.emplace_back();
      for (int c = 1; c < columns; ++c) row.push_back(sqlite3_value_dup(sqlite3_column_value(raw, c)));
    }
    sqlite3_finalize(raw);
  }
  // The bulk insert: the rows into a temporary table, then one INSERT ...
  // SELECT of them all, in one transaction; its time is all of that.
  std::string names, marks;
  {
    sqlite3_stmt* raw = nullptr;
    sqlite3_prepare_v2(db.get(), "SELECT * FROM RECVABLE LIMIT 0", -1, &raw, nullptr);
    for (int c = 1; c < columns; ++c) {
      names += std::string(c > 1 ? ", " : "") + "\"" + sqlite3_column_name(raw, c) + "\"";
      marks += (c > 1 ? ", ?" : "?") + std::to_string(c);
    }
    sqlite3_finalize(raw);
  }
  const std::string insert = "INSERT INTO temp.rows VALUES (" + marks + ")";
  const Clock::time_point start = Clock::now();
  db.Exec("BEGIN IMMEDIATE");
  db.Exec("CREATE TEMP TABLE rows (" + names + ")");
  {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(db.get(), insert.c_str(), -1, &s, nullptr);
    for (const auto& row : rows) {
      for (size_t c = 0; c < row.size(); ++c) sqlite3_bind_value(s, static_cast<int>(c) + 1, row[c]);
      if (sqlite3_step(s) != SQLITE_DONE) SqlFail(db.get(), insert);
      sqlite3_reset(s);
    }
    sqlite3_finalize(s);
  }
  db.Exec("INSERT INTO RECVABLE (" + names + ") SELECT " + names + " FROM temp.rows");
  db.Exec("COMMIT");
  Emit("seconds", SecondsSince(start));
  Emit("rows", static_cast<double>(rows.size()));
  for (auto& row : rows)
    for (sqlite3_value* v : row) sqlite3_value_free(v);
  EmitPeakMemory();
  return 0;
}

}  // namespace tolva::bench
