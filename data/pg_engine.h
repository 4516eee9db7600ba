// The PostgreSQL engine behind the SQL seam (data/sql_engine.h), over one
// libpq connection.
//
// Statements are prepared on the server once. Values travel as parameters:
// blobs (the fixed-width strings, stored as bytea) in binary, numbers as
// text, which the server reads as the column's own type; rows come back in
// binary. Every round trip to the server is the cost, so a pass over an
// order (PrepareScan) reads its rows ahead in batches, each batch starting
// after the last row of the one before (a row-value point and LIMIT), a
// batch twice the one before up to kMaxBatch.
//
// An INSERT answers with the record number it gave; one that a unique key
// refuses writes nothing and says kDuplicate without failing the open
// transaction (ON CONFLICT DO NOTHING), as the files refuse a duplicate. An
// UPDATE inside a transaction runs inside a savepoint, so that a refusal
// takes back only itself. Any other failure inside a transaction ends it
// on the server: the connection takes it back at once and refuses every
// statement until the caller commits (which fails) or rolls back (it is
// in a transaction till then), so that nothing of a fallen unit is written
// as a transaction of its own.
//
// Only data/*.cc include this.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/libpq_loaded.h"
#include "data/sql_engine.h"

namespace tolva {

class PgConnection;

class PgStatement final : public SqlStatement {
 public:
  enum class Kind { kRead, kInsert, kUpdate, kDelete };
  PgStatement(PgConnection& c, std::string name, std::string text, int params, Kind kind);
  ~PgStatement() override;
  PgStatement(const PgStatement&) = delete;
  PgStatement& operator=(const PgStatement&) = delete;

  void BindBlob(int i, const void* p, int n) override;
  void BindBlobInPlace(int i, const void* p, int n) override { BindBlob(i, p, n); }
  void BindInt32(int i, int32_t v) override { BindText(i, std::to_string(v)); }
  void BindInt64(int i, int64_t v) override { BindText(i, std::to_string(v)); }
  void BindDouble(int i, double v) override;
  void BindNull(int i) override;
  void BindColumnOf(int i, SqlStatement& from, int column) override;

  SqlResult Step() override;
  void Reset() override;
  bool Running() const override { return res_ != nullptr; }

  SqlType Type(int i) override;
  int32_t ColumnInt32(int i) override { return static_cast<int32_t>(ColumnInt64(i)); }
  int64_t ColumnInt64(int i) override;
  double ColumnDouble(int i) override;
  std::string_view ColumnBlob(int i) override;
  void ReadField(int i, const FieldDef& f, unsigned char* p) override;
  int64_t ReadRow(const FieldDef* defs, const std::vector<int>& which,
                  unsigned char* record) override;
  int64_t InsertedId() override { return inserted_; }
  int64_t Changes() override { return changes_; }

  // A pass read in batches: `next` the statement that reads on after a
  // row (its parameters the key columns `key_columns` of the row, then the
  // batch's size); this statement's own last parameter is its batch size.
  void MakeScan(std::unique_ptr<PgStatement> next, std::vector<int> key_columns);

 private:
  friend class PgConnection;
  void BindText(int i, std::string text);
  void BindBytes(int i, const char* p, int n, int format);
  SqlResult Run();
  SqlResult RunOnce(bool* lost_outside);
  SqlResult RunAlone();

  PgConnection& c_;
  std::string name_;
  std::string text_;    // as prepared, to prepare it again on a new session
  int session_ = 0;     // the connection's session it was prepared in
  Kind kind_;
  std::vector<std::string> values_;
  std::vector<char> null_;
  std::vector<int> formats_;
  PGresult* res_ = nullptr;
  int row_ = -1;
  int rows_ = 0;
  int64_t inserted_ = 0;
  int64_t changes_ = 0;
  // A pass: the statement that reads on, the key columns it starts after,
  // and the size of the batch read last.
  std::unique_ptr<PgStatement> next_;
  std::vector<int> key_columns_;
  int batch_ = 0;
  PgStatement* reading_ = nullptr;  // which runs: this (null) or next_
  std::weak_ptr<std::vector<std::string>> dropped_;
};

class PgConnection final : public SqlConnection {
 public:
  static constexpr int kFirstBatch = 32;
  static constexpr int kMaxBatch = 4096;

