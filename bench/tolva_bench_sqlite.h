// Bare SQLite for the baselines: the files opened directly, statements stepped
// by hand, every failure fatal (a baseline that cannot run has no figure).
#pragma once

#include <sqlite3.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace tolva::bench {

[[noreturn]] inline void SqlFail(sqlite3* db, const std::string& what) {
  std::fprintf(stderr, "baseline: %s: %s\n", what.c_str(), db ? sqlite3_errmsg(db) : "no database");
  std::exit(1);
}

class Stmt {
 public:
  Stmt(sqlite3* db, const std::string& sql) : db_(db) {
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &s_, nullptr) != SQLITE_OK) SqlFail(db, sql);
  }
  ~Stmt() { sqlite3_finalize(s_); }
  Stmt(const Stmt&) = delete;
  Stmt& operator=(const Stmt&) = delete;

  Stmt& BindText(int i, std::string_view v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& BindBlob(int i, std::string_view v) {
    sqlite3_bind_blob(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
    return *this;
  }
  Stmt& BindInt(int i, int64_t v) {
    sqlite3_bind_int64(s_, i, v);
    return *this;
  }
  Stmt& BindReal(int i, double v) {
    sqlite3_bind_double(s_, i, v);
    return *this;
  }
  // True with a row; false when done (the statement is then reset).
  bool Row() {
    const int rc = sqlite3_step(s_);
    if (rc == SQLITE_ROW) return true;
    if (rc != SQLITE_DONE) SqlFail(db_, sqlite3_sql(s_));
    sqlite3_reset(s_);
    return false;
  }
  // Runs a statement that returns no rows.
  void Run() {
    while (Row()) {
    }
  }
  void Reset() { sqlite3_reset(s_); }

  std::string_view Text(int col) const {
    return {static_cast<const char*>(sqlite3_column_blob(s_, col)),
            static_cast<size_t>(sqlite3_column_bytes(s_, col))};
  }
  int64_t Int(int col) const { return sqlite3_column_int64(s_, col); }
  double Real(int col) const { return sqlite3_column_double(s_, col); }
  int Type(int col) const { return sqlite3_column_type(s_, col); }
  int Columns() const { return sqlite3_column_count(s_); }

 private:
  sqlite3* db_;
  sqlite3_stmt* s_ = nullptr;
};

// One connection: the first file as main, others attached by schema name.
class Db {
 public:
  Db(const std::string& path, bool read_only) {
    const int flags = read_only ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE;
    if (sqlite3_open_v2(path.c_str(), &db_, flags, nullptr) != SQLITE_OK) SqlFail(db_, path);
  }
  ~Db() { sqlite3_close_v2(db_); }
  Db(const Db&) = delete;
  Db& operator=(const Db&) = delete;

  void Attach(const std::string& path, const std::string& schema) {
    Stmt s(db_, "ATTACH DATABASE ?1 AS \"" + schema + "\"");
    s.BindText(1, path).Run();
  }
  void Exec(const std::string& sql) {
    if (sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) SqlFail(db_, sql);
  }
  sqlite3* get() const { return db_; }

 private:
  sqlite3* db_ = nullptr;
};

}  // namespace tolva::bench
