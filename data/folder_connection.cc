#include "data/folder_connection.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

#include "data/store_impl.h"

namespace tolva {
namespace {

// A file that a writer killed mid-unit left with its journal can be read
// only once the journal is played back, which needs write access: a
// read-only attach would refuse the file ("attempt to write a readonly
// database"). So the file is opened read-write alone for one read first,
// as the program's next start would open it; SQLite plays the journal back
// only when no live writer holds it, and otherwise waits or reads as
// usual. Where the folder cannot be written, the attach says so as before.
void RollBackLeftJournal(const std::string& path) {
  struct stat st;
  if (::stat((path + "-journal").c_str(), &st) != 0) return;
  sqlite3* db = nullptr;
  if (sqlite3_open_v2(UriOf(path, "rw").c_str(), &db,
                      SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX,
                      nullptr) == SQLITE_OK) {
    sqlite3_busy_timeout(db, 30000);
    sqlite3_exec(db, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr);
  }
  sqlite3_close_v2(db);
}

}  // namespace

FolderConnection::~FolderConnection() {
  if (db_ != nullptr) {
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(db_);
  }
}

std::string FolderConnection::Table(FileId id) {
  return QuotedName(Schema(id)) + "." + QuotedName(LayoutOf(id).table);
}

std::string FolderConnection::MissingFile(const std::string& dir) {
  for (FileId id : kFolderFiles) {
    struct stat st;
    if (::stat((dir + "/" + LayoutOf(id).file_name).c_str(), &st) != 0)
      return LayoutOf(id).file_name;
  }
  return "";
}

FolderStatus FolderConnection::Open(const std::string& dir, bool write,
                                   std::string* what) {
  *what = MissingFile(dir);
  if (!what->empty()) return FolderStatus::kMissing;
  // The first file is the connection's main database and the others are
  // attached, as in the program's store: a unit over several files then
  // commits through a super-journal beside them, all of it or none, where
  // an in-memory main database would commit the files one by one.
  const std::string first = dir + "/" + LayoutOf(kFolderFiles[0]).file_name;
  if (!write) RollBackLeftJournal(first);
  int rc = sqlite3_open_v2(UriOf(first, write ? "rw" : "ro").c_str(), &db_,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
  WaitWhileBusy();
  // A main database that is no database would spoil every statement, the
  // other files' too: then it is left out, and the others are worked on
  // under an empty main database.
  if (rc == SQLITE_OK)
    rc = sqlite3_exec(db_, "SELECT count(*) FROM main.sqlite_schema", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    refused_[static_cast<int>(kFolderFiles[0])] = sqlite3_errmsg(db_);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    rc = sqlite3_open_v2(":memory:", &db_,
                         SQLITE_OPEN_READWRITE | SQLITE_OPEN_URI | SQLITE_OPEN_NOMUTEX, nullptr);
    WaitWhileBusy();
  }
  if (rc != SQLITE_OK) {
    *what = sqlite3_errstr(rc);
    return FolderStatus::kFailed;
  }
  for (FileId id : kAllFiles) {
    const FileLayout& l = LayoutOf(id);
    struct stat st;
    if (::stat((dir + "/" + l.file_name).c_str(), &st) != 0) continue;  // the history
    present_[static_cast<int>(id)] = true;
    if (id == kFolderFiles[0]) {
      if (write && refused_[static_cast<int>(id)].empty()) SyncExtra(id);
      continue;
    }
    if (!write) RollBackLeftJournal(dir + "/" + l.file_name);
    Statement attach;
    rc = attach.Prepare(db_, "ATTACH DATABASE ? AS " + QuotedName(l.schema));
    const std::string uri = UriOf(dir + "/" + l.file_name, write ? "rw" : "ro");
    if (rc == SQLITE_OK) {
      sqlite3_bind_text(attach.get(), 1, uri.c_str(), -1, SQLITE_TRANSIENT);
      rc = sqlite3_step(attach.get());
    }
    if (rc != SQLITE_DONE) {
      // Damaged past opening (no database at all): the others are still
      // worked on, this one is left out.
      refused_[static_cast<int>(id)] = sqlite3_errmsg(db_);
      continue;
    }
    if (write) SyncExtra(id);
  }
  return FolderStatus::kOk;
}

void FolderConnection::WaitWhileBusy() {
  // A file being written is locked for the moments of each commit; a
  // reader asks again every millisecond, so that a writer committing unit
  // after unit (a posting run, an import) cannot keep it out, and gives up
  // after half a minute.
  sqlite3_busy_handler(
      db_, [](void*, int tries) { return tries < 30000 && ::usleep(1000) == 0 ? 1 : 0; },
      nullptr);
}

void FolderConnection::SyncExtra(FileId id) {
  sqlite3_exec(db_, ("PRAGMA " + QuotedName(Schema(id)) + ".synchronous = EXTRA").c_str(),
               nullptr, nullptr, nullptr);
}

void FolderConnection::Begin(bool write, bool readable[kFileSlots],
                             std::string reasons[kFileSlots]) {
  // IMMEDIATE takes every file's write lock at once; it fails as a whole
  // when a file is no database, and then only the sound files are read.
  if (!write || sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK)
    sqlite3_exec(db_, "BEGIN", nullptr, nullptr, nullptr);
  for (FileId id : kAllFiles) {
    const int i = static_cast<int>(id);
    if (!present_[i]) {
      readable[i] = false;
      continue;
    }
    if (!refused_[i].empty()) {
      readable[i] = false;
      reasons[i] = refused_[i];
      continue;
    }
    const std::string sql =
        "SELECT count(*) FROM " + QuotedName(Schema(id)) + ".sqlite_schema";
    char* error = nullptr;
    readable[i] = sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, &error) == SQLITE_OK;
    reasons[i] = readable[i] ? "" : error != nullptr ? error : "cannot be read";
    sqlite3_free(error);
  }
}

bool FolderConnection::Commit(std::string* reason) {
  if (sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK) return true;
  const int sys = sqlite3_system_errno(db_);
  *reason = sys != 0 ? std::strerror(sys) : sqlite3_errmsg(db_);
  Rollback();
  return false;
}

void FolderConnection::Rollback() {
  if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
}

}  // namespace tolva