  // Connects with the libpq connection string or URI `conninfo`; null with
  // `*error` one line saying what failed (never the conninfo itself: it
  // may hold a password).
  static std::unique_ptr<PgConnection> Connect(const std::string& conninfo, std::string* error);
  ~PgConnection() override;
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  std::unique_ptr<SqlStatement> Prepare(const std::string& sql) override;
  std::unique_ptr<SqlStatement> PrepareScan(const ScanSql& scan) override;
  SqlResult Begin(bool write, int wait_ms) override;
  // Without the writer lock: it writes nothing, so it waits for no save
  // and no save for it. (DEFERRABLE would change nothing: the server
  // heeds it only in a serializable transaction.)
  SqlResult BeginReadTransaction() override {
    return Exec("BEGIN ISOLATION LEVEL REPEATABLE READ, READ ONLY");
  }
  SqlResult Commit() override;
  SqlResult Rollback() override;
  bool InTransaction() override;
  SqlResult BeginSnapshot() override;
  void EndSnapshot() override;
  SqlFailure LastFailure() override { return failure_; }
  std::string IndexHint(const std::string&) const override { return ""; }
  const char* InsertForWholeUnit() const override { return "INSERT INTO"; }
  // COPY FROM STDIN in text format (data/pg_copy.cc).
  std::unique_ptr<SqlBulkLoad> BulkLoad(const std::string& table,
                                        const std::string& columns) override;

  // Runs `sql` (our own text, no values), as a command; kOk or kFailed.
  SqlResult Exec(const std::string& sql);
  // Runs `sql` with text parameters; the result (null when it failed: see
  // LastFailure). The caller clears it.
  PGresult* Query(const std::string& sql, const std::vector<std::string>& params);
  PGconn* raw() const { return pg_; }

  // Runs prepared statement `name` inside the savepoint TOLVA_WRITE in one
  // round trip: its result (refused or not; the savepoint released when it
  // was not), or null when the savepoint or its release failed (see
  // LastFailure). The caller clears it.
  PGresult* InSavepoint(const char* name, int n, const char* const* values, const int* lengths,
                        const int* formats);

  // Notes the failure of `res` (or of the connection, null) and
  // classifies it; a failed transaction is taken back unless
  // `keep_transaction` (the caller rolls back to its savepoint).
  SqlResult Failed(PGresult* res, bool keep_transaction = false);

  // A connection that was lost, outside any transaction, made again: its
  // statements are prepared again at their next run. False when the server
  // still cannot be reached.
  bool Revive();

  // The key of the writers' advisory lock: "TOLV".
  static constexpr int64_t kWriterLock = 0x544F4C56;

 private:
  friend class PgStatement;
  explicit PgConnection(PGconn* pg) : pg_(pg) {}
  std::unique_ptr<PgStatement> PrepareOne(const std::string& sql);
  PGconn* pg_;
  int serial_ = 0;  // names the prepared statements
  int session_ = 0;  // counts the sessions Revive made
  SqlFailure failure_;
  SqlResult last_ = SqlResult::kOk;  // what the last failure came to
  bool fallen_ = false;
  // A snapshot is open (BeginSnapshot): a read-only transaction of its
  // own, which InTransaction does not count.
  bool snapshot_ = false;
  // A write outside any transaction runs as one of its own, under the
  // writers' lock; no savepoint then.
  bool lone_ = false;
  // Statements let go of, to be dropped on the server.
  std::shared_ptr<std::vector<std::string>> dropped_ =
      std::make_shared<std::vector<std::string>>();  // a failure ended the transaction; see above
};

// One line of what a failure of libpq said: its message's first line,
// without "ERROR:  " or "FATAL:  ".
std::string PgMessageLine(const char* message);

}  // namespace tolva
