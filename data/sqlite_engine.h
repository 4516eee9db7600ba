// The SQLite engine: the SQL seam (data/sql_engine.h) over one SQLite
// connection, and the raw statement and column reading that the SQLite side
// of the record layer (attaching the files, their checks, backups and the
// journal's reading) uses directly. Only data/*.cc include this.
#pragma once

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "data/file_layout.h"
#include "data/sql_engine.h"

namespace tolva {

// `path` as an SQLite URI opened with `mode` ("ro", "rw", "rwc"), every
// byte outside the unreserved set percent-encoded.
std::string UriOf(const std::string& path, const char* mode);

// A prepared SQLite statement, finalized with its holder.
class Statement {
 public:
  Statement() = default;
  ~Statement() { sqlite3_finalize(s_); }
  Statement(Statement&& o) noexcept : s_(o.s_) { o.s_ = nullptr; }
  Statement& operator=(Statement&& o) noexcept {
    std::swap(s_, o.s_);
    return *this;
  }

  int Prepare(sqlite3* db, const std::string& sql);
  void Finalize() {
    sqlite3_finalize(s_);
    s_ = nullptr;
  }
  sqlite3_stmt* get() const { return s_; }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

// A stored value that is shorter, longer or not a blob (edited by hand) is
// cut or blank-padded; a missing number reads as 0. Inline: a pass over a
// file reads every field of every record through it.
inline void ReadField(sqlite3_stmt* s, int i, const FieldDef& f, unsigned char* p) {
  switch (f.kind) {
    case FieldKind::kString: {
      // The column's value once, its bytes and length from that: one call
      // into the statement instead of two. (The connection is used by one
      // thread, as an unprotected value asks.)
      sqlite3_value* v = sqlite3_column_value(s, i);
      const void* b = sqlite3_value_blob(v);
      const int n = std::min(sqlite3_value_bytes(v), f.width);
      if (n > 0) std::memcpy(p, b, n);
      if (n < f.width) std::memset(p + n, ' ', f.width - n);
      break;
    }
    case FieldKind::kInt32: {
      const int32_t v = sqlite3_column_int(s, i);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case FieldKind::kInt64: {
      const int64_t v = sqlite3_column_int64(s, i);
      std::memcpy(p, &v, sizeof v);
      break;
    }
    case FieldKind::kReal: {
      const double v = sqlite3_column_double(s, i);
      std::memcpy(p, &v, sizeof v);
      break;
    }
  }
}

class SqliteConnection;

// The seam's statement over an sqlite3_stmt.
class SqliteStatement final : public SqlStatement {
 public:
  SqliteStatement(SqliteConnection& c, sqlite3_stmt* s) : c_(c), s_(s) {}
  ~SqliteStatement() override { sqlite3_finalize(s_); }
  SqliteStatement(const SqliteStatement&) = delete;
  SqliteStatement& operator=(const SqliteStatement&) = delete;

  void BindBlob(int i, const void* p, int n) override {
    sqlite3_bind_blob(s_, i, p, n, SQLITE_TRANSIENT);
  }
  void BindBlobInPlace(int i, const void* p, int n) override {
    sqlite3_bind_blob(s_, i, p, n, SQLITE_STATIC);
  }
  void BindInt32(int i, int32_t v) override { sqlite3_bind_int(s_, i, v); }
  void BindInt64(int i, int64_t v) override { sqlite3_bind_int64(s_, i, v); }
  void BindDouble(int i, double v) override { sqlite3_bind_double(s_, i, v); }
  void BindNull(int i) override { sqlite3_bind_null(s_, i); }
  void BindColumnOf(int i, SqlStatement& from, int column) override {
    sqlite3_bind_value(s_, i,
                       sqlite3_column_value(static_cast<SqliteStatement&>(from).s_, column));
  }
  SqlResult Step() override;
  void Reset() override { sqlite3_reset(s_); }
  bool Running() const override { return sqlite3_stmt_busy(s_) != 0; }

  SqlType Type(int i) override;
  int32_t ColumnInt32(int i) override { return sqlite3_column_int(s_, i); }
  int64_t ColumnInt64(int i) override { return sqlite3_column_int64(s_, i); }
  double ColumnDouble(int i) override { return sqlite3_column_double(s_, i); }
  std::string_view ColumnBlob(int i) override {
    const void* p = sqlite3_column_blob(s_, i);
    return {static_cast<const char*>(p), p ? static_cast<size_t>(sqlite3_column_bytes(s_, i)) : 0};
  }
  void ReadField(int i, const FieldDef& f, unsigned char* p) override {
    tolva::ReadField(s_, i, f, p);
  }
  int64_t ReadRow(const FieldDef* defs, const std::vector<int>& which,
                  unsigned char* record) override {
    for (size_t i = 0; i < which.size(); ++i) {
      const FieldDef& f = defs[which[i]];
      tolva::ReadField(s_, static_cast<int>(i) + 1, f, record + f.offset);
    }
    return sqlite3_column_int64(s_, 0);
  }
  int64_t InsertedId() override { return sqlite3_last_insert_rowid(sqlite3_db_handle(s_)); }
  int64_t Changes() override { return sqlite3_changes(sqlite3_db_handle(s_)); }

  sqlite3_stmt* raw() const { return s_; }

 private:
  SqliteConnection& c_;
  sqlite3_stmt* s_;
};

// The seam's connection over an sqlite3 handle, which it closes.
class SqliteConnection final : public SqlConnection {
 public:
  // `folder`: where the files are, synced for a commit of one file.
  SqliteConnection(sqlite3* db, std::string folder) : db_(db), folder_(std::move(folder)) {}
  // Over a handle that stays its owner's, left open at the end.
  enum Borrowed { kBorrowed };
  SqliteConnection(sqlite3* db, std::string folder, Borrowed)
      : db_(db), folder_(std::move(folder)), owns_(false) {}
  ~SqliteConnection() override {
    if (owns_) sqlite3_close_v2(db_);
  }
  SqliteConnection(const SqliteConnection&) = delete;
  SqliteConnection& operator=(const SqliteConnection&) = delete;

  std::unique_ptr<SqlStatement> Prepare(const std::string& sql) override;
  SqlResult Begin(bool write, int wait_ms) override;
  // Durable when it returns (see sqlite_engine.cc).
  SqlResult Commit() override;
  SqlResult AfterLoneWrite() override { return SyncFolder(); }
  SqlResult Rollback() override { return Run(rollback_, "ROLLBACK"); }
  bool InTransaction() override { return sqlite3_get_autocommit(db_) == 0; }
  SqlFailure LastFailure() override;
  std::string IndexHint(const std::string& index) const override {
    return " INDEXED BY " + QuotedName(index);
  }
  const char* InsertForWholeUnit() const override { return "INSERT OR ROLLBACK INTO"; }
  void BeforeWholeUnit() override {
    sqlite3_exec(db_, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
  }

  sqlite3* db() const { return db_; }
  // Notes the failure `rc` of the last call (with the system's error and
  // the message as they are now) and classifies it.
  SqlResult Failed(int rc);
  // The failure `rc` as the record layer reports it: the system's error
  // `sys` where `rc` is one of the system's, else the engine's `message`.
  static SqlFailure FailureOf(int rc, int sys, std::string message);

 private:
  SqlResult Run(Statement& s, const char* sql);
  // The attached files in the open transaction's write.
  int WritingFiles() const;
  // Syncs the folder: what makes a commit of one file stand.
  SqlResult SyncFolder();
  sqlite3* db_;
  std::string folder_;
  bool owns_ = true;
  Statement begin_, begin_write_, commit_, rollback_;
  int rc_ = SQLITE_OK;
  int sys_ = 0;
  std::string message_;
};

}  // namespace tolva
