// The SQLite engine behind the SQL seam.
#include "data/sqlite_engine.h"

#include <fcntl.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "data/error_codes.h"

namespace tolva {

// A file name as an SQLite URI: every byte outside the unreserved set is
// percent-encoded, so no character of the directory changes its meaning.
std::string UriOf(const std::string& path, const char* mode) {
  static const char* hex = "0123456789ABCDEF";
  std::string uri = "file:";
  if (path.size() > 1 && path[0] == '/' && path[1] == '/') uri += "/";  // no authority
  for (unsigned char c : path) {
    if (isalnum(c) || c == '/' || c == '.' || c == '_' || c == '-' || c == '~') {
      uri += static_cast<char>(c);
    } else {
      uri += '%';
      uri += hex[c >> 4];
      uri += hex[c & 15];
    }
  }
  return uri + "?mode=" + mode;
}

int Statement::Prepare(sqlite3* db, const std::string& sql) {
  Finalize();
  return sqlite3_prepare_v3(db, sql.c_str(), static_cast<int>(sql.size() + 1),
                            SQLITE_PREPARE_PERSISTENT, &s_, nullptr);
}

SqlResult SqliteStatement::Step() {
  const int rc = sqlite3_step(s_);
  if (rc == SQLITE_ROW) return SqlResult::kRow;
  if (rc == SQLITE_DONE) return SqlResult::kDone;
  return c_.Failed(rc);
}

SqlType SqliteStatement::Type(int i) {
  switch (sqlite3_column_type(s_, i)) {
    case SQLITE_INTEGER: return SqlType::kInteger;
    case SQLITE_FLOAT: return SqlType::kReal;
    case SQLITE_TEXT: return SqlType::kText;
    case SQLITE_BLOB: return SqlType::kBlob;
    default: return SqlType::kNull;
  }
}

std::unique_ptr<SqlStatement> SqliteConnection::Prepare(const std::string& sql) {
  sqlite3_stmt* s = nullptr;
  const int rc = sqlite3_prepare_v3(db_, sql.c_str(), static_cast<int>(sql.size() + 1),
                                    SQLITE_PREPARE_PERSISTENT, &s, nullptr);
  if (rc != SQLITE_OK) {
    sqlite3_finalize(s);
    Failed(rc);
    return nullptr;
  }
  return std::make_unique<SqliteStatement>(*this, s);
}

SqlResult SqliteConnection::Run(Statement& s, const char* sql) {
  if (!s) {
    if (const int rc = s.Prepare(db_, sql); rc != SQLITE_OK) return Failed(rc);
  }
  const int rc = sqlite3_step(s.get());
  // Noted before the reset, which may run other system calls.
  const SqlResult r = rc == SQLITE_DONE ? SqlResult::kOk : Failed(rc);
  sqlite3_reset(s.get());
  return r;
}

// BEGIN IMMEDIATE takes the write lock of every file at once.
SqlResult SqliteConnection::Begin(bool write, int /*wait_ms: the busy handler's*/) {
  return write ? Run(begin_write_, "BEGIN IMMEDIATE") : Run(begin_, "BEGIN");
}

int SqliteConnection::WritingFiles() const {
  int n = 0;
  for (int i = 0; const char* schema = sqlite3_db_name(db_, i); ++i)
    if (i != 1 && sqlite3_txn_state(db_, schema) == SQLITE_TXN_WRITE) ++n;  // 1: temp
  return n;
}

// A file's journal that reappears after a power loss names the
// super-journal of its commit; SQLite plays it back only while that
// super-journal still exists, and deletes the super-journal, synced with
// its directory, before any file's journal. So a commit over several files
// stands once COMMIT returns, and the deletions of the files' own journals,
// which synchronous=FULL leaves unsynced, need no sync. A commit of one file
// goes without a super-journal: its journal's deletion is what makes it
// stand, and the folder is synced for it here. The count before the commit
// is SQLite's own test for a super-journal (every file in a write
// transaction, whether or not it changed); counting too few only syncs once
// more than needed.
SqlResult SqliteConnection::Commit() {
  const bool alone = WritingFiles() <= 1;
  const SqlResult r = Run(commit_, "COMMIT");
  if (r != SqlResult::kOk || !alone) return r;
  return SyncFolder();
}

SqlResult SqliteConnection::SyncFolder() {
  const int fd = ::open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int err = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
  if (fd >= 0) ::close(fd);
  if (err == 0) return SqlResult::kOk;
  rc_ = SQLITE_IOERR_DIR_FSYNC;
  sys_ = err;
  message_ = std::strerror(err);
  return SqlResult::kFailed;
}

SqlResult SqliteConnection::Failed(int rc) {
  rc_ = rc;
  sys_ = sqlite3_system_errno(db_);
  message_ = sqlite3_errmsg(db_);
  if (rc == SQLITE_CONSTRAINT_UNIQUE || rc == SQLITE_CONSTRAINT_PRIMARYKEY)
    return SqlResult::kDuplicate;
  if ((rc & 0xff) == SQLITE_BUSY) return SqlResult::kBusy;
  return SqlResult::kFailed;
}

SqlFailure SqliteConnection::FailureOf(int rc, int sys, std::string message) {
  const int primary = rc & 0xff;
  const bool system = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
                      primary == SQLITE_FULL || primary == SQLITE_READONLY;
  if (!system) sys = 0;
  return {CodeOfSqlite(rc, sys), sys ? sys : rc, sys ? std::strerror(sys) : std::move(message)};
}

SqlFailure SqliteConnection::LastFailure() { return FailureOf(rc_, sys_, message_); }

}  // namespace tolva
