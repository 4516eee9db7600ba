// The files of a data folder on one SQLite connection of their own, for the
// whole-folder work of the commands (check, repair, backup), apart from the
// record files' store: the five record files, and the posting history where
// the folder has one (a folder made before it has none until the console
// starts there again), in the order the program opens them, never
// created: the first (RECVABLE.DAT) as the connection's main database, so
// that a unit over several files commits as one, the others attached under
// their schema names ("des", "cus" ...).
//
// One instant across the files: Begin opens a transaction and reads each
// file once, in that order, so the connection holds every file's shared
// lock before anything else is read. A unit the program commits over
// several files takes its locks in the same order, so it either finished
// before the first of them or waits until End: never half of it is seen,
// and the two never wait on each other.
#pragma once

#include <sqlite3.h>

#include <string>

#include "data/file_layout.h"
#include "data/folder_status.h"

namespace tolva {

// The files every data folder has; the history (FileId::kHistory) and the
// journal (FileId::kJournal) may be absent.
inline constexpr FileId kFolderFiles[] = {FileId::REC, FileId::DES, FileId::CUS, FileId::PAY,
                                          FileId::CON};
inline constexpr int kFileSlots = 7;  // indexed by FileId, the history and journal too

class FolderConnection {
 public:
  FolderConnection() = default;
  ~FolderConnection();
  FolderConnection(const FolderConnection&) = delete;
  FolderConnection& operator=(const FolderConnection&) = delete;

  // Attaches the files of `dir`, read-only unless `write`. kMissing with
  // `*what` the file's name when one is not there (nothing is created);
  // kFailed with `*what` the reason when no connection can be made. A file
  // that cannot be attached is left out, as Begin says. Read-only too, a
  // journal that a killed writer left beside a file is played back first,
  // as the program's next start would: else the file could not be read.
  FolderStatus Open(const std::string& dir, bool write, std::string* what);

  // The transaction over every file: a read (or, for `write`, one that
  // holds every file's write lock from the start where every file is a
  // database). A file that cannot be
  // read (damaged, not a database) is left out of it: false for it in
  // `readable`, and its reason in `reasons`, indexed by FileId.
  // The history, absent, is neither readable nor has a reason.
  void Begin(bool write, bool readable[kFileSlots], std::string reasons[kFileSlots]);
  // Whether the file is in the folder (only the history may not be).
  bool present(FileId id) const { return present_[static_cast<int>(id)]; }
  bool Commit(std::string* reason);
  void Rollback();

  // The first of the five record files that is not in `dir`, "" when all
  // are.
  static std::string MissingFile(const std::string& dir);

  sqlite3* db() const { return db_; }
  // The name the file goes by on the connection: "main" for the first of
  // the five (the connection's own database), else its layout's.
  static std::string Schema(FileId id) {
    return id == kFolderFiles[0] ? "main" : LayoutOf(id).schema;
  }
  // `schema`.`table` quoted for SQL text.
  static std::string Table(FileId id);

 private:
  void WaitWhileBusy();
  void SyncExtra(FileId id);
  sqlite3* db_ = nullptr;
  std::string refused_[kFileSlots];  // why a file could not be attached
  bool present_[kFileSlots] = {};
};

}  // namespace tolva
