/*
 * Copies the files of a data folder into a new partial folder and later gives that folder its
 * finished name. BackupFolder opens the source, starts one transaction, reserves a folder through
 * NewBackupFolder and runs CopyFile for each file present. The caller then passes the outcome to
 * FinishBackup, which renames the folder. Each stage syncs what it wrote before the next one
 * relies on it.
 */
#include "data/folder_backup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "data/folder_connection.h"
#include "data/store_impl.h"

namespace tolva {
namespace {

// Returns 0 or an errno value. It serves files and, with O_DIRECTORY, folders, whose sync puts the
// names inside them on disk.
int SyncPath(const std::string& path, int flags) {
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  if (fd < 0) return errno;
  // errno is saved before close, which may overwrite it.
  const int err = ::fsync(fd) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

// One file copied page by page into `path`; "" or why not.
std::string CopyFile(sqlite3* source, const FileLayout& l, const std::string& path,
                     int64_t* pages_done,
                     const std::function<void(int64_t, int64_t)>& progress) {
  sqlite3* dest = nullptr;
  int rc = sqlite3_open_v2(UriOf(path, "rwc").c_str(), &dest,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_URI |
                               SQLITE_OPEN_NOMUTEX,
                           nullptr);
  std::string error;
  // Prefers the operating system's reason, such as a full disk, to SQLite's more general message.
  auto failed = [&](sqlite3* db) {
    const int sys = sqlite3_system_errno(db);
    return std::string(l.file_name) + ": " + (sys != 0 ? std::strerror(sys) : sqlite3_errmsg(db));
  };
  // A failed open can still leave a handle, so this path also runs on to the close below.
  if (rc != SQLITE_OK) {
    error = failed(dest);
  } else if (sqlite3_backup* b = sqlite3_backup_init(dest, "main", source, FolderConnection::Schema(l.id).c_str()); !b) {
    error = failed(dest);
  } else {
    // In steps, for the progress line; the source cannot change meanwhile
    // (the read transaction holds it).
    int64_t before = *pages_done;
    // SQLITE_OK means pages remain. SQLITE_DONE ends the loop normally, and any other code, busy
    // or locked included, ends it as a failure.
    while ((rc = sqlite3_backup_step(b, 4096)) == SQLITE_OK) {
      *pages_done = before + sqlite3_backup_pagecount(b) - sqlite3_backup_remaining(b);
      if (progress) progress(*pages_done, 0);
    }
    *pages_done = before + sqlite3_backup_pagecount(b);
    // Finish frees b, so the page count is read first. It also records a failed step's error in
    // dest, where failed() then looks.
    sqlite3_backup_finish(b);
    if (rc != SQLITE_DONE) error = failed(dest);
  }
  if (sqlite3_close(dest) != SQLITE_OK && error.empty()) error = failed(dest);
  // Synced only after the close, when SQLite has finished with the file.
  if (error.empty())
    if (int err = SyncPath(path, O_RDONLY); err != 0)
      error = std::string(l.file_name) + ": " + std::strerror(err);
  return error;
}

}  // namespace

BackupOutcome NewBackupFolder(const std::string& into, const std::string& name) {
  // A name of its own, never one a backup has or had.
  BackupOutcome out;
  for (int n = 1;; ++n) {
    out.folder = into + "/" + name + (n > 1 ? "-" + std::to_string(n) : "");
    out.partial = out.folder + ".partial";
    struct stat st;
    if (::stat(out.folder.c_str(), &st) == 0) continue;
    // mkdir both tests and claims the name in one step, so two backups started together cannot get
    // the same folder.
    if (::mkdir(out.partial.c_str(), 0777) == 0) return out;
    // Only a taken name leads to the next number; another error, such as a missing parent folder,
    // would repeat forever.
    if (errno != EEXIST) {
      out.status = FolderStatus::kFailed;
      out.what = "cannot make " + out.partial + ": " + std::strerror(errno);
      return out;
    }
  }
}

BackupOutcome BackupFolder(const std::string& dir, const std::string& into,
                           const std::string& name,
                           const std::function<void(int64_t, int64_t)>& progress) {
  BackupOutcome out;
  FolderConnection folder;
  out.status = folder.Open(dir, false, &out.what);
  if (out.status != FolderStatus::kOk) return out;
  bool readable[kFileSlots];
  std::string reasons[kFileSlots];
  folder.Begin(false, readable, reasons);
  // A present but unreadable file stops the backup here, before any folder is made.
  for (FileId id : kAllFiles)
    if (folder.present(id) && !readable[static_cast<int>(id)]) {
      out.status = FolderStatus::kFailed;
      out.what = std::string("cannot copy ") + LayoutOf(id).file_name + ": " +
                 reasons[static_cast<int>(id)];
      return out;
    }

  out = NewBackupFolder(into, name);
  if (out.status != FolderStatus::kOk) return out;
  const std::string partial = out.partial;
  // Cleared so that a failed outcome does not name a folder that fail() has removed; it is set
  // again once everything is on disk.
  out.partial.clear();
  auto fail = [&](std::string why) {
    // An error while removing is dropped, so that the first reason is the one reported.
    std::error_code ignored;
    std::filesystem::remove_all(partial, ignored);
    out.status = FolderStatus::kFailed;
    out.what = std::move(why);
    return out;
  };
  // Runs on across the files, so progress never starts again at zero.
  int64_t pages = 0;
  for (FileId id : kAllFiles) {
    if (!folder.present(id)) continue;
    const FileLayout& l = LayoutOf(id);
    std::string error = CopyFile(folder.db(), l, partial + "/" + l.file_name, &pages, progress);
    if (!error.empty()) return fail("cannot write the copy: " + error);
  }
  // The last file is copied, so the shared read transaction can end; it wrote nothing to the
  // source.
  folder.Rollback();
  if (int err = SyncPath(partial, O_RDONLY | O_DIRECTORY); err != 0)
    return fail("cannot write the copy " + partial + ": " + std::strerror(err));
  out.partial = partial;
  return out;
}

std::string FinishBackup(const BackupOutcome& copy) {
  const std::string into = std::filesystem::path(copy.folder).parent_path().string();
  // Its files' names on disk before the name that says it is whole (a
  // database's copy was written by other means than the folder's).
  int err = SyncPath(copy.partial, O_RDONLY | O_DIRECTORY);
  if (err == 0 && ::renameat2(AT_FDCWD, copy.partial.c_str(), AT_FDCWD, copy.folder.c_str(),
                  RENAME_NOREPLACE) != 0)
    err = errno;
  // The new name is an entry of the parent folder, so that folder must be synced for the rename to
  // last.
  if (err == 0) err = SyncPath(into, O_RDONLY | O_DIRECTORY);
  if (err == 0) return "";
  // Renamed but not surely on disk counts as not finished: nothing is left
  // under the finished name of a copy that is reported as failed.
  std::error_code ignored;
  std::filesystem::remove_all(copy.folder, ignored);
  std::filesystem::remove_all(copy.partial, ignored);
  return "cannot finish the copy " + copy.folder + ": " + std::strerror(err);
}

}  // namespace tolva
