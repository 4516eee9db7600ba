// Inside the record files: the engine's connection that holds all seven
// files (data/sql_engine.h; on SQLite the files attached to one
// connection), and the state of each file (its statements, its position and
// the cursor that steps from the position). Only data/*.cc include this.
//
// Position. A file's position in its selected order is one of:
//   unpositioned  read-next reads the first record, read-previous the last;
//   before-first  read-next reads the first, read-previous fails;
//   after-last    read-next fails, read-previous reads the last;
//   at (K, R)     a point in the order given by the key values K of a record
//                 and its record number R: read-next reads the first record
//                 after it, read-previous the last one before it.
// The point need not be a record that exists: it is where a deleted record
// was, or (with R below every record number) the place set order and
// position asks for. Records with equal key values follow record-number
// order, so the order is total and every point is well defined.
//
// K is held as read, blank-padded or cut to the fields' widths, but the
// file orders a record by its key as stored, which another tool may have
// stored short ("5" for "5    ") or long. So a point at record R that
// still holds K is sought from R's key as stored: sought from K as read,
// a record stored short would sort before its own point and one stored
// long after it, and a read from the point would miss or repeat it.
//
// Pin (SQLite). Each open file keeps one statement stepped and never reset, so that
// the connection stays inside a read transaction on it: a new statement then
// starts without taking the file lock and checking the file again (several
// system calls, about 10 us). Writes still commit at once; the pins are let
// go only around ATTACH and ROLLBACK, which need no statement running.
//
// Trail. The records last passed in the selected order, consecutive in that
// order, at most kTrailLength of them. A move to a neighbour that the trail
// holds reads nothing from the file, which is what keeps a table's page keys
// cheap: a page turn skips forward, back over the same records and reads them
// again. The position is on the trail (trail_at in 0 .. trail_n - 1), just
// outside one of its ends (-1 or trail_n: a point next to that end record),
// or unrelated to it (the trail is then empty).
//
// Cursor. At most one prepared statement per file is kept stepping in one
// direction from the end of the trail that way (from the position, when the
// trail is empty); it holds the next record beyond (or knows there is none),
// so a run of reads or skips steps one statement instead of seeking again.
// Anything that moves the position by other means, every write to the file
// and every rollback drop the cursor and the trail with it.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/file_layout.h"
#include "data/journal.h"
#include "data/posting_history.h"
#include "data/record_file.h"
#include "data/sql_engine.h"
#include "data/sqlite_engine.h"

namespace tolva {

// Whether field `f` holds the same value in record buffers `a` and `b`
// (each pointing at the field's place).
inline bool SameField(const FieldDef& f, const unsigned char* a, const unsigned char* b) {
  switch (f.kind) {
    case FieldKind::kString: return std::memcmp(a, b, static_cast<size_t>(f.width)) == 0;
    case FieldKind::kInt32: return std::memcmp(a, b, sizeof(int32_t)) == 0;
    case FieldKind::kInt64: return std::memcmp(a, b, sizeof(int64_t)) == 0;
    case FieldKind::kReal: return std::memcmp(a, b, sizeof(double)) == 0;
  }
  return false;
}

struct RecordFile::Impl {
  enum class Pos { kUnpositioned, kBeforeFirst, kAfterLast, kAt };
  struct OrderStatements {
    Prepared first, last, after, before;
    std::vector<int> fields;  // what they select after RECNO, in column order
    void Finalize() {
      for (Prepared* s : {&first, &last, &after, &before}) s->Finalize();
    }
  };

  Impl(DataStore::Impl* s, FileId id, void* buf);

  DataStore::Impl* store;
  const FileLayout& layout;
  void* buffer;
  bool open = false;
  // Whether what it reads is held from one operation to the next, so that
  // the trail may stand: its pin is stepped (SQLite), or the store has not
  // let go since (a server's engine, without pins).
  bool held = false;
  std::string schema;  // "main" or the name the file is attached as; on a server, ours
  std::string count_table;  // where its kept count is, quoted for SQL text

