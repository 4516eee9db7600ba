// The SQL engine under the record files: one connection, its prepared
// statements and its transaction, as the record layer uses them. The
// positions, trails and cursors of the files, the journal, the checked save
// and the posting history are written once against this; each engine
// (data/sqlite_engine.h) implements it. What belongs to one engine alone
// (the SQLite side's attached files, pins, pragmas and file checks) stays
// in that engine's code.
//
// The SQL text. Parameters are written `?` and numbered from 1 in the
// order they appear; every value is bound, never written into the text, so
// an engine whose parameters are spelled otherwise rewrites the marks when
// it prepares. The few words the engines spell differently come from the
// connection (IndexHint, InsertForWholeUnit).
//
// Failures. A step, a prepare or a transaction call that fails hands back
// kFailed (or kDuplicate, kBusy) and leaves its description on the
// connection (LastFailure) until the next failure: the caller reports it
// through the store's fatal path.
//
// Speed. A pass over a file reads every field of every record: ReadRow
// reads a whole row in one call, the engine's own loop over the columns
// inlined, so the seam costs one call per row and not one per column.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/file_layout.h"

namespace tolva {

// What a step (or a prepare, or a transaction call) came to.
enum class SqlResult : uint8_t {
  kOk,         // done, for what yields no rows (a prepare, a begin, a commit)
  kRow,        // a row is there to read
  kDone,       // the statement has run to its end
  kDuplicate,  // a unique key (or the record number) would be duplicated
  kBusy,       // another connection's lock was not let go in time
  kFailed,     // anything else: see the connection's LastFailure
};

// A failure as the record layer reports it: its error code
// (data/error_codes.h), the engine's or the system's own number and text.
struct SqlFailure {
  int code = 0;
  int os_code = 0;
  std::string text;
  // The connection itself is gone (a server stopped, a network down): what
  // was not committed is not there, and a new connection may do it.
  bool lost = false;
};

// The type of a value read, for the checks that tell a value that does not
// fit its field.
enum class SqlType : uint8_t { kNull, kInteger, kReal, kText, kBlob };

// A prepared statement, kept for the life of its connection and run again
// and again: bind, step to its rows, reset.
class SqlStatement {
 public:
  virtual ~SqlStatement() = default;

  // Parameter `i` (from 1). A blob's bytes are copied.
  virtual void BindBlob(int i, const void* p, int n) = 0;
  // A blob whose bytes stay where they are, unchanged, until the statement
  // is stepped for the last time or reset: not copied where the engine can.
  virtual void BindBlobInPlace(int i, const void* p, int n) = 0;
  virtual void BindInt32(int i, int32_t v) = 0;
  virtual void BindInt64(int i, int64_t v) = 0;
  virtual void BindDouble(int i, double v) = 0;
  virtual void BindNull(int i) = 0;
  // Column `column` of the row `from` holds (a statement of the same
  // connection), exactly as stored.
  virtual void BindColumnOf(int i, SqlStatement& from, int column) = 0;
  // One field's value from its place `p` in a record buffer.
  void BindField(int i, const FieldDef& f, const unsigned char* p);

  // The next row (kRow), the end (kDone) or a failure.
  virtual SqlResult Step() = 0;
  // Back to the start, its parameters kept; lets go of what the statement
  // holds.
  virtual void Reset() = 0;
  // Whether it has been stepped and not reset.
  virtual bool Running() const = 0;

  // Column `i` (from 0) of the current row.
  virtual SqlType Type(int i) = 0;
  virtual int32_t ColumnInt32(int i) = 0;
  virtual int64_t ColumnInt64(int i) = 0;
  virtual double ColumnDouble(int i) = 0;
  virtual std::string_view ColumnBlob(int i) = 0;
  // Column `i` into field `f` at its place `p` in a record buffer. A
  // stored string that is shorter, longer or not a blob is cut or
  // blank-padded; a missing number reads as 0.
  virtual void ReadField(int i, const FieldDef& f, unsigned char* p) = 0;
  // A row that holds the record number (column 0) and then fields
  // `defs[which[0]]`, `defs[which[1]]` ... into `record`; returns the
  // record number.
  virtual int64_t ReadRow(const FieldDef* defs, const std::vector<int>& which,
                          unsigned char* record) = 0;

