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

namespace {

constexpr int kOpenFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX |
                           SQLITE_OPEN_EXRESCODE;

}  // namespace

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
  begin.Finalize();
  commit.Finalize();
  rollback.Finalize();
  if (db) sqlite3_close_v2(db);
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
    if (f && f->pin) sqlite3_reset(f->pin.get());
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
    f.schema = "main";
    if (rc == SQLITE_OK) {
      WaitWhileBusy();
      for (auto [s, sql] : {std::pair{&begin, "BEGIN"}, {&commit, "COMMIT"},
                            {&rollback, "ROLLBACK"}})
        if (rc == SQLITE_OK) rc = s->Prepare(db, sql);
    }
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
    Close();
    return;
  }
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

int DataStore::Impl::WritingFiles() const {
  int n = 0;
  for (const auto* f : impls)
    if (f && f->open && sqlite3_txn_state(db, f->schema.c_str()) == SQLITE_TXN_WRITE) ++n;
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
int DataStore::Impl::Commit(int* sys) {
  const bool alone = WritingFiles() <= 1;
  const int rc = Exec(commit);
  if (rc != SQLITE_OK || !alone) return rc;
  return SyncFolder(sys);
}

int DataStore::Impl::SyncFolder(int* sys) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  const int err = fd < 0 ? errno : ::fsync(fd) == 0 ? 0 : errno;
  if (fd >= 0) ::close(fd);
  if (sys != nullptr) *sys = err;
  return err == 0 ? SQLITE_OK : SQLITE_IOERR_DIR_FSYNC;
}

void DataStore::Impl::CreateFile(RecordFile::Impl& f) {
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
  if (db && !sqlite3_get_autocommit(db)) sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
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

// `sys_errno` is the system error behind `rc` when the caller took it before
// resetting the statement (a reset may run other system calls); -1 reads
// it now.
void DataStore::Impl::FailSqlite(const char* message, int rc, const char* file, int sys_errno) {
  int primary = rc & 0xff;
  bool system = primary == SQLITE_IOERR || primary == SQLITE_CANTOPEN ||
                primary == SQLITE_FULL || primary == SQLITE_READONLY;
  int sys = 0;
  if (system && db) sys = sys_errno >= 0 ? sys_errno : sqlite3_system_errno(db);
  std::string text = sys ? std::strerror(sys) : db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  Fail(message, CodeOfSqlite(rc, sys), sys ? sys : rc, text, file);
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
  if (!s.db) return;
  if (int rc = s.Exec(s.begin); rc != SQLITE_OK) s.FailSqlite("ERROR IN BEGIN UNIT", rc, "");
  s.in_unit = true;
}

void DataStore::BeginWholeUnit() {
  Impl& s = *impl_;
  if (s.db) sqlite3_exec(s.db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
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
  int sys = -1;
  if (int rc = s.Commit(&sys); rc != SQLITE_OK) s.FailSqlite("ERROR IN COMMIT", rc, "", sys);
  s.in_unit = false;
  s.journal->EndUnit();
}

void DataStore::RollbackUnit() {
  Impl& s = *impl_;
  s.code = 0;
  if (!s.in_unit) return;
  s.DropHeldAdds();
  s.Quiesce();
  // A failed add of a whole unit has taken the transaction back already.
  const bool gone = s.whole_unit && s.db && sqlite3_get_autocommit(s.db);
  s.whole_unit = false;
  if (!gone)
    if (int rc = s.Exec(s.rollback); rc != SQLITE_OK) s.FailSqlite("ERROR IN ROLLBACK", rc, "");
  s.in_unit = false;
  s.busy_wait_ms = 0;
  s.journal->EndUnit();
  s.PinAll();
  for (auto* f : s.impls) f->count = -1;
}

void DataStore::SetFaultCountdown(int n) { impl_->fault_countdown = n; }

}  // namespace tolva
