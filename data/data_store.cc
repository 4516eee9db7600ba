// The store: one SQLite connection holding all seven files, so that a unit
// over several files commits atomically (each file keeps a rollback journal;
// a commit over several files goes through a super-journal). The first file
// opened is the connection's main database, the others are attached.
//
// Durability: journal_mode=DELETE with synchronous=FULL, i.e. the journal
// and the database are synced, and a commit stands once what marks it done
// is on disk too: for a commit over several files, the super-journal's
// deletion, which SQLite always syncs with its directory; for a commit of
// one file, its journal's deletion, whose directory Commit syncs (as
// synchronous=EXTRA would, for every file of every commit). So a write
// that has returned survives a power loss.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/error_codes.h"
#include "data/store_impl.h"

namespace tolva {

namespace {

// No create flag, so opening never makes a missing file. NOMUTEX means that two threads must not
// use the connection at once. The extended result codes are why callers mask with 0xff to get the
// primary one.
constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
                           SQLITE_OPEN_EXRESCODE;

}  // namespace

// For statements that return no rows: a row would come back as SQLITE_ROW and count as a failure.
// The result is taken from the step, and the reset leaves the statement ready for its next use.
int DataStore::Impl::Exec(Statement& s) {
  int rc = sqlite3_step(s.get());
  sqlite3_reset(s.get());
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

DataStore::Impl::~Impl() { Close(); }

void DataStore::Impl::Close() {
  for (auto* f : impls)
    if (f) {
      f->FinalizeStatements();
      f->open = false;
    }
  conn.reset();  // closes the handle
  db = nullptr;
  in_unit = false;
}

void DataStore::Impl::DropAllCursors() {
  for (auto* f : impls)
    if (f) f->DropCursor();
}

void DataStore::Impl::Quiesce() {
  DropAllCursors();
  for (auto* f : impls)
    if (f) {
      if (f->pin) f->pin->Reset();
      f->held = false;
    }
}

void DataStore::Impl::PinAll() {
  pinned = true;
  for (auto* f : impls)
    if (f) f->Pin();
}

void DataStore::Impl::OpenFile(RecordFile::Impl& f, const char* message) {
  code = 0;
  os_errno = 0;
  if (f.open) return;
  if (!database.empty()) return OpenOnServer(f, message);
  std::string path = PathOf(f.layout);
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    os_errno = errno;
    struct stat dir;
    code = CodeOfErrno(os_errno, os_errno == ENOENT && ::stat(directory.c_str(), &dir) != 0);
    return;
  }
  if (!S_ISREG(st.st_mode)) {
    os_errno = EISDIR;
    code = CodeOfErrno(os_errno);
    return;
  }
  if (::faccessat(AT_FDCWD, path.c_str(), R_OK | W_OK, AT_EACCESS) != 0) {
    os_errno = errno;
    code = CodeOfErrno(os_errno);
    return;
  }
  if (!Attach(f, path, message)) return;
  Validate(f, message);
  Configure(f, message);
  f.count_table = QuotedName(f.schema) + ".\"COUNT\"";
  Opened(f);
}

void DataStore::Impl::Opened(RecordFile::Impl& f) {
  f.PrepareStatements();
  f.open = true;
  f.count = -1;
  f.order = 0;
  f.pos = RecordFile::Impl::Pos::kUnpositioned;
  f.current = 0;
  f.eof = f.bof = false;
  PinAll();
}

// False (with the code handed back) when the system refuses to open the
// file; any other failure is fatal.
bool DataStore::Impl::Attach(RecordFile::Impl& f, const std::string& path, const char* message) {
  std::string uri = UriOf(path, "rw");
  int rc;
  if (!db) {
    rc = sqlite3_open_v2(uri.c_str(), &db, kOpenFlags, nullptr);
    conn = std::make_unique<SqliteConnection>(db, directory);  // closes it, opened or not
    ++serial;
    f.schema = "main";
    if (rc == SQLITE_OK) WaitWhileBusy();
  } else {
    Quiesce();
    f.schema = f.layout.schema;
    Statement attach;
    rc = attach.Prepare(db, "ATTACH DATABASE ? AS \"" + f.schema + "\"");
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_TRANSIENT);
      rc = Exec(attach);
    }
  }
  if (rc == SQLITE_OK) return true;
  PinAll();
  int sys = db ? sqlite3_system_errno(db) : 0;
  if ((rc & 0xff) == SQLITE_CANTOPEN && sys != 0) {
    if (f.schema == "main") Close();
    os_errno = sys;
    code = CodeOfErrno(sys);
    return false;
  }
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (f.schema == "main") Close();
  Fail(message, CodeOfSqlite(rc, 0), rc, text, f.layout.file_name);
}

void DataStore::Impl::Detach(RecordFile::Impl& f) {
  f.FinalizeStatements();
  if (f.schema == "main") {
    // SQLite cannot detach the main database, so the whole connection goes, and the other files
    // are closed with it.
    Close();
    return;
  }
  // SQLite refuses to detach a database that a statement is still reading.
  Quiesce();
  Statement detach;
  if (detach.Prepare(db, "DETACH DATABASE \"" + f.schema + "\"") == SQLITE_OK) Exec(detach);
  PinAll();
}