  // insert_whole: the add of a unit that stands or falls whole
  // (DataStore::BeginWholeUnit).
  Prepared insert, insert_whole, insert_at, update, remove, by_recno, count_all, pin;
  std::vector<Prepared> by_key;          // one per key, prepared at first use
  std::vector<Prepared> held_by_other;   // likewise, for KeyHeldByOther
  std::vector<Prepared> key_at;          // likewise: a record's key as stored
  std::vector<OrderStatements> orders;    // [0] record order, [1 + i] key i
  // Reads of some fields only (ReadOnlyFields): the fields asked for, and
  // the order statements that select them with each order's key fields.
  std::vector<int> some_fields;
  std::vector<OrderStatements> some_orders;
  std::vector<unsigned char> blank_record;
  std::vector<int> every_field;  // 0 .. number of fields - 1

  int order = 0;
  Pos pos = Pos::kUnpositioned;
  std::vector<unsigned char> pos_record;  // a record buffer holding K
  std::vector<unsigned char> stored_key;  // K as record R's key reads now
  int64_t pos_recno = 0;
  int32_t current = 0;  // the current record, 0 if none
  bool eof = false;
  bool bof = false;
  int64_t count = -1;   // as last read from the file's COUNT; -1 = read it again

  SqlStatement* cursor = nullptr;
  const std::vector<int>* cursor_fields = nullptr;  // the fields it selects
  int cursor_dir = 0;       // +1, -1, or 0 for no cursor
  bool cursor_row = false;  // the cursor holds a row: the next record that way

  static constexpr int kTrailLength = 64;
  std::vector<unsigned char> trail_records;  // kTrailLength buffers, a ring
  std::vector<int64_t> trail_recnos;
  int trail_first = 0;  // ring slot of the trail's first record
  int trail_n = 0;
  int trail_at = 0;     // the position's place on the trail, see above

  // Adds held back by AddBatched: their records one after another, how
  // many, and the statement that adds a full batch of them.
  static constexpr int kBatchedAdds = 64;
  std::vector<unsigned char> held_adds;
  int held_n = 0;
  Prepared insert_batch;
  // Adds the records held back, in the order they came.
  void WriteBatch();

  // Operation steps.
  void Start(const char* op);
  void Read(int dir);
  void Seek(int dir);
  void Step();
  bool Ahead(int dir);
  void Advance(int dir);
  void TakeCursorRow(int dir);
  unsigned char* TrailRecord(int i);
  void ResetCursor();
  void DropCursor();
  void Pin();
  void RunPastFirst();
  int64_t Count();
  int KeyOf(KeyId key);
  void BeforeWrite();
  void AddAt(int32_t recno);
  SqlResult StepWrite(Prepared& s);
  void TakeBufferAsCurrent(int64_t recno);
  class JournaledWrite;