  // After the last step of an INSERT (and its reset): the record number it
  // gave. After that of an UPDATE or DELETE: how many rows it changed.
  virtual int64_t InsertedId() = 0;
  virtual int64_t Changes() = 0;
};

// A pass over one order in one direction, from its start or from a point
// after (before, descending) which it reads:
//   `select` [WHERE (`keys`) > (?, ...)] ORDER BY `keys` [DESC each]
// with the point's values bound as parameters 1 .. keys.size(). An engine
// whose rows come dearly (a server) reads them ahead in batches and starts
// each batch after the last row of the one before.
struct ScanSql {
  std::string select;             // "SELECT columns FROM table" and any hint
  std::vector<std::string> keys;  // the order's columns, quoted; RECNO last
  std::vector<int> key_columns;   // each key column's place in the select list
  bool descending = false;
  bool from_point = false;
  // The statement as one SQL text.
  std::string Text() const;
};

// Rows loaded into one table in bulk inside the open transaction, as a
// restore loads them: each row's columns in order (Add*), then EndRow;
// Finish sends what is left and says whether the engine took every row
// (false: LastFailure of the connection says why).
class SqlBulkLoad {
 public:
  virtual ~SqlBulkLoad() = default;
  virtual void AddNull() = 0;
  virtual void AddInt64(int64_t v) = 0;
  virtual void AddDouble(double v) = 0;
  virtual void AddBlob(const void* p, int n) = 0;
  virtual bool EndRow() = 0;
  virtual bool Finish() = 0;
};

// One connection to the engine: the statements are prepared on it, the
// transaction is its own.
class SqlConnection {
 public:
  virtual ~SqlConnection() = default;

  // Null on failure (LastFailure says why).
  virtual std::unique_ptr<SqlStatement> Prepare(const std::string& sql) = 0;
  virtual std::unique_ptr<SqlStatement> PrepareScan(const ScanSql& scan) {
    return Prepare(scan.Text());
  }

  // The transaction. `write` takes the engine's write lock from the start,
  // waiting for it at most `wait_ms` (kBusy when it did not come; on SQLite
  // the store's busy handler says how long).
  virtual SqlResult Begin(bool write, int wait_ms = 0) = 0;
  // A transaction that only reads and sees one state of the data from its
  // first read to its last, whatever others commit meanwhile, without
  // keeping anyone waiting (a backup's, a check's). Ended by Rollback.
  virtual SqlResult BeginReadTransaction() { return Begin(false); }
  virtual SqlResult Commit() = 0;
  // After a write that ran outside a transaction, a commit of its own:
  // whatever else the engine needs before that commit stands.
  virtual SqlResult AfterLoneWrite() { return SqlResult::kOk; }
  virtual SqlResult Rollback() = 0;
  virtual bool InTransaction() = 0;
  // A run that must read one state from its start to its end, outside any
  // transaction: an engine whose reads each see the latest commit (a
  // server) reads on in one snapshot till EndSnapshot; a transaction begun
  // meanwhile, or a write, ends it first. The SQLite side holds its read
  // locks instead (the store's pins) and does nothing here.
  virtual SqlResult BeginSnapshot() { return SqlResult::kOk; }
  virtual void EndSnapshot() {}

  virtual SqlFailure LastFailure() = 0;

  // The dialect: what follows the table in a SELECT so that a pass
  // follows the index `index` ("" where the engine chooses well itself);
  // the INSERT INTO of a unit that stands or falls whole, whose failure
  // takes the whole transaction back at once.
  virtual std::string IndexHint(const std::string& index) const = 0;
  virtual const char* InsertForWholeUnit() const = 0;
  // Before a unit of many writes that stands or falls whole.
  virtual void BeforeWholeUnit() {}
  // A bulk load into `table` (quoted, with its schema) of `columns` (the
  // quoted list); null where the engine has none (rows are then inserted
  // one at a time) or it could not be begun.
  virtual std::unique_ptr<SqlBulkLoad> BulkLoad(const std::string& /*table*/,
                                                const std::string& /*columns*/) {
    return nullptr;
  }
};

// A statement of a connection as the record layer holds it: prepared once,
// at first use, and finalized with its file.
class Prepared {
 public:
  bool Prepare(SqlConnection& c, const std::string& sql) {
    s_ = c.Prepare(sql);
    return s_ != nullptr;
  }
  bool PrepareScan(SqlConnection& c, const ScanSql& scan) {
    s_ = c.PrepareScan(scan);
    return s_ != nullptr;
  }
  void Finalize() { s_.reset(); }
  SqlStatement* get() const { return s_.get(); }
  SqlStatement* operator->() const { return s_.get(); }
  explicit operator bool() const { return s_ != nullptr; }

 private:
  std::unique_ptr<SqlStatement> s_;
};

}  // namespace tolva