void DataStore::Impl::Configure(RecordFile::Impl& f, const char* message) {
  for (const char* pragma : {"journal_mode = DELETE", "synchronous = FULL"}) {
    Statement s;
    int rc = s.Prepare(db, "PRAGMA \"" + f.schema + "\"." + pragma);
    if (rc == SQLITE_OK) {
      rc = sqlite3_step(s.get());
      if (rc == SQLITE_ROW || rc == SQLITE_DONE) rc = SQLITE_OK;
    }
    if (rc != SQLITE_OK) {
      std::string text = sqlite3_errmsg(db);
      Detach(f);
      Fail(message, CodeOfSqlite(rc, 0), rc, text, f.layout.file_name);
    }
  }
}

void DataStore::Impl::CreateFile(RecordFile::Impl& f) {
  if (!database.empty()) return CreateOnServer(f);
  const char* message = "ERROR IN CREATE";
  const char* name = f.layout.file_name;
  code = 0;
  std::string path = PathOf(f.layout);
  if (f.open || ::access(path.c_str(), F_OK) == 0)
    Fail(message, kErrAccessDenied, EEXIST, std::strerror(EEXIST), name);
  // Built under another name and renamed into place, so the file is either
  // missing or complete, whenever the program stops.
  std::string tmp = path + ".new";
  ::unlink(tmp.c_str());
  ::unlink((tmp + "-journal").c_str());
  // Made here first so that a refusal comes with the system's own reason.
  int fd = ::open(tmp.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    Fail(message, CodeOfErrno(err), err, std::strerror(err), name);
  }
  ::close(fd);
  sqlite3* t = nullptr;
  int rc = sqlite3_open_v2(UriOf(tmp, "rwc").c_str(), &t, kOpenFlags | SQLITE_OPEN_CREATE,
                           nullptr);
  std::string sql = "PRAGMA journal_mode = OFF; PRAGMA application_id = " +
                    std::to_string(kApplicationId) +
                    "; PRAGMA user_version = " + std::to_string(kFormatVersion) + "; BEGIN;";
  for (const auto& s : f.layout.CreateStatements()) sql += s + ";";
  if (rc == SQLITE_OK) rc = sqlite3_exec(t, sql.c_str(), nullptr, nullptr, nullptr);
  for (const auto& [item, value] : f.layout.LayoutRows()) {
    if (rc != SQLITE_OK) break;
    Statement ins;
    rc = ins.Prepare(t, "INSERT INTO \"LAYOUT\" VALUES (?, ?)");
    if (rc != SQLITE_OK) break;
    sqlite3_bind_text(ins.get(), 1, item.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(ins.get(), 2, value.c_str(), -1, SQLITE_TRANSIENT);
    rc = Exec(ins);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(t, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    int sys = t ? sqlite3_system_errno(t) : 0;
    std::string text = sys ? std::strerror(sys) : t ? sqlite3_errmsg(t) : sqlite3_errstr(rc);
    sqlite3_close_v2(t);
    ::unlink(tmp.c_str());
    Fail(message, CodeOfSqlite(rc, sys), sys ? sys : rc, text, name);
  }
  sqlite3_close_v2(t);
  auto sync = [](const std::string& p, int flags) {
    int fd = ::open(p.c_str(), flags | O_CLOEXEC);
    if (fd < 0) return errno;
    int err = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return err;
  };
  int err = sync(tmp, O_RDONLY);
  if (err == 0 && ::renameat2(AT_FDCWD, tmp.c_str(), AT_FDCWD, path.c_str(), RENAME_NOREPLACE) != 0) {
    err = errno;
    if (err == EINVAL || err == ENOSYS) {  // no such rename here: a link never replaces either
      err = ::link(tmp.c_str(), path.c_str()) == 0 ? 0 : errno;
      ::unlink(tmp.c_str());
    }
  }
  if (err == 0) err = sync(directory, O_RDONLY | O_DIRECTORY);
  if (err != 0) {
    ::unlink(tmp.c_str());
    Fail(message, CodeOfErrno(err), err, std::strerror(err), name);
  }
  OpenFile(f, message);
  if (code != 0)
    Fail(message, code, os_errno, os_errno ? std::strerror(os_errno) : "", name);
  // A journal begun in a folder that already has records starts from them.
  if (f.layout.id == FileId::kJournal) journal->WriteOpening();
}

void DataStore::Impl::Fail(const char* message, int fail_code, int os_code, std::string os_text,
                           const char* file) {
  // Leave the files as they were: the unit (or the failed write) is undone.
  Quiesce();
  if (conn && conn->InTransaction()) conn->Rollback();
  in_unit = false;
  whole_unit = false;
  DropHeldAdds();
  if (journal) journal->EndUnit();
  PinAll();
  for (auto* f : impls)
    if (f) f->count = -1;
  code = fail_code;
  FatalInfo info{message, fail_code, TextOfErrorCode(fail_code), os_code, std::move(os_text),
                 file};
  if (fatal) fatal(info);
  std::fprintf(stderr, "%s: %s (%d %s) %s\n", message, info.text.c_str(), os_code,
               info.os_text.c_str(), file);
  std::_Exit(255);
}

void DataStore::Impl::FailEngine(const char* message, const char* file) {
  SqlFailure f = conn ? conn->LastFailure() : SqlFailure{kErrFileSystem, 0, "no connection"};
  if (saving && f.lost) LoseSave();
  Fail(message, f.code, f.os_code, std::move(f.text), file);
}

// `sys_errno` is the system error behind `rc` when the caller took it before
// resetting the statement (a reset may run other system calls); -1 reads
// it now.
void DataStore::Impl::FailSqlite(const char* message, int rc, const char* file, int sys_errno) {
  const int sys = !db ? 0 : sys_errno >= 0 ? sys_errno : sqlite3_system_errno(db);
  SqlFailure f =
      SqliteConnection::FailureOf(rc, sys, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  Fail(message, f.code, f.os_code, std::move(f.text), file);
}

// --- DataStore ------------------------------------------------------------

DataStore::DataStore(std::string directory, RecRecord* rec, DesRecord* des, CusRecord* cus,
                     PayRecord* pay, ConRecord* con, FatalHook fatal)
    : impl_(std::make_unique<Impl>()) {
  impl_->directory = directory.empty() ? "." : std::move(directory);
  impl_->fatal = std::move(fatal);
  impl_->history = std::make_unique<PostingHistory>(*this);
  impl_->journal = std::make_unique<ChangeJournal>(*this);
  void* buffers[kFileCount] = {rec, des, cus, pay, con, &impl_->history->run_buffer(),
                               &impl_->journal->entry_buffer()};
  for (int i = 0; i < kFileCount; ++i) {
    auto f = std::make_unique<RecordFile::Impl>(impl_.get(), static_cast<FileId>(i), buffers[i]);
    impl_->impls[i] = f.get();
    impl_->files[i].reset(new RecordFile(std::move(f)));
  }
}

DataStore::~DataStore() = default;

void DataStore::UseDatabase(std::string conninfo) {
  impl_->Close();
  impl_->database = std::move(conninfo);
}

RecordFile& DataStore::REC() { return *impl_->files[0]; }
RecordFile& DataStore::DES() { return *impl_->files[1]; }
RecordFile& DataStore::CUS() { return *impl_->files[2]; }
RecordFile& DataStore::PAY() { return *impl_->files[3]; }
RecordFile& DataStore::CON() { return *impl_->files[4]; }
RecordFile& DataStore::HistoryFile() { return *impl_->files[5]; }
PostingHistory& DataStore::History() { return *impl_->history; }
RecordFile& DataStore::JournalFile() { return *impl_->files[6]; }
ChangeJournal& DataStore::Journal() { return *impl_->journal; }
RecordFile& DataStore::file(FileId id) { return *impl_->files[static_cast<int>(id)]; }

int DataStore::ErrorCode() const { return impl_->code; }
std::string DataStore::ErrorText() const { return TextOfCode(impl_->code); }
std::string DataStore::TextOfCode(int code) { return TextOfErrorCode(code); }

void DataStore::BeginUnit() {
  Impl& s = *impl_;
  s.code = 0;
  if (s.in_unit) s.Fail("ERROR IN BEGIN UNIT", kErrFileSystem, 0, "a unit is already open", "");
  if (!s.conn) return;
  if (s.conn->Begin(false) != SqlResult::kOk) s.FailEngine("ERROR IN BEGIN UNIT", "");
  s.in_unit = true;
}

void DataStore::BeginWholeUnit() {
  Impl& s = *impl_;
  if (s.conn) s.conn->BeforeWholeUnit();
  BeginUnit();
  s.whole_unit = s.in_unit;
}

void DataStore::CommitUnit() {
  Impl& s = *impl_;
  s.code = 0;
  if (!s.in_unit) return;
  s.WriteHeldAdds();
  s.journal->Flush();
  s.whole_unit = false;
  if (s.conn->Commit() != SqlResult::kOk) s.FailEngine("ERROR IN COMMIT", "");
  s.in_unit = false;
  s.journal->EndUnit();
}

void DataStore::RollbackUnit() {
  Impl& s = *impl_;
  s.code = 0;
  if (!s.in_unit) return;
  s.saving = false;
  s.DropHeldAdds();
  s.Quiesce();
  // A failed add of a whole unit has taken the transaction back already.
  const bool gone = s.whole_unit && s.conn && !s.conn->InTransaction();
  s.whole_unit = false;
  if (!gone && s.conn && s.conn->Rollback() != SqlResult::kOk)
    s.FailEngine("ERROR IN ROLLBACK", "");
  s.in_unit = false;
  s.busy_wait_ms = 0;
  s.journal->EndUnit();
  s.PinAll();
  for (auto* f : s.impls) f->count = -1;
}

void DataStore::SetFaultCountdown(int n) { impl_->fault_countdown = n; }

}  // namespace tolva