  // Statements and values.
  void PrepareStatements();
  void FinalizeStatements();
  OrderStatements& Order(int o);
  Prepared& ByKey(int key_index);
  Prepared& HeldByOther(int key_index);
  Prepared& KeyAt(int key_index);
  // "RECNO" and the columns of `fields`, for a SELECT.
  std::string Columns(const std::vector<int>& fields) const;
  std::string From(int o) const;
  void BindFields(SqlStatement* s, const void* record, int first) const;
  // Binds the key fields of order `o` from `record` from parameter `first`
  // on; returns the next parameter's number.
  int BindKey(SqlStatement* s, int o, const void* record, int first) const;
  // Binds the position's key values K from parameter 1 on, as BindKey;
  // returns the next parameter's number.
  int BindPoint(SqlStatement* s);
  // Reads the row of a statement that selects RECNO and `fields`; returns
  // the RECNO.
  int64_t ReadRow(SqlStatement* s, const std::vector<int>& fields, void* record) const {
    return s->ReadRow(layout.fields.data(), fields, static_cast<unsigned char*>(record));
  }
  void Prepare(Prepared& s, const std::string& sql);
};

struct DataStore::Impl {
  std::string directory;
  // The connection string of the database server that holds the files
  // (data/pg_store.cc); empty for a folder's files.
  std::string database;
  FatalHook fatal;
  // The engine's connection, made when the first file opens; the SQLite
  // side reaches its handle as `db` (which `conn` owns).
  std::unique_ptr<SqlConnection> conn;
  sqlite3* db = nullptr;
  // Counts the connections made: statements kept beside the files' own
  // (the journal's, the history's) are prepared again on a new one.
  int serial = 0;
  std::unique_ptr<RecordFile> files[kFileCount];
  RecordFile::Impl* impls[kFileCount] = {};
  std::unique_ptr<PostingHistory> history;
  std::unique_ptr<ChangeJournal> journal;
  int code = 0;
  int os_errno = 0;  // behind the last code that open handed back
  const char* op = "";
  bool in_unit = false;
  bool whole_unit = false;  // the open unit falls whole with a failed add
  int fault_countdown = 0;
  // The file whose adds AddBatched holds back; nullptr when none are held.
  RecordFile::Impl* holding = nullptr;
  // Another program's lock is waited for this long (a save's own wait
  // while one is under way; see checked_save.cc), and the pins are held
  // unless LetGo let them go.
  int busy_wait_ms = 0;
  bool pinned = true;
  int read_holds = 0;  // DataStore::ReadHold's held
  // A save (BeginSave) is under way; the connection was lost in one and
  // is to be made again (see DataStore::Unreachable).
  bool saving = false;
  bool lost = false;

  ~Impl();
  RecordFile::Impl& F(FileId id) { return *impls[static_cast<int>(id)]; }
  std::string PathOf(const FileLayout& l) const { return directory + "/" + l.file_name; }

  void OpenFile(RecordFile::Impl& f, const char* message);
  void CreateFile(RecordFile::Impl& f);
  // The same on the server (data/pg_store.cc).
  void OpenOnServer(RecordFile::Impl& f, const char* message);
  // A lost connection made again, the open files opened on it again; throws
  // DataStore::Unreachable when the server still cannot be reached.
  void Reconnect();
  // What a failure that lost the connection in a save does: the save
  // forgotten, DataStore::Unreachable thrown.
  [[noreturn]] void LoseSave();
  void CreateOnServer(RecordFile::Impl& f);
  // The file is open: its statements, its position reset.
  void Opened(RecordFile::Impl& f);
  bool Attach(RecordFile::Impl& f, const std::string& path, const char* message);
  void Detach(RecordFile::Impl& f);
  void Validate(RecordFile::Impl& f, const char* message);
  void Configure(RecordFile::Impl& f, const char* message);
  void DropAllCursors();
  // Drops every cursor and pin (before ATTACH, DETACH, ROLLBACK), and pins
  // the open files again.
  void Quiesce();
  void PinAll();
  void WaitWhileBusy();
  void Close();
  int Exec(Statement& s);  // the SQLite side's: an SQLite result code
  // Writes the adds held back (before any other operation, and before the
  // unit commits); DropHeldAdds forgets them with a unit that fell.
  void WriteHeldAdds() {
    if (holding) holding->WriteBatch();
  }
  void DropHeldAdds();

  // Failures that are not handed back: undo the open unit, then the hook.
  [[noreturn]] void Fail(const char* message, int code, int os_code, std::string os_text,
                         const char* file);
  // The connection's last failure (data/sql_engine.h).
  [[noreturn]] void FailEngine(const char* message, const char* file);
  [[noreturn]] void FailSqlite(const char* message, int rc, const char* file, int sys_errno = -1);
};

}  // namespace tolva
